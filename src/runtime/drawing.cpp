#include "runtime/drawing.h"

#include "runtime/run_codes.h"

namespace kortie::runtime {

void ShapeCommand(tRunContext& ctx, tElementCode, int start)
{
    if (ctx.evaluating)
        ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
}

void GraphicsOutputCommand(tRunContext& ctx, int start)
{
    if (ctx.evaluating)
        ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
}

}  // namespace kortie::runtime
