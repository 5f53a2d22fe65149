// Copies of whole pictures between the screen, scene files, item banks and picture files:
// fields between scene-like operands, pixels otherwise, opaque, transparent or stretched;
// and the single operand shown on the screen.
#pragma once

#include "runtime/run_context.h"

namespace kortie::runtime {

// A transfer statement whose first operand element is `command` (already stepped over;
// `start` is its index). While measuring it only reads the operands.
void TransferCommand(tRunContext& ctx, tElementCode command, int start);

}  // namespace kortie::runtime
