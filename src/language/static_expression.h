// Expressions whose value is known from the program alone: numbers written with digits,
// number literals, times and dates, constants, functions of those, and every operator.
// The editor's hints and `kortie-cli eval` use it; a running program reads its terms
// through the run time's readers instead. Function arguments nest at most
// MaxExpressionNesting deep, so no program can exhaust the stack.
#pragma once

#include "language/exp_tree.h"
#include "language/program.h"

namespace kortie::language {

inline constexpr int MaxExpressionNesting = 200;

struct tStaticResult {
    tValue value;     // kind 2 when the expression is malformed or failed
    bool malformed = false;
    int end = 0;      // the element index after the expression
    tRunErrors errors;
};

// Evaluates the expression that starts at element `index` (a single term in single-term
// mode). Arguments nested too deeply raise "Za dużo zagnieżdżonych bloków poleceń.".
tStaticResult EvaluateStatic(const tProgram& program, int index, bool singleTerm = false);

}  // namespace kortie::language
