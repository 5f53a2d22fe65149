// Files and folders as a running program names them: path texts with the project's "*\" and
// the temporary "?\" prefixes resolved against the program's current folder, file numbers
// of the file table and of a file named by its text, and the terms and conditions that read
// them (sizes, counts, dates, existence, data-file records). Each reader moves the cursor
// the same way in every run mode; the disk is only looked at while the run executes.
#pragma once

#include "runtime/folder_work.h"
#include "runtime/run_context.h"

#include <QByteArrayView>
#include <optional>

namespace kortie::runtime {

// File error numbers that a program handling its errors itself reads (element 200289).
enum tFileErrorNumber : int {
    FileErrorCreate = -101,       // an empty file cannot be made
    FileErrorCopy = -102,         // a copy target cannot be made, a data file cannot be read
    FileErrorNoFile = -103,       // a file entry without a file
    FileErrorTableNumber = -104,  // a file number outside the table
    FileErrorRename = -105,       // renaming or setting attributes failed
    FileErrorAttributes = -106,   // attributes cannot be read
    FileErrorTemporary = -107,    // no temporary folder or file
    FileErrorFolder = -108,       // a folder cannot be entered, found, made, renamed or removed
    FileErrorPath = -109,         // a resolved path longer than 255 characters
};
// A resolved path is never cut: a longer one is refused.
inline constexpr int MaxPathLength = 255;

// The folder of the running program's project; the process's folder for a program never saved.
QString ProjectFolderOf(const tRunContext& ctx);

struct tResolvedPath {
    QString path;        // absolute, without quotes; empty when it could not be resolved
    int fileError = 0;   // FileErrorTemporary or FileErrorPath when it could not
};
// A path text of the program (Windows-1250, "\" or "/" between names): a leading ":" and
// quotes dropped, "*\" the project folder, "?\" the run's temporary folder, a relative
// text taken from the project folder (relativeToProgram) or from `base`. An existing entry
// spelled in another case is found.
tResolvedPath ResolveProgramPath(tRunContext& ctx, QByteArrayView text, bool relativeToProgram, const QString& base);

// A failure of a file or folder statement or term: the run stops with the message of run
// error `runError` at `start`, unless the program handles its errors itself; then `number`
// is kept for the run error number and the run goes on.
void FileFailure(tRunContext& ctx, int start, int runError, int number);

// A file number after a file element: the slot (FileSlot) it addresses, whether a minus sign
// marked it, whether a string named the file. While executing, naming a file remembers it,
// an unknown number is run error 10 and a missing ")" run error 4.
struct tFileNumber {
    int slot = 0;
    bool marked = false;
    bool named = false;
};
tFileNumber ReadFileNumber(tRunContext& ctx, int start);

// The file of a slot and its record format ("t" when the entry gives none); an empty path
// for an entry without a file.
struct tSlotFile {
    QString path;
    QByteArray format;
};
tSlotFile SlotFile(tRunContext& ctx, int slot);

// The folder selector: a chain of folder elements, each with a number (the n-th folder of
// the folder before) or a path, then a file element with a number (the n-th file) or a name.
// A minus sign before an argument marks the selection (delete, move). The current folder is
// not changed. `stopAtBareFolder` leaves a folder element without an argument after the
// first one unread (the count of folders that follows a selector).
struct tSelection {
    QString path;  // empty when nothing could be selected (or while measuring)
    bool marked = false;
    bool any = false;  // a selector was read
    int fileError = 0;
};
tSelection SelectPath(tRunContext& ctx, int start, bool filesAllowed, bool stopAtBareFolder);
// Whether a selector's argument begins at `at`.
bool StartsSelectorArgument(const tRunContext& ctx, int at);
// The attribute filter element and its letters, when they follow; the default filter else.
tAttributeFilter ReadAttributeFilter(tRunContext& ctx);

// The question before a destructive step, unless the program switched the questions off.
bool ConfirmFileStep(tRunContext& ctx, const QString& path, tConfirmKind kind, bool folder);

// The terms: the file, size and record-count elements and the folder selector, the cursor
// just past the element at `start`.
tValue FileTerm(tRunContext& ctx, tElementCode code, int start);
// After the conversion to a number, the cursor on a file or folder element: the counts of a
// folder's folders or files, a data file's record or byte position and size.
tValue FileToNumber(tRunContext& ctx);
// The file or folder element at the cursor as a condition: the file or folder exists, or the
// data read from it is not zero and not empty.
tValue FileCondition(tRunContext& ctx);
// Whether a file or folder whose date a date or time term takes stands at the cursor.
bool StartsFileDate(const tRunContext& ctx);
// Reads it; its last-write date in days (0 when it does not exist, and while measuring).
double ReadFileDate(tRunContext& ctx);

}  // namespace kortie::runtime
