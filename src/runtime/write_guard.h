// Where a running program may write: its project's folder and the folders below it, and the
// run's own temporary folder (the "?\" prefix). Every file a program writes, creates, renames
// or deletes is passed through Resolve() first, which answers with the path to use, links and
// ".." followed the way the system follows them and the existing spelling kept, or with
// nothing when that path lies anywhere else, leads there through a link, or is hidden (a name
// starting with "."). Writers then use the answer, never the name they were given, so what is
// checked is what is written. Reading is not guarded. A program that was never saved has no
// project folder: only the temporary folder is open to it. A path whose folder does not exist
// is answered as it stands: nothing can land there unless folders are made on the way, which
// no writer of a run does, so the write fails with its own reason.
#pragma once

#include "base/text_ids.h"

#include <QString>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace kortie::runtime {

class tWriteGuard {
public:
    tWriteGuard();
    ~tWriteGuard();
    tWriteGuard(const tWriteGuard&) = delete;
    tWriteGuard& operator=(const tWriteGuard&) = delete;

    // The folder whose tree the program may write; empty for a program never saved.
    void SetProjectFolder(const QString& folder);

    // The real path to write for `path` (a relative one counts from the current folder), or
    // nothing when it is not the program's to write.
    std::optional<QString> Resolve(const QString& path);
    // The entry itself that `path` names, for deleting, moving and renaming it: its folder
    // as the system reaches it, its existing spelling, and a link taken as the link, never
    // followed. Nothing when the entry is not the program's, and never the project's or the
    // temporary folder itself, a folder above them, the root, the home folder, the folder
    // Kortie was started from, or anything under /proc, /sys or /dev.
    std::optional<QString> ResolveEntry(const QString& path);
    // Whether `realPath` (as the system names it) is one of the folders a program may never
    // remove or move, whatever lies around it.
    bool Protected(const QString& realPath) const;

    // The run's own temporary folder, made when first asked for and removed with the guard;
    // empty when none can be made.
    QString TempFolder();
    // The project's folder as the system names it (links resolved); empty when there is none.
    const QString& ProjectFolder() const { return mProject; }

private:
    QString mProject;
    QString mStartFolder;  // the process's own folder, which it never changes
    std::unique_ptr<QTemporaryDir> mTemp;
    QString mTempPath;
};

}  // namespace kortie::runtime
