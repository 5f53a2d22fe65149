#include "runtime/text_output.h"

#include "runtime/readers.h"
#include "runtime/run_codes.h"

namespace kortie::runtime {

void OutputCursorCommand(tRunContext& ctx, int start)
{
    if (ctx.evaluating)
        ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
}

void TextOutputStatement(tRunContext& ctx, int start)
{
    ReadString(ctx);
    if (ctx.pos == start)
        ++ctx.pos;
    if (ctx.evaluating)
        ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
}

}  // namespace kortie::runtime
