#include "runtime/transfer.h"

#include "runtime/run_codes.h"

namespace kortie::runtime {

void TransferCommand(tRunContext& ctx, tElementCode, int start)
{
    if (ctx.evaluating)
        ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
}

}  // namespace kortie::runtime
