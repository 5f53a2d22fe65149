/*
 * Maps an element's code bits to the variant codes that a small picker offers after the element is
 * dropped, and says whether the chosen variant takes the element's place; any other code gets an
 * empty list.
 */
#include "editor/element_variants.h"

namespace kortie::editor {

using namespace language::codes;

tVariants VariantsOf(language::tElementCode code)
{
    // Flags are stripped first, so a flagged element offers the same variants as its plain code.
    switch (language::CodeBits(code)) {
    case CmdObjectFieldX:
    case CmdObjectFieldY:
    case CmdObjectPixelX:
    case CmdObjectPixelY:
        return {{CmdWizard, CmdDirection, CmdCursor, CmdAnimated, MouseLeft, MouseMiddle, MouseRight, MouseAny, MouseNone,
                 CmdArea, CmdPointer},
                false};
    case FnInverse: return {{FnLogarithm, FnPower, FnSine, FnCosine, FnTangent}, false};
    case ElBitOpChoice:
        return {{OpBitAnd, OpBitOr, OpBitXor, OpBitNot, OpShiftLeft, OpShiftRight, OpShiftRightLogical}, true};
    case ElMouseChoice: return {{MouseLeft, MouseMiddle, MouseRight, MouseAny, MouseNone, CmdPointer}, true};
    case ElWhileChoice: return {{CmdWhile, CmdDoWhile}, true};
    default: return {};
    }
}

}  // namespace kortie::editor
