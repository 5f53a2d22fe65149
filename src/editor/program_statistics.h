// The numbers a teacher asks about a program, from one look at it: how big it is, how
// it is divided into helpers, how much of it is explained by comments, how deep its
// blocks go and which named constants and variables it has. Helpers and their calls are
// the helpers window's own count, statements the statement describer's.
#pragma once

#include "language/program.h"

#include <array>

namespace kortie::editor {

struct tSymbolCount {
    int named = 0;  // entries of the bank with a name
    int used = 0;   // of those, how many the program's elements name
};

struct tProgramStatistics {
    int elements = 0;
    int statements = 0;
    int lines = 0;
    int helpers = 0;
    int calls = 0;     // calls that reach a helper of the program
    int comments = 0;  // line comments, outermost block comments and text comments
    int largestDepth = 0;  // nesting of block marks, outside comments
    std::array<tSymbolCount, language::LastSymbolBank - language::FirstSymbolBank + 1> symbols{};  // banks 201..210
};

tProgramStatistics ProgramStatistics(const language::tProgram& program);

}  // namespace kortie::editor
