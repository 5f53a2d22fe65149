// The disk work of the files and folders commands: listings, attributes and their filter,
// and the copy, move, delete, rename, size and count of files and folder trees. Listings are
// sorted by name without regard to case, so "the second folder" is the same on every
// machine. Links are never followed: a link is listed, counted and deleted as itself and
// copied as a link. Every entry written, created, renamed or deleted passes the run's write
// guard first; a step it refuses changes nothing, and a move deletes its source only after
// every copy went through. Copies go through the one save path, so a failed copy leaves the
// old target whole.
#pragma once

#include "runtime/write_guard.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace kortie::runtime {

// Attribute bits as programs see them: R the owner cannot write, H the name begins with
// ".", S neither a regular file nor a folder (a link, a device), D a folder, A a regular file.
enum tAttribute : uint32_t {
    AttrReadOnly = 1,
    AttrHidden = 2,
    AttrSystem = 4,
    AttrFolder = 16,
    AttrArchive = 32,
};
// The bit of an attribute letter (either case), 0 for any other character.
uint32_t AttributeBit(char letter);
// The attributes of an entry (links not followed); nothing when it does not exist.
std::optional<uint32_t> EntryAttributes(const QString& path);

// The low 16 bits are the attributes that do not matter, the high 16 bits the values the
// others must have. The default lets everything through.
struct tAttributeFilter {
    uint32_t bits = 0xFFFF;
    bool Matches(uint32_t attributes) const
    {
        return ((attributes ^ (bits >> 16)) & ~bits & 0xFFFF) == 0;
    }
};
// The filter of a string of letters: a letter must be present, "-" and a letter absent.
tAttributeFilter FilterOf(QByteArrayView letters);

// The names in `folder` ("." and ".." left out), sorted without regard to case.
QStringList ListEntries(const QString& folder);
// The path of the n-th (from 1) folder, or file, of the listing; empty when there is none.
QString NthEntry(const QString& folder, int64_t n, bool wantFolders);

enum class tConfirmKind { Delete = 0, Rename = 1, Overwrite = 2 };

// How a step ended: done, the user said no (nothing more happens, no error), or failed
// (refused or impossible; nothing of that step changed).
enum class tStepResult { Done, Declined, Failed };

class tFolderWork {
public:
    // The question before a destructive step on `path` (a folder or a file); true for yes.
    using tConfirm = std::function<bool(const QString& path, tConfirmKind kind, bool folder)>;
    tFolderWork(tWriteGuard& guard, tConfirm confirm);

    // `source` copied to `target` (a file path); an existing target is replaced only after
    // the overwrite question (skipped with noAsk). The date and the owner's write bit go along.
    tStepResult CopyOneFile(const QString& target, const QString& source, bool noAsk);
    // A file (or link) deleted after the delete question.
    tStepResult DeleteOneFile(const QString& path, bool noAsk);
    // The entry at `path`, a folder emptied of what the filter selects and removed when the
    // filter selects it too; a path that is no entry is a wildcard pattern over its folder.
    // A folder's question is asked before it is entered; its contents then go unasked.
    tStepResult DeleteTree(const QString& path, const tAttributeFilter& filter, bool noAsk);
    // What `source` holds copied into the folder `target` (which must exist): files, links,
    // and the subfolders the filter selects; a single file goes in under its own name; a
    // path that is no entry is a wildcard pattern. A folder copied into itself or below
    // itself is refused before anything is written.
    tStepResult CopyTree(const QString& target, const QString& source, const tAttributeFilter& filter, bool noAsk);
    // A move of a folder's contents: a rename when `target` does not exist yet and both lie
    // on one disk, otherwise CopyTree and, once every copy went through, DeleteTree of the
    // source (the delete question decides whether the source goes).
    tStepResult MoveTree(const QString& target, const QString& source, const tAttributeFilter& filter, bool noAsk);
    // Every missing folder of `path` made.
    bool MakeFolders(const QString& path);
    // The entry at `path` given the name `newPath` (after the rename question; an existing
    // entry of that name asks the overwrite question and is replaced only by a file).
    tStepResult Rename(const QString& path, const QString& newPath, bool noAsk);
    // An empty file at `path` (an existing one asks the overwrite question first).
    tStepResult CreateEmpty(const QString& path, bool noAsk);

    // The bytes of the files the filter selects (a folder summed over its files, subfolders
    // only when `recursive`); links count 0.
    int64_t SizeOf(const QString& path, bool recursive, const tAttributeFilter& filter) const;
    // How many files (what & 1) and folders (what & 2) the filter selects in the folder at
    // `path` (and below it when `recursive`), the folder itself not counted; a file path
    // counts itself.
    int64_t CountOf(const QString& path, bool recursive, int what, const tAttributeFilter& filter) const;

private:
    tStepResult DeleteEntry(const QString& path, const tAttributeFilter& filter, bool noAsk);
    tStepResult CopyEntryInto(const QString& targetFolder, const QString& source, const tAttributeFilter& filter,
                              bool noAsk, bool top);
    // Whether copying `source` into `targetFolder` meets no refusal and no entry of the
    // other kind in its way, anywhere in the tree (checked before anything is written).
    bool CanCopyInto(const QString& targetFolder, const QString& source, const tAttributeFilter& filter, bool top,
                     int depth) const;
    tStepResult CopyLink(const QString& target, const QString& source, bool noAsk);
    bool Ask(const QString& path, tConfirmKind kind, bool folder, bool noAsk) const;

    tWriteGuard& mGuard;
    tConfirm mConfirm;
};

// The entries a wildcard pattern ("*.txt", "a?.b") selects in its folder, matched without
// regard to case; empty when the name has no wildcard.
QStringList WildcardMatches(const QString& pattern);

}  // namespace kortie::runtime
