// The files and folders statements: change the current folder; copy, move, rename, make
// and delete folders and files picked by the folder selector; the file table's entries
// copied, renamed, made empty, deleted, opened and given attributes; the question switch
// and the current entry. Paths are resolved here and every change goes through the disk
// work of folder_work.h, so the write guard sees each one. Each statement reads the same
// elements in every run mode and touches the disk only while the run executes.
#include "runtime/statements_internal.h"

#include "base/cp1250.h"
#include "base/paths.h"
#include "base/text.h"
#include "language/run_errors.h"
#include "runtime/data_files.h"
#include "runtime/file_entry.h"
#include "runtime/file_run_state.h"
#include "runtime/file_table.h"
#include "runtime/file_terms.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace kortie::runtime {

using namespace language;

// The file state is made on first use and shared by every later call, so its folder starts as the
// project folder. Later changes to that folder last for the rest of the run.
tFileRunState& FileState(tRunContext& ctx)
{
    if (!ctx.files) {
        ctx.files = std::make_shared<tFileRunState>();
        ctx.files->folder = ProjectFolderOf(ctx);
    }
    return *ctx.files;
}

// Without a document prefix this is the process's current folder. Otherwise it is the folder that
// holds the prefix, so a prefix "/w/game" gives "/w".
QString ProjectFolderOf(const tRunContext& ctx)
{
    if (ctx.documentPrefix.isEmpty())
        return QDir::currentPath();
    return QFileInfo(ctx.documentPrefix).absolutePath();
}

tResolvedPath ResolveProgramPath(tRunContext& ctx, QByteArrayView text, bool relativeToProgram, const QString& base)
{
    QString s = FromCp1250(text);
    if (s.startsWith(u':'))
        s.remove(0, 1);
    if (s.startsWith(u'"')) {
        s.remove(0, 1);
        if (s.endsWith(u'"'))
            s.chop(1);
    }
    s.replace(u'\\', u'/');
    if (s.size() >= 2 && s.startsWith(QStringLiteral("*/"))) {
        s = ProjectFolderOf(ctx) + s.mid(1);
    } else if (s.size() >= 2 && s.startsWith(QStringLiteral("?/"))) {
        const QString temporary = ctx.writeGuard.TempFolder();
        // There is no temporary folder to map "?/" onto, so the path fails with its own error
        // number instead of an empty path.
        if (temporary.isEmpty())
            return {QString(), FileErrorTemporary};
        s = temporary + s.mid(1);
    } else if (relativeToProgram && !s.isEmpty() && !s.startsWith(u'/')) {
        s = ProjectFolderOf(ctx) + u'/' + s;
    }
    // This is reached by relative text when relativeToProgram is off, and by empty text in either
    // mode. Empty text gives base plus "/", which cleanPath turns back into base.
    if (!s.startsWith(u'/'))
        s = base + u'/' + s;
    s = QDir::cleanPath(s);
    struct stat st;
    // lstat counts a dangling link as present, so it is kept as written. Only a path that does not
    // exist at all is swapped for a case-insensitive match, when one is found.
    if (::lstat(QFile::encodeName(s).constData(), &st) != 0) {
        const QString found = FindPathCaseInsensitive(s);
        if (!found.isEmpty())
            s = found;
    }
    // The length is checked after every prefix and base has been joined in, so a short relative
    // name can still fail here.
    if (s.size() > MaxPathLength)
        return {QString(), FileErrorPath};
    return {s, 0};
}

// The run error is raised only when run errors are shown. The file error number is stored in
// either case.
void FileFailure(tRunContext& ctx, int start, int runError, int number)
{
    if (ctx.showRunErrors)
        ctx.RaiseRunErrorAt(start, runError);
    ctx.errors.lastNumber = number;
}

