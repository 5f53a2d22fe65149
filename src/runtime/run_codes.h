// The element codes that the run time reads by name, all of them from the element catalogue,
// and the string-table numbers of the run time's own texts.
#pragma once

#include "base/text_ids.h"
#include "language/element_codes.h"

namespace kortie::runtime {

using language::tElementCode;

// Every name of the element catalogue (CmdStep, OpAssign, ElLineEnd...) is a name of the run
// time too.
using namespace language::codes;

}  // namespace kortie::runtime
