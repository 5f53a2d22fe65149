// Entries of the table of areas and files that name files: a media entry is a file name
// (quoted or not) and up to two numbers; a file entry is a file or application and its
// parameters, started with the platform's default action. Names that are not absolute
// belong to the project folder. Applications are started with an argument list, never
// through a shell command line, so no parameter is ever run as a command; and nothing that
// runs code (a program, a script, a desktop entry) starts before the user has allowed it.
#pragma once

#include "base/text_ids.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace kortie::runtime {

// The slots a program addresses files by: index 0..199 for the table's entries 1..200, and
// one more for a file named by its text.
inline constexpr int NamedFileSlot = 200;
// The run error number (element 200289) that a file entry without a file leaves behind.
inline constexpr int LastErrorFileNotFound = -103;
// The slot of file number `n`: 1..200 an entry of the table, a negative number the same
// entry (marked), 0 the current entry `currentSlot`, 201 the named-file slot. Nothing for a
// number that addresses no slot.
std::optional<int> FileSlot(int64_t n, int currentSlot);

struct tEntryFile {
    QString file;                      // resolved against the project folder
    std::optional<qint64> numbers[2];  // e.g. start and end in milliseconds
};
// Splits a media entry ("shriek.wav, 1000, 2000") into its file name as written and its
// numbers, without looking at the disk.
tEntryFile SplitEntry(const QString& text);
// The same, with the name resolved against the project folder (case-insensitively).
tEntryFile ResolveEntryFile(const QString& text, const QString& projectFolder);

struct tLaunch {
    QString target;  // a file, an application or an address ("https://...")
    QStringList arguments;
};
// What a file entry starts: its name resolved (addresses pass unchanged) and its
// parameters with "*\" standing for the project folder and "?\" for the temporary folder
// ("**\" and "??\" for the characters themselves). Nothing for an empty entry.
std::optional<tLaunch> PrepareLaunch(const QString& text, const QString& projectFolder, const QString& tempFolder);
// Starts it: an executable file with its arguments, anything else with the default
// application. Raises "Nie można uruchomić aplikacji." when that fails.
void Launch(const tLaunch& launch);
// Whether starting it runs code, so the user must allow it first: an executable file, a
// script (a "#!" first line or a script's kind), a desktop entry or another program's file,
// or an address other than a web page's. A document, a folder or a web page opens with the
// desktop's default application and needs no question; a file that does not exist starts
// nothing at all.
bool StartsProgram(const tLaunch& launch);
// The whole command line, as the question shows it: words with spaces or quotes in quotes.
QString CommandLine(const tLaunch& launch);

}  // namespace kortie::runtime