// With the question switch off every step is allowed without asking. Otherwise the message is an
// opening text for the kind of step and entry, then the native-style path, then a closing text.
// Overwrites have their own closing text.
bool ConfirmFileStep(tRunContext& ctx, const QString& path, tConfirmKind kind, bool folder)
{
    if (FileState(ctx).questionsOff)
        return true;
    int open = 0, close = TextConfirmEnd;
    switch (kind) {
    case tConfirmKind::Delete: open = folder ? TextConfirmDeleteFolder : TextConfirmDeleteFile; break;
    case tConfirmKind::Rename: open = folder ? TextConfirmRenameFolder : TextConfirmRenameFile; break;
    case tConfirmKind::Overwrite:
        open = folder ? TextConfirmOverwriteFolder : TextConfirmOverwriteFile;
        close = TextConfirmOverwriteEnd;
        break;
    }
    return ctx.host.Confirm(Text(TextFileCaption), Text(open) + QDir::toNativeSeparators(path) + Text(close));
}

namespace {

// A new file of the run's temporary folder whose name begins with `prefix`.
QString NewTemporaryFile(tRunContext& ctx, const QString& prefix)
{
    // An empty result means there is no temporary folder or the file could not be opened.
    const QString folder = ctx.writeGuard.TempFolder();
    if (folder.isEmpty())
        return QString();
    QString name = QFileInfo(prefix).fileName();
    // Only the last part of the prefix is used. An empty name or one starting with a dot falls
    // back to a fixed name.
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("kortie");
    // QTemporaryFile replaces the trailing XXXXXX with unique characters.
    QTemporaryFile file(folder + u'/' + name + QStringLiteral("XXXXXX"));
    // Auto-remove is off, so the file stays on disk after this object goes out of scope and its
    // name can be used.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

}  // namespace

// Reads an optional parenthesis, a minus that marks the number, then either a string (the named
// file) or a table-cell number. A string sets the named slot. A number goes through FileSlot with
// the current slot. When the number maps to no slot, an error is raised only while evaluating.
tFileNumber ReadFileNumber(tRunContext& ctx, int start)
{
    tFileNumber number;
    const bool open = ctx.Expect(ElOpenParenthesis);
    if (ctx.Code() == OpMinus || ctx.Code() == OpUnaryMinus) {
        ++ctx.pos;
        number.marked = true;
    }
    std::optional<QByteArray> name;
    int64_t n = 0;
    if (StartsString(ctx)) {
        name = ReadString(ctx, true);
    } else {
        ctx.Expect(ElTableCell);
        if (StartsNumber(ctx)) {
            // "Files 1 datesep" is the date of file 1, never the date literal 1 datesep ...
            const bool outer = ctx.literalPart;
            // literalPart is set around the read so the number is not taken as the start of a date
            // literal. The catch restores the outer value before rethrowing.
            ctx.literalPart = true;
            try {
                n = ReadIntegerOr(ctx, 0, true);
            } catch (...) {
                ctx.literalPart = outer;
                throw;
            }
            ctx.literalPart = outer;
        }
    }
    // A missing close parenthesis is raised only while evaluating. Measuring just goes past it.
    if (open && !ctx.Expect(ElCloseParenthesis) && ctx.evaluating)
        ctx.RaiseRunErrorAt(start, RunErrorMissingParenthesis);
    // A negative number marks the entry just as a leading minus element does.
    if (n < 0)
        number.marked = true;
    if (name) {
        number.slot = NamedFileSlot;
        number.named = true;
        if (ctx.evaluating) {
            tFileRunState& state = FileState(ctx);
            QByteArray text = *name;
            // A trailing "?\" asks for a new temporary file named by the text before it. A bare
            // "*\" stands for the program's own file with the .bpr ending.
            if (text.endsWith("?\\")) {
                const QString path = NewTemporaryFile(ctx, FromCp1250(text.left(text.size() - 2)));
                if (path.isEmpty())
                    ctx.RaiseRunErrorAt(start, RunErrorFile);
                // Quotes are added so SlotFile takes the whole path as the name even when it holds
                // spaces.
                text = '"' + ToCp1250(path) + '"';
            } else if (text == "*\\") {
                const QString program = SpellingForSave(ctx.documentPrefix + QStringLiteral(".bpr"));
                text = '"' + ToCp1250(program) + '"';
            }
            state.namedText = text;
            // The named text has just changed, so a data file held for the named slot is dropped.
            ForgetDataFile(ctx, NamedFileSlot);
        }
        return number;
    }
    const std::optional<int> slot = FileSlot(n, ctx.currentFileSlot);
    if (!slot) {
        if (ctx.evaluating)
            ctx.RaiseRunErrorAt(start, RunErrorTableFile);
        return number;
    }
    number.slot = *slot;
    return number;
}

// Table entries are numbered from 1, hence slot + 1. Any slot that is neither a table slot nor the
// named slot gives empty text and so an empty path.
tSlotFile SlotFile(tRunContext& ctx, int slot)
{
    QByteArray text;
    if (slot >= 0 && slot < NamedFileSlot)
        text = ToCp1250(EntryText(ctx.program.Program().FileTable(), tTableCategory::Files, slot + 1));
    else if (slot == NamedFileSlot)
        text = FileState(ctx).namedText;
    int i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    QByteArray name;
    // A quoted name runs to the next quote, or to the end if none closes it. An unquoted name runs
    // to the first space. For example, `"a b.txt" csv` gives the name "a b.txt" and the format
    // "csv".
    if (i < text.size() && text[i] == '"') {
        const qsizetype close = text.indexOf('"', i + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        name = text.mid(i + 1, end - i - 1);
        i = int(close < 0 ? text.size() : close + 1);
    } else {
        qsizetype space = text.indexOf(' ', i);
        if (space < 0)
            space = text.size();
        name = text.mid(i, space - i);
        i = int(space);
    }
    tSlotFile file;
    QByteArray format = text.mid(i).trimmed().left(30);
    // The rest, trimmed and cut to 30 bytes, is the format. Nothing left means "t", so plain
    // `data.txt` has the format "t".
    file.format = format.isEmpty() ? QByteArray("t") : format;
    if (!name.isEmpty())
        file.path = ResolveProgramPath(ctx, name, true, FileState(ctx).folder).path;
    return file;
}

namespace {

// One argument of a selector element.
struct tSelectorArgument {
    // Set by a leading minus or by a negative number, which is then stored without its sign.
    bool marked = false;
    std::optional<int64_t> number;
    std::optional<QByteArray> text;
};

}  // namespace

// Starts from the current folder and walks each folder element. A number picks the nth folder
// entry, and text resolves against the folder reached so far. One file element may then pick an
// entry the same way. Any marked argument marks the selection, and any selector element sets any.
// When not evaluating, only the elements are consumed and the path stays empty.
tSelection SelectPath(tRunContext& ctx, int start, bool filesAllowed, bool stopAtBareFolder)
{
    tSelection selection;
    QString folder = ctx.evaluating ? FileState(ctx).folder : QString();
    bool first = true;
    auto argument = [&](bool& present) {
        tSelectorArgument a;
        const bool open = ctx.Expect(ElOpenParenthesis);
        if (ctx.Code() == OpMinus || ctx.Code() == OpUnaryMinus) {
            ++ctx.pos;
            a.marked = true;
        }
        if (StartsString(ctx))
            a.text = ReadString(ctx);
        else if (StartsNumber(ctx))
            a.number = ReadIntegerOr(ctx, 0, true);
        if (open && !ctx.Expect(ElCloseParenthesis) && ctx.evaluating)
            ctx.RaiseRunErrorAt(start, RunErrorMissingParenthesis);
        if (a.number && *a.number < 0) {
            a.marked = true;
            *a.number = -*a.number;
        }
        // An element with none of these parts leaves the folder as it is.
        present = open || a.marked || a.number || a.text;
        return a;
    };
    while (ctx.Code() == CmdFolder) {
        // With stopAtBareFolder set, a later folder element that has no argument ends the chain
        // and is left for the caller.
        if (stopAtBareFolder && !first && !StartsSelectorArgument(ctx, ctx.pos + 1))
            break;
        first = false;
        ++ctx.pos;
        bool present = false;
        const tSelectorArgument a = argument(present);
        selection.marked = selection.marked || a.marked;
        selection.any = true;
        if (!ctx.evaluating || !present)
            continue;
        if (a.number) {
            folder = NthEntry(folder, *a.number, true);
        } else if (a.text) {
            const tResolvedPath resolved = ResolveProgramPath(ctx, *a.text, false, folder);
            folder = resolved.path;
            // Only the last resolved text's error is kept, because each text overwrites it.
            selection.fileError = resolved.fileError;
        }
    }
    selection.path = folder;
    if (filesAllowed && ctx.Code() == ElFile && StartsSelectorArgument(ctx, ctx.pos + 1)) {
        ++ctx.pos;
        bool present = false;
        const tSelectorArgument a = argument(present);
        selection.marked = selection.marked || a.marked;
        selection.any = true;
        if (ctx.evaluating) {
            if (a.number) {
                // Without a folder, a numbered file pick gives an empty path.
                selection.path = folder.isEmpty() ? QString() : NthEntry(folder, *a.number, false);
            } else if (a.text && !folder.isEmpty()) {
                QString name = FromCp1250(*a.text).replace(u'\\', u'/');
                const tResolvedPath resolved = ResolveProgramPath(ctx, ToCp1250(name), false, folder);
                selection.path = resolved.path;
                selection.fileError = resolved.fileError;
            }
        }
    }
    // A path that is too long is cleared. The callers treat an empty path as failure.
    if (selection.path.size() > MaxPathLength)
        selection.path.clear();
    return selection;
}

// The parenthesis and minus checks need only the element code. The string and number starters read
// from pos, so pos is moved to at and then restored, and the caller sees no change.
bool StartsSelectorArgument(const tRunContext& ctx, int at)
{
    const tElementCode code = ctx.CodeAt(at);
    if (code == ElOpenParenthesis || code == OpMinus || code == OpUnaryMinus)
        return true;
    const int saved = ctx.pos;
    auto& mutableCtx = const_cast<tRunContext&>(ctx);
    mutableCtx.pos = at;
    const bool starts = StartsString(ctx) || StartsNumber(ctx);
    mutableCtx.pos = saved;
    return starts;
}

// The properties element counts here only when a string follows it. Otherwise pos goes back so the
// element remains unread. When not evaluating the filter is empty.
tAttributeFilter ReadAttributeFilter(tRunContext& ctx)
{
    if (ctx.Code() != CmdFileProperties)
        return {};
    const int at = ctx.pos;
    ++ctx.pos;
    if (!StartsString(ctx)) {
        ctx.pos = at;
        return {};
    }
    const std::optional<QByteArray> letters = ReadString(ctx);
    return ctx.evaluating && letters ? FilterOf(*letters) : tAttributeFilter{};
}

namespace statements {

namespace {

tFolderWork Work(tRunContext& ctx)
{
    // The confirmation callback holds ctx by reference, so the tFolderWork must not outlive the
    // context.
    return tFolderWork(ctx.writeGuard, [&ctx](const QString& path, tConfirmKind kind, bool folder) {
        return ConfirmFileStep(ctx, path, kind, folder);
    });
}

bool NoAsk(tRunContext& ctx, bool freeze)
{
    // A freeze element on the statement or the global question switch skips every confirmation.
    return freeze || FileState(ctx).questionsOff;
}

bool IsFolderPath(const QString& path)
{
    // A link to a folder is not taken as a folder, so deletes and the move checks treat it as an
    // entry of its own.
    return !path.isEmpty() && QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
}

// The statement's own failure, by the kind of step: a folder's, or a file's with its number.
void FolderFailure(tRunContext& ctx, int start)
{
    FileFailure(ctx, start, RunErrorFolder, FileErrorFolder);
}

// "Folders = path": the current folder changed.
void ChangeFolder(tRunContext& ctx, int start)
{
    // Resolves against the current folder. A missing string gives an empty path, which is no
    // folder. A failure leaves the current folder unchanged.
    const std::optional<QByteArray> text = ReadString(ctx);
    if (!ctx.evaluating)
        return;
    tFileRunState& state = FileState(ctx);
    const tResolvedPath resolved = text ? ResolveProgramPath(ctx, *text, false, state.folder) : tResolvedPath{};
    if (!QFileInfo(resolved.path).isDir())
        return FolderFailure(ctx, start);
    state.folder = resolved.path;
}

// A folder copied or moved into the left one (the right side read up to its filter).
void FolderCopy(tRunContext& ctx, int start, const tSelection& left, const tAttributeFilter& leftFilter,
                const tSelection& right, const tAttributeFilter& rightFilter, bool noAsk)
{
    // The right side must exist. The left side may not exist yet and is made below.
    if (left.path.isEmpty() || right.path.isEmpty() || !QFileInfo::exists(right.path))
        return FolderFailure(ctx, start);
    const QString leftReal = QFileInfo(left.path).canonicalFilePath();
    // A path that does not exist has an empty canonical form, so the cleaned path is used in its
    // place.
    const QString rightReal = QFileInfo(right.path).canonicalFilePath();
    auto below = [](const QString& inner, const QString& outer) {
        // The added slash keeps "/a/bc" from counting as below "/a/b".
        return !outer.isEmpty() && (inner == outer || inner.startsWith(outer + u'/'));
    };
    // Emptying the left side first must never take the right side with it.
    if (left.marked && below(rightReal, leftReal.isEmpty() ? QDir::cleanPath(left.path) : leftReal))
        return FolderFailure(ctx, start);
    // A move whose source folder holds the destination would move a tree into itself.
    if (right.marked && IsFolderPath(right.path) && below(leftReal.isEmpty() ? QDir::cleanPath(left.path) : leftReal, rightReal))
        return FolderFailure(ctx, start);
    tFolderWork work = Work(ctx);
    // The left side is emptied first, with its filter, only when it is marked and exists.
    if (left.marked && QFileInfo::exists(left.path)) {
        if (work.DeleteTree(left.path, leftFilter, noAsk) == tStepResult::Failed)
            return FolderFailure(ctx, start);
    }
    tStepResult result;
    // A marked right side is moved. Otherwise the left folders are made and the tree is copied
    // into them.
    if (right.marked) {
        result = work.MoveTree(left.path, right.path, rightFilter, noAsk);
    } else {
        if (!work.MakeFolders(left.path))
            return FolderFailure(ctx, start);
        result = work.CopyTree(left.path, right.path, rightFilter, noAsk);
    }
    if (result == tStepResult::Failed)
        FolderFailure(ctx, start);
}

// A table file copied, or moved, into the selected folder.
void TableFileIntoFolder(tRunContext& ctx, int start, const tSelection& left, const tFileNumber& number, bool noAsk)
{
    const tSlotFile file = SlotFile(ctx, number.slot);
    if (file.path.isEmpty() || left.path.isEmpty())
        return FileFailure(ctx, start, RunErrorFile, FileErrorNoFile);
    tFolderWork work = Work(ctx);
    // The file keeps its own name inside the selected folder.
    const QString target = left.path + u'/' + QFileInfo(file.path).fileName();
    const tStepResult copied = work.CopyOneFile(target, file.path, noAsk);
    if (copied == tStepResult::Failed)
        return FileFailure(ctx, start, RunErrorFile, FileErrorCopy);
    // The source is deleted only when the copy was actually Done. A declined overwrite leaves it
    // in place.
    if (copied == tStepResult::Done && number.marked &&
        work.DeleteOneFile(file.path, noAsk) == tStepResult::Failed)
        FileFailure(ctx, start, RunErrorFile, FileErrorCopy);
}

}  // namespace

// An equal element right after the first element changes folder. Without an assign element, a
// marked selection is deleted and an unmarked one does nothing. After the assign element comes a
// folder copy or move, a table file, a rename or, with nothing else, making the folders.
void Folder(tRunContext& ctx, int start)
{
    // pos goes back to start so SelectPath reads the first folder element itself.
    ctx.pos = start;
    if (ctx.CodeAt(start + 1) == OpEqual) {
        ctx.pos = start + 2;
        return ChangeFolder(ctx, start);
    }
    const tSelection left = SelectPath(ctx, start, true, false);
    const tAttributeFilter leftFilter = ReadAttributeFilter(ctx);
    if (!ctx.Expect(OpAssign)) {
        const bool freeze = ctx.Expect(CmdFreeze);
        if (!ctx.evaluating || !left.marked)
            return;
        if (left.path.isEmpty())
            return FolderFailure(ctx, start);
        // Whether this was a folder is decided before deleting, since after a failed or partial
        // delete the answer can change.
        const bool folder = IsFolderPath(left.path);
        if (Work(ctx).DeleteTree(left.path, leftFilter, NoAsk(ctx, freeze)) == tStepResult::Failed) {
            if (folder)
                return FolderFailure(ctx, start);
            // A failed file delete reports FileErrorRename.
            FileFailure(ctx, start, RunErrorFile, FileErrorRename);
        }
        return;
    }
    if (ctx.Code() == CmdFolder) {
        const tSelection right = SelectPath(ctx, start, true, false);
        const tAttributeFilter rightFilter = ReadAttributeFilter(ctx);
        const bool freeze = ctx.Expect(CmdFreeze);
        if (ctx.evaluating)
            FolderCopy(ctx, start, left, leftFilter, right, rightFilter, NoAsk(ctx, freeze));
        return;
    }
    if (ctx.Code() == ElFile) {
        ++ctx.pos;
        const tFileNumber number = ReadFileNumber(ctx, start);
        const bool freeze = ctx.Expect(CmdFreeze);
        if (ctx.evaluating)
            TableFileIntoFolder(ctx, start, left, number, NoAsk(ctx, freeze));
        return;
    }
    if (StartsString(ctx)) {
        const std::optional<QByteArray> name = ReadString(ctx);
        const bool freeze = ctx.Expect(CmdFreeze);
        if (!ctx.evaluating)
            return;
        // The new name resolves against the current folder, not the selection's parent.
        const tResolvedPath target = ResolveProgramPath(ctx, name.value_or(QByteArray()), false, FileState(ctx).folder);
        if (left.path.isEmpty() || target.path.isEmpty())
            return FolderFailure(ctx, start);
        if (Work(ctx).Rename(left.path, target.path, NoAsk(ctx, freeze)) == tStepResult::Failed)
            FolderFailure(ctx, start);
        return;
    }
    ctx.Expect(CmdFreeze);
    if (!ctx.evaluating)
        return;
    if (left.path.isEmpty() || !Work(ctx).MakeFolders(left.path))
        FileFailure(ctx, start, RunErrorCannotCreateFolder, FileErrorFolder);
}

namespace {

// "Files n" with nothing after the number: the file table's entry n (or the named file,
// which is then forgotten) started with its parameters; −103 for an entry without a file.
void OpenEntry(tRunContext& ctx, int start, const tFileNumber& number)
{
    // Table slots read the table entry and the named slot reads its text, which is cleared so it
    // opens only once. A launch that cannot be prepared sets FileErrorNoFile without raising. A
    // launch that can be prepared resets the number to 0.
    if (!ctx.evaluating)
        return;
    QString text;
    if (number.slot < NamedFileSlot)
        text = EntryText(ctx.program.Program().FileTable(), tTableCategory::Files, number.slot + 1);
    else
        text = FromCp1250(FileState(ctx).namedText);
    if (number.slot == NamedFileSlot)
        FileState(ctx).namedText.clear();
    const QString folder = ProjectFolderOf(ctx);
    // The temporary folder is looked up only when the text uses "?\".
    const QString temporary = text.contains(QStringLiteral("?\\")) ? ctx.writeGuard.TempFolder() : QString();
    const std::optional<tLaunch> launch = PrepareLaunch(text, folder, temporary);
    if (!launch) {
        ctx.errors.lastNumber = FileErrorNoFile;
        return;
    }
    ctx.errors.lastNumber = 0;
    AtElement(ctx, start, [&] {
        // Another program starts only when the user allows it; refused, the statement is
        // passed over like any step the user said no to.
        if (!StartsProgram(*launch) || ctx.host.AllowStart(CommandLine(*launch)))
            ctx.host.Launch(*launch);
        return 0;
    });
}

// Attributes set, added or taken away: R is the owner's write bit; H and S cannot be given
// or taken, D and A follow the kind of entry.
void SetAttributes(tRunContext& ctx, int start, const QString& path, tElementCode op, QByteArrayView letters)
{
    // The letters' bits are ORed together. Assign replaces everything except the folder, archive
    // and system bits. Plus or increase adds the bits, and minus or decrease removes them. Any
    // change to H or S, or any entry that has S, fails. After that only R matters: an unchanged R
    // does nothing.
    const std::optional<uint32_t> current = path.isEmpty() ? std::nullopt : EntryAttributes(path);
    if (!current)
        return FileFailure(ctx, start, RunErrorFile, FileErrorAttributes);
    uint32_t named = 0;
    for (const char c : letters)
        named |= AttributeBit(c);
    uint32_t wanted = *current;
    if (op == OpAssign)
        wanted = named | (*current & (AttrFolder | AttrArchive | AttrSystem));
    else if (op == OpIncrease || op == OpPlus)
        wanted |= named;
    else
        wanted &= ~named;
    const uint32_t fixed = AttrHidden | AttrSystem;
    // Assigning "R" to a hidden file fails, because H is not kept by assign and would be dropped.
    if ((wanted & fixed) != (*current & fixed) || (*current & AttrSystem))
        return FileFailure(ctx, start, RunErrorFile, FileErrorRename);
    if ((wanted & AttrReadOnly) == (*current & AttrReadOnly))
        return;
    // chmod goes through the path the write guard resolves, and fails when the guard gives none.
    const std::optional<QString> entry = ctx.writeGuard.ResolveEntry(path);
    struct stat st;
    if (!entry || ::stat(QFile::encodeName(*entry).constData(), &st) != 0)
        return FileFailure(ctx, start, RunErrorFile, FileErrorRename);
    // Read-only clears every write bit. Writable adds back only the owner's write bit.
    const mode_t mode = (wanted & AttrReadOnly) ? st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
    if (::chmod(QFile::encodeName(*entry).constData(), mode & 07777) != 0)
        FileFailure(ctx, start, RunErrorFile, FileErrorRename);
}

}  // namespace

// After an equal element: freeze switches questions off unless the number is 0, screen switches
// them on, and file sets the current slot. Otherwise the file number comes first. It is followed
// by attributes, a record selector (data file write), an assign (copy, rename or create empty), or
// nothing (open, or delete when marked).
void Files(tRunContext& ctx, int start, const tToken& token)
{
    (void)token;
    // The question switch and the current entry.
    if (ctx.Expect(OpEqual)) {
        if (ctx.Expect(CmdFreeze)) {
            // When no number follows freeze, 1 is the fallback, so questions go off.
            const int64_t n = ReadIntegerOr(ctx, 1);
            if (ctx.evaluating)
                FileState(ctx).questionsOff = n != 0;
            return;
        }
        if (ctx.Expect(CmdScreen)) {
            if (ctx.evaluating)
                FileState(ctx).questionsOff = false;
            return;
        }
        ctx.Expect(ElFile);
        const tFileNumber number = ReadFileNumber(ctx, start);
        if (ctx.evaluating)
            ctx.currentFileSlot = number.slot;
        return;
    }
    const tFileNumber number = ReadFileNumber(ctx, start);
    if (ctx.Code() == CmdFileProperties) {
        ++ctx.pos;
        const tElementCode op = ctx.Code();
        // A minus counts as removing letters, just like decrease.
        if (op != OpAssign && op != OpIncrease && op != OpPlus && op != OpDecrease && op != OpMinus) {
            if (ctx.evaluating)
                ctx.RaiseAt(ctx.pos, tErrorKind::Syntax, TextUnexpectedCommand);
            return;
        }
        ++ctx.pos;
        const std::optional<QByteArray> letters = ReadString(ctx);
        if (!ctx.evaluating)
            return;
        if (!letters)
            ctx.RaiseRunErrorAt(start, RunErrorFileProperty);
        return SetAttributes(ctx, start, SlotFile(ctx, number.slot).path, op, *letters);
    }
    if (StartsRecordSelector(ctx))
        return WriteDataFile(ctx, start, number);
    if (ctx.Expect(OpAssign)) {
        if (ctx.Code() == ElFile) {
            ++ctx.pos;
            const tFileNumber source = ReadFileNumber(ctx, start);
            const bool noAsk = ctx.Expect(CmdFreeze);
            if (!ctx.evaluating)
                return;
            const QString from = SlotFile(ctx, source.slot).path;
            // A minus on the source makes this a move. The target's data file is dropped whenever
            // the copy did not fail.
            const QString to = SlotFile(ctx, number.slot).path;
            tFolderWork work = Work(ctx);
            // An empty path on either side fails without touching the disk.
            const tStepResult copied = from.isEmpty() || to.isEmpty() ? tStepResult::Failed
                                                                      : work.CopyOneFile(to, from, NoAsk(ctx, noAsk));
            if (copied == tStepResult::Failed)
                return FileFailure(ctx, start, RunErrorFile, FileErrorCopy);
            ForgetDataFile(ctx, number.slot);
            if (copied == tStepResult::Done && source.marked &&
                work.DeleteOneFile(from, NoAsk(ctx, noAsk)) == tStepResult::Failed)
                FileFailure(ctx, start, RunErrorFile, FileErrorCopy);
            return;
        }
        if (StartsString(ctx)) {
            const std::optional<QByteArray> name = ReadString(ctx);
            const bool noAsk = ctx.Expect(CmdFreeze);
            if (!ctx.evaluating)
                return;
            const QString from = SlotFile(ctx, number.slot).path;
            // The new name resolves in the source file's folder, so "/d/a.txt" renamed to "b.txt"
            // becomes "/d/b.txt". Only a source with no path falls back to the current folder.
            const QString folder = from.isEmpty() ? FileState(ctx).folder : QFileInfo(from).absolutePath();
            const tResolvedPath to = ResolveProgramPath(ctx, name.value_or(QByteArray()), false, folder);
            // Only a regular file is renamed here. Folders fail.
            if (from.isEmpty() || to.path.isEmpty() || !QFileInfo(from).isFile() ||
                Work(ctx).Rename(from, to.path, NoAsk(ctx, noAsk)) == tStepResult::Failed)
                FileFailure(ctx, start, RunErrorFile, FileErrorRename);
            // The slot's data file is dropped whether or not the rename worked.
            ForgetDataFile(ctx, number.slot);
            return;
        }
        const bool noAsk = ctx.Expect(CmdFreeze);
        if (!ctx.evaluating)
            return;
        const QString path = SlotFile(ctx, number.slot).path;
        // The file is made empty through the disk work, with a confirmation unless questions are
        // off. A failure reports FileErrorCreate.
        if (path.isEmpty() || Work(ctx).CreateEmpty(path, NoAsk(ctx, noAsk)) == tStepResult::Failed)
            FileFailure(ctx, start, RunErrorFile, FileErrorCreate);
        ForgetDataFile(ctx, number.slot);
        return;
    }
    const bool freeze = ctx.Expect(CmdFreeze);
    // Unmarked opens the entry. OpenEntry itself returns when not evaluating.
    if (!number.marked)
        return OpenEntry(ctx, start, number);
    if (!ctx.evaluating)
        return;
    const QString path = SlotFile(ctx, number.slot).path;
    // A failed delete reports FileErrorRename, as the other deletes do.
    if (path.isEmpty() || Work(ctx).DeleteOneFile(path, NoAsk(ctx, freeze)) == tStepResult::Failed)
        FileFailure(ctx, start, RunErrorFile, FileErrorRename);
    ForgetDataFile(ctx, number.slot);
    // After deleting, the named text is cleared so the named slot no longer points anywhere.
    if (number.slot == NamedFileSlot)
        FileState(ctx).namedText.clear();
}

}  // namespace statements

}  // namespace kortie::runtime
