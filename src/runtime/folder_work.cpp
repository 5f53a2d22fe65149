/*
 * Carries out the file and folder steps on a POSIX system. Entry attributes (read-only, hidden,
 * system, folder, archive) are derived from lstat, filtered, and listed in a fixed
 * case-insensitive order, with lookup of the n-th entry and wildcard matches. tFolderWork copies,
 * moves, deletes, renames and creates entries, and measures sizes and counts. The paths it writes
 * or removes go through the shared tWriteGuard (Resolve or ResolveEntry), and destructive steps
 * ask through the optional confirm callback unless noAsk is set. Steps return Done, Declined or
 * Failed: tree steps merge child results so that Failed outranks Declined, and copies check what
 * they can before writing anything.
 */
#include "runtime/folder_work.h"

#include "base/paths.h"
#include "base/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kortie::runtime {

namespace {

// Deeper trees than this are not walked: a program's folders never nest so far, and a
// bounded walk cannot run out of stack.
constexpr int MaxDepth = 64;
// Files are copied in blocks of this many bytes, so a large file is never held in memory whole.
constexpr qint64 CopyBlock = 4096;

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// lstat, not stat: a symbolic link is examined as itself, so whatever uses this never follows
// links when deciding what an entry is.
std::optional<struct stat> LStat(const QString& path)
{
    struct stat st;
    if (::lstat(Native(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// Avoids a doubled slash when the folder is the root: "/" and "a" give "/a".
QString Join(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// With no '/', lastIndexOf gives -1 and mid(0) returns the whole path as the name.
QString NameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Resolves links, "." and ".."; the result is empty when the path does not exist, so folders are
// compared as the system names them.
QString RealPath(const QString& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(Native(path).constData(), buffer))
        return QString();
    return QFile::decodeName(buffer);
}

// Built on lstat, so a link to a folder is not a folder here.
bool IsFolder(const QString& path)
{
    const std::optional<struct stat> st = LStat(path);
    return st && S_ISDIR(st->st_mode);
}

// Whether `inner` is `outer` or lies below it (both as the system names them).
bool SameOrBelow(const QString& inner, const QString& outer)
{
    return !outer.isEmpty() && (inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/'));
}

// The entry's date and the owner's write bit, given to its copy.
void KeepDateAndMode(const QString& target, const struct stat& source)
{
    const QByteArray native = Native(target);
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    ::utimensat(AT_FDCWD, native.constData(), times, AT_SYMLINK_NOFOLLOW);
    ::chmod(native.constData(), source.st_mode & 07777);
}

}  // namespace

// Letters are case-insensitive; any other letter gives 0, which FilterOf skips.
uint32_t AttributeBit(char letter)
{
    switch (letter) {
    case 'R': case 'r': return AttrReadOnly;
    case 'H': case 'h': return AttrHidden;
    case 'S': case 's': return AttrSystem;
    case 'D': case 'd': return AttrFolder;
    case 'A': case 'a': return AttrArchive;
    default: return 0;
    }
}

// A folder gets Folder, a regular file Archive, and anything else (link, device, pipe, socket)
// System. ReadOnly is set when the owner's write bit is missing, but never for a link, and Hidden
// for a name starting with '.'. A regular "/p/.cfg" with mode 0444 gives Archive|ReadOnly|Hidden.
// Nothing is returned when lstat fails.
std::optional<uint32_t> EntryAttributes(const QString& path)
{
    const std::optional<struct stat> st = LStat(path);
    if (!st)
        return std::nullopt;
    uint32_t a = 0;
    if (S_ISDIR(st->st_mode))
        a |= AttrFolder;
    else if (S_ISREG(st->st_mode))
        a |= AttrArchive;
    else
        a |= AttrSystem;
    if (!S_ISLNK(st->st_mode) && (st->st_mode & S_IWUSR) == 0)
        a |= AttrReadOnly;
    if (NameOf(path).startsWith(u'.'))
        a |= AttrHidden;
    return a;
}

// Each known letter clears its bit in the low half of `bits` and, unless a '-' came directly
// before it, sets bit<<16. A '-' applies only to the next character. For example, "R-H" clears the
// ReadOnly and Hidden low bits but sets only ReadOnly<<16.
tAttributeFilter FilterOf(QByteArrayView letters)
{
    tAttributeFilter filter;
    bool absent = false;
    for (const char c : letters) {
        if (c == '-') {
            absent = true;
            continue;
        }
        const uint32_t bit = AttributeBit(c);
        if (bit != 0) {
            filter.bits &= ~bit;
            if (!absent)
                filter.bits |= bit << 16;
        }
        absent = false;
    }
    return filter;
}

// Hidden and system entries are listed, "." and ".." are not. Names are sorted case-insensitively,
// and names equal apart from case are ordered by plain comparison, so "a", "b" and "B" sort as a,
// B, b. This fixed order keeps numbered selection repeatable.
QStringList ListEntries(const QString& folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Counting is 1-based over folders only or non-folders only; a link to a folder counts as a file
// because IsFolder does not follow it. An n of 0 or less, or beyond the count, gives an empty
// path.
QString NthEntry(const QString& folder, int64_t n, bool wantFolders)
{
    if (n <= 0)
        return QString();
    for (const QString& name : ListEntries(folder)) {
        const QString path = Join(folder, name);
        if (IsFolder(path) == wantFolders && --n == 0)
            return path;
    }
    return QString();
}

QStringList WildcardMatches(const QString& pattern)
{
    const QString name = NameOf(pattern);
    if (!name.contains(u'*') && !name.contains(u'?'))
        return {};
    const QString folder = pattern.left(pattern.size() - name.size());
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(name),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& entry : ListEntries(folder.isEmpty() ? QStringLiteral(".") : folder)) {
        if (re.match(entry).hasMatch())
            out << folder + entry;
    }
    return out;
}

tFolderWork::tFolderWork(tWriteGuard& guard, tConfirm confirm) : mGuard(guard), mConfirm(std::move(confirm)) {}

// Without a callback, or with noAsk, every step goes ahead without a question.
bool tFolderWork::Ask(const QString& path, tConfirmKind kind, bool folder, bool noAsk) const
{
    return noAsk || !mConfirm || mConfirm(path, kind, folder);
}

// Copies the link's own text, not the file it points to. A text that fills the whole buffer may be
// cut, so it counts as a failure. A folder at the target fails; an existing file or link there
// needs the overwrite question.
tStepResult tFolderWork::CopyLink(const QString& target, const QString& source, bool noAsk)
{
    const std::optional<QString> t = mGuard.ResolveEntry(target);
    if (!t)
        return tStepResult::Failed;
    QByteArray link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(Native(source).constData(), link.data(), size_t(link.size()));
    if (n <= 0 || n >= link.size())
        return tStepResult::Failed;
    link.truncate(n);
    const std::optional<struct stat> existing = LStat(*t);
    if (existing && S_ISDIR(existing->st_mode))
        return tStepResult::Failed;
    if (existing && !Ask(*t, tConfirmKind::Overwrite, false, noAsk))
        return tStepResult::Declined;
    // The new link is made beside the target and takes its name in one step.
    const QString temporary = *t + QStringLiteral(".kortie-link");
    ::unlink(Native(temporary).constData());
    if (::symlink(link.constData(), Native(temporary).constData()) != 0)
        return tStepResult::Failed;
    if (::rename(Native(temporary).constData(), Native(*t).constData()) != 0) {
        ::unlink(Native(temporary).constData());
        return tStepResult::Failed;
    }
    return tStepResult::Done;
}

// Links are sent to CopyLink, and only regular files are copied otherwise. The target is checked
// with stat, which follows links, so a target that leads back to the source is caught by its
// device and inode numbers. The data goes through tSaveFile and is committed only after the whole
// source was read without error; any failure cancels it.
tStepResult tFolderWork::CopyOneFile(const QString& target, const QString& source, bool noAsk)
{
    const std::optional<struct stat> src = LStat(source);
    if (!src)
        return tStepResult::Failed;
    if (S_ISLNK(src->st_mode))
        return CopyLink(target, source, noAsk);
    if (!S_ISREG(src->st_mode))
        return tStepResult::Failed;
    const std::optional<QString> t = mGuard.Resolve(target);
    if (!t)
        return tStepResult::Failed;
    struct stat existing;
    const bool exists = ::stat(Native(*t).constData(), &existing) == 0;
    if (exists && (S_ISDIR(existing.st_mode) || (existing.st_dev == src->st_dev && existing.st_ino == src->st_ino)))
        return tStepResult::Failed;  // a folder in the way, or the file itself
    if (exists && !Ask(*t, tConfirmKind::Overwrite, false, noAsk))
        return tStepResult::Declined;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return tStepResult::Failed;
    tSaveFile out;
    if (!out.Open(*t, tSaveName::Exact))
        return tStepResult::Failed;
    for (;;) {
        const QByteArray block = in.read(CopyBlock);
        if (block.isEmpty())
            break;
        if (!out.Write(block)) {
            out.Cancel();
            return tStepResult::Failed;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.Cancel();
        return tStepResult::Failed;
    }
    if (!out.Commit().ok)
        return tStepResult::Failed;
    KeepDateAndMode(*t, *src);
    return tStepResult::Done;
}

// Folders are refused. unlink removes the entry itself, so a link goes away while its target
// stays.
tStepResult tFolderWork::DeleteOneFile(const QString& path, bool noAsk)
{
    const std::optional<QString> e = mGuard.ResolveEntry(path);
    if (!e)
        return tStepResult::Failed;
    const std::optional<struct stat> st = LStat(*e);
    if (!st || S_ISDIR(st->st_mode))
        return tStepResult::Failed;
    if (!Ask(*e, tConfirmKind::Delete, false, noAsk))
        return tStepResult::Declined;
    if (::unlink(Native(*e).constData()) != 0)
        return tStepResult::Failed;
    return tStepResult::Done;
}

// A file that fails the filter is left in place and still counts as Done. In a folder,
// tLevel.remove marks a folder that passes the filter, and quiet carries noAsk or an agreed
// ancestor down the tree. A non-matching folder still loses its matching contents but itself
// stays. A declined subfolder is skipped whole, and only failures change the result.
tStepResult tFolderWork::DeleteEntry(const QString& path, const tAttributeFilter& filter, bool noAsk)
{
    const std::optional<uint32_t> attributes = EntryAttributes(path);
    if (!attributes)
        return tStepResult::Failed;
    if (!(*attributes & AttrFolder))
        return filter.Matches(*attributes) ? DeleteOneFile(path, noAsk) : tStepResult::Done;
    const bool matches = filter.Matches(*attributes);
    if (matches && !Ask(path, tConfirmKind::Delete, true, noAsk))
        return tStepResult::Declined;
    // Walked bottom-up with an explicit stack: what the guard keeps (hidden entries) stays,
    // and its folder with it. Inside a folder the user agreed to delete nothing more is asked.
    tStepResult result = tStepResult::Done;
    struct tLevel {
        QString folder;
        QStringList names;
        qsizetype next = 0;
        bool remove = false;
        bool quiet = false;
    };
    std::vector<tLevel> stack;
    stack.push_back({path, ListEntries(path), 0, matches, noAsk || matches});
    while (!stack.empty()) {
        // `level` is not used after the push_back below, which may move the stack's storage.
        tLevel& level = stack.back();
        // A level ends once all its names are visited, so rmdir runs only after its whole subtree
        // was handled.
        if (level.next >= level.names.size()) {
            if (level.remove)
                ::rmdir(Native(level.folder).constData());  // a folder left non-empty stays
            stack.pop_back();
            continue;
        }
        const QString child = Join(level.folder, level.names[level.next++]);
        const bool quiet = level.quiet;
        const std::optional<QString> e = mGuard.ResolveEntry(child);
        const std::optional<uint32_t> a = EntryAttributes(child);
        if (!e || !a)
            continue;
        if (*a & AttrFolder) {
            // A subtree deeper than MaxDepth is skipped, and the whole result becomes Failed.
            if (int(stack.size()) >= MaxDepth) {
                result = tStepResult::Failed;
                continue;
            }
            const bool remove = filter.Matches(*a);
            if (remove && !Ask(*e, tConfirmKind::Delete, true, quiet))
                continue;
            stack.push_back({*e, ListEntries(*e), 0, remove, quiet || remove});
        } else if (filter.Matches(*a)) {
            if (DeleteOneFile(*e, quiet) == tStepResult::Failed)
                result = tStepResult::Failed;
        }
    }
    return result;
}

// The path itself is used when it exists, else its wildcard matches; no entry at all is a failure.
// The merge keeps the stronger result: Failed over Declined, Declined over Done.
tStepResult tFolderWork::DeleteTree(const QString& path, const tAttributeFilter& filter, bool noAsk)
{
    QStringList entries;
    if (LStat(path))
        entries << path;
    else
        entries = WildcardMatches(path);
    if (entries.isEmpty())
        return tStepResult::Failed;
    // Every entry is checked before the first one is touched.
    QStringList resolved;
    for (const QString& entry : entries) {
        const std::optional<QString> e = mGuard.ResolveEntry(entry);
        if (!e)
            return tStepResult::Failed;
        resolved << *e;
    }
    tStepResult result = tStepResult::Done;
    for (const QString& entry : resolved) {
        const tStepResult r = DeleteEntry(entry, filter, noAsk);
        if (r == tStepResult::Failed || (r == tStepResult::Declined && result == tStepResult::Done))
            result = r;
    }
    return result;
}

// Copies `source` to targetFolder/name. A folder is copied only when it passes the filter, never
// into itself or below itself, and is created when missing; its hidden children are skipped. Child
// results are merged so Failed wins over Declined.
tStepResult tFolderWork::CopyEntryInto(const QString& targetFolder, const QString& source,
                                       const tAttributeFilter& filter, bool noAsk, bool top)
{
    const std::optional<uint32_t> attributes = EntryAttributes(source);
    if (!attributes)
        return tStepResult::Failed;
    const QString target = Join(targetFolder, NameOf(source));
    if (*attributes & AttrFolder) {
        if (!filter.Matches(*attributes))
            return tStepResult::Done;
        const QString real = RealPath(source);
        if (SameOrBelow(RealPath(targetFolder), real))
            return tStepResult::Failed;
        const std::optional<QString> t = mGuard.Resolve(target);
        if (!t)
            return tStepResult::Failed;
        if (!IsFolder(*t) && ::mkdir(Native(*t).constData(), 0777) != 0)
            return tStepResult::Failed;
        tStepResult result = tStepResult::Done;
        // One level of folders is one level of this call: MaxDepth bounds it through the path.
        if (source.count(u'/') > 4 * MaxDepth)
            return tStepResult::Failed;
        for (const QString& name : ListEntries(source)) {
            if (name.startsWith(u'.'))
                continue;  // hidden entries are not the program's: they stay where they are
            const tStepResult r = CopyEntryInto(*t, Join(source, name), filter, noAsk, false);
            if (r != tStepResult::Done && result != tStepResult::Failed)
                result = r;
        }
        if (const std::optional<struct stat> st = LStat(source))
            KeepDateAndMode(*t, *st);
        return result;
    }
    // Files are filtered only at the top; files inside a copied folder are copied whatever their
    // attributes.
    if (top && !filter.Matches(*attributes))
        return tStepResult::Done;
    // Among System entries only links are copied; devices, pipes and sockets are silently passed
    // over as Done.
    if (*attributes & AttrSystem) {
        const std::optional<struct stat> st = LStat(source);
        if (!st || !S_ISLNK(st->st_mode))
            return tStepResult::Done;  // devices and pipes are not copied
    }
    return CopyOneFile(target, source, noAsk);
}

// A dry run of CopyEntryInto that uses the same filter rules and target resolution. It fails on a
// folder meeting a file, or a file meeting a folder, and recurses into existing target folders
// down to MaxDepth. It asks nothing and writes nothing.
bool tFolderWork::CanCopyInto(const QString& targetFolder, const QString& source, const tAttributeFilter& filter,
                              bool top, int depth) const
{
    const std::optional<uint32_t> attributes = EntryAttributes(source);
    if (!attributes || depth > MaxDepth)
        return false;
    const bool folder = *attributes & AttrFolder;
    if ((folder || top) && !filter.Matches(*attributes))
        return true;
    const QString target = Join(targetFolder, NameOf(source));
    const std::optional<QString> t = folder ? mGuard.Resolve(target) : mGuard.ResolveEntry(target);
    if (!t)
        return false;
    const std::optional<struct stat> existing = LStat(*t);
    if (existing && S_ISDIR(existing->st_mode) != folder)
        return false;  // a folder where a file goes, or a file where a folder goes
    if (!folder || !existing)
        return true;  // a new folder holds nothing in the way
    for (const QString& name : ListEntries(source)) {
        if (name.startsWith(u'.'))
            continue;
        if (!CanCopyInto(*t, Join(source, name), filter, false, depth + 1))
            return false;
    }
    return true;
}

// The target must be an existing folder. A missing source stands for its wildcard matches, which
// are copied with the top-level filter. A folder source has its non-hidden children copied into
// the target, with top false, so its files are not filtered. For example, copying "/s" (holding
// a.txt and .h) to "/t" makes "/t/a.txt" only. A plain file is copied as itself.
tStepResult tFolderWork::CopyTree(const QString& target, const QString& source, const tAttributeFilter& filter,
                                  bool noAsk)
{
    const std::optional<QString> t = mGuard.Resolve(target);
    if (!t || !IsFolder(*t))
        return tStepResult::Failed;
    QStringList sources;
    bool top = true;
    if (!LStat(source)) {
        sources = WildcardMatches(source);
        if (sources.isEmpty())
            return tStepResult::Failed;
    } else if (IsFolder(source)) {
        const QString real = RealPath(source);
        if (SameOrBelow(RealPath(*t), real))
            return tStepResult::Failed;
        for (const QString& name : ListEntries(source)) {
            if (!name.startsWith(u'.'))
                sources << Join(source, name);
        }
        top = false;
    } else {
        sources << source;
    }
    tStepResult result = tStepResult::Done;
    for (const QString& s : sources) {
        // A wildcard's folders or the folder's own subfolders: none may be the target's own.
        if (IsFolder(s) && SameOrBelow(RealPath(*t), RealPath(s)))
            return tStepResult::Failed;
    }
    // What can be seen to fail beforehand stops the copy before anything is written.
    for (const QString& s : sources) {
        if (!CanCopyInto(*t, s, filter, top, 0))
            return tStepResult::Failed;
    }
    for (const QString& s : sources) {
        const tStepResult r = CopyEntryInto(*t, s, filter, noAsk, top);
        if (r != tStepResult::Done && result != tStepResult::Failed)
            result = r;
    }
    return result;
}

// Renaming is used only for a folder with the default filter whose target does not exist yet. Its
// target must not lie inside the source, and its parent must already be a folder. If the delete
// question is declined, the move becomes a copy without further questions. A rename across file
// systems (EXDEV) falls back to copy and delete. Every other move creates the target, copies into
// it, and deletes the source only after the copy was fully Done.
tStepResult tFolderWork::MoveTree(const QString& target, const QString& source, const tAttributeFilter& filter,
                                  bool noAsk)
{
    const std::optional<QString> s = mGuard.ResolveEntry(source);
    if (!s)
        return tStepResult::Failed;
    const bool plainFolder = IsFolder(*s) && filter.bits == tAttributeFilter{}.bits;
    if (plainFolder && !LStat(target)) {
        const std::optional<QString> t = mGuard.ResolveEntry(target);
        if (!t || SameOrBelow(*t, *s) || !IsFolder(QFileInfo(*t).path()))
            return tStepResult::Failed;
        if (!Ask(*s, tConfirmKind::Delete, true, noAsk)) {
            // The source stays: what the move would have made is a copy.
            if (!MakeFolders(*t))
                return tStepResult::Failed;
            return CopyTree(*t, *s, filter, true);
        }
        if (::rename(Native(*s).constData(), Native(*t).constData()) == 0)
            return tStepResult::Done;
        if (errno != EXDEV)
            return tStepResult::Failed;
        if (!MakeFolders(*t))
            return tStepResult::Failed;
        const tStepResult copied = CopyTree(*t, *s, filter, true);
        return copied == tStepResult::Done ? DeleteTree(*s, filter, true) : copied;
    }
    if (!MakeFolders(target))
        return tStepResult::Failed;
    const tStepResult copied = CopyTree(target, source, filter, noAsk);
    if (copied != tStepResult::Done)
        return copied;
    return DeleteTree(source, filter, noAsk);
}

// Backslashes become slashes, and the cleaned path must be absolute. Each prefix that is already a
// folder, following links, is kept; each missing one is resolved through the guard and created,
// and later parts build on the resolved spelling. For "/p/a/b" with only "/p" present, "/p/a" and
// then "/p/a/b" are made.
bool tFolderWork::MakeFolders(const QString& path)
{
    const QString clean = QDir::cleanPath(QString(path).replace(u'\\', u'/'));
    if (!clean.startsWith(u'/'))
        return false;
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += u'/' + part;
        if (IsFolder(RealPath(current).isEmpty() ? current : RealPath(current)))
            continue;
        const std::optional<QString> t = mGuard.Resolve(current);
        if (!t)
            return false;
        if (!IsFolder(*t) && ::mkdir(Native(*t).constData(), 0777) != 0)
            return false;
        current = *t;
    }
    return true;
}

// Two paths that resolve to the same entry are Done without a question, and a folder cannot move
// below itself. The rename question comes first. An existing different file at the new name then
// needs the overwrite question, while the same inode is replaced without one. rename(2) swaps the
// file into place in one call.
tStepResult tFolderWork::Rename(const QString& path, const QString& newPath, bool noAsk)
{
    const std::optional<QString> from = mGuard.ResolveEntry(path);
    const std::optional<QString> to = mGuard.ResolveEntry(newPath);
    if (!from || !to)
        return tStepResult::Failed;
    const std::optional<struct stat> src = LStat(*from);
    if (!src)
        return tStepResult::Failed;
    if (*from == *to)
        return tStepResult::Done;
    const bool folder = S_ISDIR(src->st_mode);
    if (folder && SameOrBelow(*to, *from))
        return tStepResult::Failed;
    if (!Ask(*from, tConfirmKind::Rename, folder, noAsk))
        return tStepResult::Declined;
    if (const std::optional<struct stat> existing = LStat(*to)) {
        const bool sameEntry = existing->st_dev == src->st_dev && existing->st_ino == src->st_ino;
        if (!sameEntry) {
            if (folder || S_ISDIR(existing->st_mode))
                return tStepResult::Failed;  // a folder never replaces anything, nor is replaced
            if (!Ask(*to, tConfirmKind::Overwrite, false, noAsk))
                return tStepResult::Declined;
        }
    }
    if (::rename(Native(*from).constData(), Native(*to).constData()) != 0)
        return tStepResult::Failed;
    return tStepResult::Done;
}

// An existing folder makes this fail, and an existing file needs the overwrite question.
// Committing a tSaveFile without writing anything leaves an empty file.
tStepResult tFolderWork::CreateEmpty(const QString& path, bool noAsk)
{
    const std::optional<QString> t = mGuard.Resolve(path);
    if (!t)
        return tStepResult::Failed;
    if (const std::optional<struct stat> st = LStat(*t)) {
        if (S_ISDIR(st->st_mode))
            return tStepResult::Failed;
        if (!Ask(*t, tConfirmKind::Overwrite, false, noAsk))
            return tStepResult::Declined;
    }
    tSaveFile out;
    if (!out.Open(*t, tSaveName::Exact))
        return tStepResult::Failed;
    return out.Commit().ok ? tStepResult::Done : tStepResult::Failed;
}

namespace {

// Each entry is visited before its folder is entered, in ListEntries order. Links to folders are
// not entered because lstat is used, and an entry gone between listing and lstat is skipped. Past
// MaxDepth the walk stops without reporting it.
template <typename tVisit>
void Walk(const QString& folder, bool recursive, int depth, const tVisit& visit)
{
    if (depth > MaxDepth)
        return;
    for (const QString& name : ListEntries(folder)) {
        const QString path = Join(folder, name);
        const std::optional<struct stat> st = LStat(path);
        if (!st)
            continue;
        const std::optional<uint32_t> a = EntryAttributes(path);
        visit(path, *st, *a);
        if (recursive && S_ISDIR(st->st_mode))
            Walk(path, recursive, depth + 1, visit);
    }
}

// The path itself when it exists, else its wildcard matches; empty when neither exists.
QStringList EntriesOf(const QString& path)
{
    if (LStat(path))
        return {path};
    return WildcardMatches(path);
}

}  // namespace

// Sums st_size over regular files that pass the filter, so a folder's own size never counts. A
// folder holding a 100-byte file and a subfolder with a 50-byte file gives 100, or 150 when
// recursive.
int64_t tFolderWork::SizeOf(const QString& path, bool recursive, const tAttributeFilter& filter) const
{
    int64_t total = 0;
    auto add = [&](const QString&, const struct stat& st, uint32_t a) {
        if (S_ISREG(st.st_mode) && filter.Matches(a))
            total += int64_t(st.st_size);
    };
    for (const QString& entry : EntriesOf(path)) {
        const std::optional<struct stat> st = LStat(entry);
        if (!st)
            continue;
        if (S_ISDIR(st->st_mode))
            Walk(entry, recursive, 0, add);
        else
            add(entry, *st, *EntryAttributes(entry));
    }
    return total;
}

int64_t tFolderWork::CountOf(const QString& path, bool recursive, int what, const tAttributeFilter& filter) const
{
    int64_t count = 0;
    auto add = [&](const QString&, const struct stat& st, uint32_t a) {
        if (!filter.Matches(a))
            return;
        if (S_ISDIR(st.st_mode) ? (what & 2) : (what & 1))
            ++count;
    };
    const QStringList entries = EntriesOf(path);
    for (const QString& entry : entries) {
        const std::optional<struct stat> st = LStat(entry);
        if (!st)
            continue;
        if (S_ISDIR(st->st_mode) && entries.size() == 1 && entry == path)
            Walk(entry, recursive, 0, add);
        else
            add(entry, *st, *EntryAttributes(entry));
    }
    return count;
}

}  // namespace kortie::runtime
