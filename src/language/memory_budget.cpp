/*
 * Checks each request against the room left under the limit before counting it, so the sum itself
 * cannot overflow.
 */
#include "language/memory_budget.h"

#include "language/run_errors.h"

namespace kortie::language {

void tMemoryBudget::Take(int64_t bytes, tRunErrors& errors)
{
    if (bytes > mLimit - mUsed)
        RaiseRunError(errors, RunErrorOutOfMemory);
    mUsed += bytes;
}

}  // namespace kortie::language
