// The statements a run meets most often, decoded once per position: what the statement is
// and what it works on (the drawer it assigns, the expression it evaluates and where that
// starts and ends, where its body begins, the helper it calls). A run keeps one entry per
// element beside its compacted program, which cannot change during the run. A statement is
// decoded after the long way has executed it once, from the program's elements and what
// that execution left in the run's caches; from then on it runs without being told apart
// and read again. Every decoded form does what the long way does, in the same order, with
// the same errors at the same elements; whatever it is not sure of, it hands to the long way.
#pragma once

#include "language/element_catalogue.h"
#include "language/variables.h"

#include <cstdint>

namespace kortie::runtime {

class tCompiledExpression;

struct tDecodedStatement {
    enum class tKind : uint8_t {
        Unknown,   // not decoded yet
        LongWay,   // read in full every time
        Assign,    // one plain numeric variable, an assignment operator and a number
        While,     // a while loop's head
        If,        // an if with its condition (a switch is not decoded)
        BlockEnd,  // the end of a block
        Call,      // a call of a helper named by a constant label, without baskets
    };
    tKind kind = tKind::Unknown;
    // Executions by the long way that could not be decoded from yet.
    uint8_t attempts = 0;
    // Whether the driver's quick loop may run it: 0 not told yet (its expression is not
    // compiled yet), 1 yes (it reads constants and plain drawers only), 2 never.
    uint8_t quick = 0;
    // How the quick loop runs it, told with `quick` and only when that is 1: by its decoded
    // form, or by a shorter way of the quick loop's own.
    enum class tQuickForm : uint8_t {
        Decoded,
        IntegerStore,  // Assign: an integer drawer set, increased or decreased by its value
        IntegerStep,   // the same by a whole number within 32 bits written out (`step`)
        LoopHead,      // While: a condition read whole, then a block body
        BlockEnd,
        Call,
    };
    tQuickForm quickForm = tQuickForm::Decoded;
    // Assign: the parenthesis form of the value, read as one term. While, If: the body is a
    // block.
    bool singleTerm = false;
    bool block = false;
    // Assign: the target is a drawer (not a basket).
    bool drawer = false;
    // Assign: the target's element and operator; its variable.
    language::tElementCode code = 0;
    language::tElementCode op = 0;
    language::tVariableRef ref;
    // Assign: where the value starts; While, If: the element after the condition (−1: not
    // known); Call: the element after the label.
    int32_t value = 0;
    int32_t after = -1;
    // While, If: the first element of the body, past blanks and line ends.
    int32_t body = 0;
    // Call: the helper's entry in the run's table of helper definitions.
    int32_t helper = 0;
    // Assign, While, If once told quick: the compiled steps of the value or condition, which
    // read constants and plain drawers only, and the element after it.
    const tCompiledExpression* plain = nullptr;
    int32_t plainEnd = 0;
    int32_t step = 0;
    // A loop head told quick: its trace in the run's table plus one; 0 not told yet (told
    // again at most `MaxTraceTries` times while its body is not all told), −1 none.
    int32_t trace = 0;
    uint8_t traceTries = 0;
    static constexpr int MaxTraceTries = 16;
};

// A while loop whose body is nothing but integer drawers set, increased or decreased by
// whole values (IntegerStep and IntegerStore) and calls of helpers whose bodies are nothing
// but the same, line ends between them told already: its steps in the order a pass takes
// them (the statements, and each helper's return after the helper's statements), and the
// block end after them. The quick loop runs such a loop's passes back to back.
struct tLoopTrace {
    enum class tStep : uint8_t { Statement, Call, Return };
    static constexpr int MaxSteps = 12;
    int32_t count = 0;
    int32_t blockEnd = 0;
    // Where each step's statement starts; a return's is the helper's end.
    int32_t starts[MaxSteps] = {};
    tStep steps[MaxSteps] = {};
    // A pass's statements, its head and block end included, and its returns.
    int32_t statements = 0;
    int32_t returns = 0;
};

}  // namespace kortie::runtime
