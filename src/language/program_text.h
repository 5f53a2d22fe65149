// The text form of programs, for people and tests: a version line, one text line per
// program line with readable words for the elements, and sections for symbol entries that
// differ from a new table's, the file table and the texts no element shows. Assembling
// the text of a disassembled program gives back the same elements, text records (keys and
// order), symbol entries and file table, so a program file saved from it is byte-identical.
#pragma once

#include "language/program.h"

#include <QString>
#include <QStringView>
#include <span>

namespace kortie::language {

inline constexpr int ProgramTextVersion = 1;

// One readable name of a bank-200 element.
struct tMnemonic {
    tElementCode code;
    const char* name;  // lower-case ASCII, unique, without spaces, quotes, ':', '#', '@' or ';'
};

// Every mnemonic, in ascending order of code. The digits 0..9 have none: they are written
// as digit words.
std::span<const tMnemonic> Mnemonics();
// The mnemonic of a code, or nullptr.
const char* MnemonicOf(tElementCode code);
// The code of a mnemonic, or 0 when the word is none.
tElementCode CodeOfMnemonic(QStringView name);

// The text form of a program; `AssembleProgram` reads it back exactly.
QString DisassembleProgram(const tProgram& program);
// Reads a program's text form. Raises a tError of kind Syntax whose message names the line
// and column of the first problem.
tProgram AssembleProgram(const QString& text);

}  // namespace kortie::language
