// Program files (".bpr"): "BPR", the version, the element count and the codes, then the
// table of areas and files, the texts of comments and literals, and the names of symbols.
// Version 3 is written; versions 2 and 3 are read, with the conversions that files of
// older dates need. A load either replaces the whole program or, on any damage, fails
// with a message and leaves the program in memory exactly as it was.
#pragma once

#include "base/safe_save.h"
#include "language/program.h"

#include <QDateTime>

namespace kortie::formats {

// The bytes of a program file. Text records that no element refers to are left out;
// records whose keys a file cannot hold (above 32767) are first renumbered, elements
// with them, which is why the program is not const.
QByteArray EncodeProgram(language::tProgram& program);
tSaveResult SaveProgram(language::tProgram& program, const QString& path);

struct tProgramLoad {
    bool converted = false;  // a date-based conversion changed the program
};
// Decodes a program file's bytes into `program`. `modified` is the file's modification
// time, which decides the conversions of old files. Raises a tError of kind File naming
// `fileName` when the bytes are not a readable program; `program` is then unchanged.
tProgramLoad DecodeProgram(QByteArrayView data, const QDateTime& modified, const QString& fileName,
                           language::tProgram& program);
tProgramLoad LoadProgram(const QString& path, language::tProgram& program);

}  // namespace kortie::formats
