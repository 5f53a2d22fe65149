// The variants a few new elements offer when they are put into the program: a small
// window of icons follows the drop and the one chosen goes in after the element, or, for
// elements that only stand for their variants, in the element's place. Every other
// element offers none.
#pragma once

#include "language/program.h"

#include <vector>

namespace kortie::editor {

struct tVariants {
    std::vector<language::tElementCode> codes;  // empty for most elements
    bool replaces = false;                      // the element itself is not kept
};

// What `code` (its code bits; flags are ignored) offers.
tVariants VariantsOf(language::tElementCode code);

}  // namespace kortie::editor
