/*
 * Gives each of the three run stacks its depth limit and overflow message. Only the switch stack
 * carries a run error code.
 */
#include "language/run_stacks.h"

#include "base/error.h"
#include "language/run_errors.h"

namespace kortie::language {

template <typename tFrame>
void tRunStack<tFrame>::RaiseFull(tRunErrors& errors) const
{
    // A stack built without a code (−1) leaves errors.code untouched and throws only its text.
    if (mRunErrorCode >= 0)
        errors.code = uint8_t(mRunErrorCode);
    throw tError(tErrorKind::Program, mTextNo);
}

template class tRunStack<tBlockFrame>;
template class tRunStack<tHelperFrame>;
template class tRunStack<tSwitchLevel>;

tRunStacks::tRunStacks()
    : blocks(MaxOpenBlocks, TextTooManyBlocks), helpers(MaxHelperCalls, TextTooManyHelpers),
      switches(MaxNestedSwitches, TextTooManyBlocks, RunErrorNestedSwitch)
{
}

}  // namespace kortie::language
