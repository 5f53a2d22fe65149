// The numbered string table: every text a user sees, in Polish, compiled into the program
// from the files of resources/strings (each number in one file only). Main-program texts are numbered 2000 + N, the painter's 1000..1427,
// the interpreter's messages 4000 and up.
#pragma once

#include "base/text_ids.h"

#include <QString>

namespace kortie {

// The text numbered n; a missing one raises a tError of kind Resource whose message is
// "Missing resource text no." followed by the number.
QString Text(int n);
// The text numbered n, or the fallback when the table has none.
QString TextOr(int n, const QString& fallback);
bool HasText(int n);
QString MissingTextMessage(int n);

// Parses the table's source form: "NUMBER<tab or space>TEXT" per line, or
// "NUMBER:Name TEXT" for a text the code names (base/text_ids.h, generated), '#' starts a comment
// line, \n \r \t and \\ are escapes; exactly one space or tab separates the number from the text,
// so a text may begin or end with spaces. Lines that do not start with a number are ignored.
// Exposed for tests of the table file itself.
struct tStringTableEntry {
    int number;
    QString text;
};
QList<tStringTableEntry> ParseStringTable(const QString& source);

}  // namespace kortie
