// Packed projects: a project folder's files in one ZIP archive (".bzip", ".zip" is read too).
// Packing writes deflate level 9 entries with UTF-8 names and replaces the archive only when
// it is complete. Unpacking makes a new folder of its own and writes nothing outside it,
// overwrites nothing, creates no symbolic links, checks every entry before writing any file,
// caps entry count and total size, and leaves nothing behind when it fails.
#pragma once

#include "base/text_ids.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kortie::language {
class tProgram;
}

namespace kortie::formats {

// The project's files: every file of `folder` whose name begins with `projectName` (without
// regard to case), and every file at any depth inside a subfolder of `folder` whose own
// name begins with it. Folders beginning with "." are not entered, symbolic links are not
// followed, and ZIP, BZIP and EXE files are left out. Paths are `folder`-joined, sorted.
QStringList ProjectFiles(const QString& folder, const QString& projectName);

// Writes `files` into the archive: entry names relative to `folder` (a file outside it under
// its bare name), deflate level 9, UTF-8 names. The archive itself is never packed. On any
// failure a tError of kind File is raised and an existing archive is left as it was.
void PackProject(const QString& archivePath, const QString& folder, const QStringList& files);

// What a packed save wrote.
struct tPackedSave {
    QString archive;      // the archive, as spelled on disk
    QString programFile;  // the project's program file, as spelled on disk
};

// The packed save of the project whose program file is `programFile`. The program is saved
// there first when `saveProgram` is set or the file does not exist yet; then the files of
// its project (ProjectFiles of the program's folder and name) are packed into the archive,
// which can be in any folder. A new program (`programFile` empty) becomes the ".bpr" of the
// archive's folder and base name. A name without extension gets ".bzip". When the program
// cannot be saved nothing is packed and an existing archive is left as it was; any failure
// raises a tError of kind File.
tPackedSave SavePackedProject(language::tProgram& program, const QString& programFile, const QString& archivePath,
                              bool saveProgram);

// Upper bounds an archive must stay within to be unpacked.
struct tUnpackLimits {
    qsizetype maxEntries = 10000;
    qint64 maxTotalBytes = qint64(256) << 20;  // 256 MiB, counted over the unpacked data
    // The bytes free on the file system that holds a folder; when empty, the system is asked.
    std::function<qint64(const QString& folder)> freeBytes;
};

struct tUnpacked {
    QString folder;       // the project folder
    QStringList files;    // the written files, in archive order, as spelled on disk
    QString programFile;  // the ".BPR" named like the archive, else the first one, else empty
    bool reused = false;  // the folder of an earlier unpacking of the same files was taken
};

// Unpacks the archive into the new folder `targetFolder`, which must not exist yet. The
// whole archive is checked first (names, duplicates up to case, kinds, counts, sizes, data
// and checksums, free space); the files are then written into a temporary folder beside
// the target that is renamed into place at the end, so a failure leaves nothing behind.
// Entries with a part beginning with "." are checked but not unpacked. Any fault raises a
// tError of kind File.
tUnpacked UnpackProject(const QString& archivePath, const QString& targetFolder, const tUnpackLimits& limits = {});

// Where packed projects go whose own folder cannot be written: $XDG_DATA_HOME/kortie/projects
// (empty when the user has no data folder).
QString ProjectsDataFolder();

// Unpacks a packed project for opening: "NAME.bzip" goes into a new folder "NAME" beside it,
// or "NAME (2)", "NAME (3)", ... when that name is taken. A taken folder that holds exactly
// the archive's files (same names, sizes and bytes, nothing else) is reopened as it is. When
// the archive's folder cannot be written, the same happens under ProjectsDataFolder().
// Nothing else is written and nothing existing is changed. An archive without a program file
// is refused before anything is written.
tUnpacked OpenPackedProject(const QString& archivePath, const tUnpackLimits& limits = {});

// What the open dialog's choice refers to.
struct tOpenTarget {
    enum class tKind { Archive, Program };
    tKind kind = tKind::Program;
    QString path;
};

// Resolves a chosen name: ".zip"/".bzip" (or no extension when `preferPacked`) names an
// archive (without extension: ".zip" when that exists, otherwise ".bzip"); an archive that
// does not exist falls back to the name with ".bpr"; anything else is a program file.
// `exists` is asked about files only; it decides nothing else.
tOpenTarget ResolveOpenName(const QString& chosen, bool preferPacked,
                            const std::function<bool(const QString&)>& exists);

// The program file to load for the chosen name, unpacking a packed project first
// (OpenPackedProject). Raises a tError of kind File when the archive cannot be unpacked or
// holds no program file.
QString OpenProjectFile(const QString& chosen, bool preferPacked, const tUnpackLimits& limits = {});

}  // namespace kortie::formats
