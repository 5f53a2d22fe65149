// Helpers are found by their labels: the element after a helper definition marker names
// the helper with an integer, a real, a string or an item. A call finds the first
// definition, outside comments, whose label equals the call's label; before a run every
// label must be unique and there may be at most 2500 helpers.
#pragma once

#include "language/program.h"
#include "language/run_errors.h"

#include <optional>

namespace kortie::language {

inline constexpr int MaxHelpers = 2500;


struct tHelperLabel {
    enum class tKind { Integer, Real, String, Item } kind = tKind::Integer;
    double number = 0;
    QByteArray text;
    tElementCode item = 0;
};

// Reads the label that starts at `index`: an integer or real literal or constant, a number
// of digit elements (real with a decimal point or an exponent), a string literal or
// constant, or an item; any other element counts as the integer 0. Raises a syntax error
// ("Błędne wyrażenie.") when a number cannot be read.
tHelperLabel ReadHelperLabel(const tProgram& program, int index);
// Whether a definition's label answers a call's label: integers match integer or real
// calls by their truncated values, reals by value, items by code, strings by text.
bool LabelMatches(const tHelperLabel& definition, const tHelperLabel& call);

// The index of the definition marker of the first helper that answers `call`, or −1.
int FindHelper(const tProgram& program, const tHelperLabel& call);
// The indices of all definition markers outside comments, in program order.
std::vector<int> HelperDefinitions(const tProgram& program);

struct tHelperCheck {
    bool ok = true;
    int position = -1;  // the label of the first repeated helper
    int textNo = 0;     // TextHelperTwice or TextTooManyHelpers
};
tHelperCheck CheckHelperLabels(const tProgram& program);

}  // namespace kortie::language
