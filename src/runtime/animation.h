// Animated items as a program drives them: the statement that selects an item, deletes
// items or changes their settings, the driver's paced stepping of an animation being
// played, the queries of their settings, and drawing them among the figures. Every change
// of an item happens inside its update bracket, so the boxes it touched are redrawn and
// its trail is left on the scene layer; while the run only measures nothing changes.
#pragma once

#include "runtime/run_context.h"

namespace kortie::runtime {

// All 100 items uninitialised and nothing playing, as at the start of a run.
void ResetAnimatedItems(tRunContext& ctx);

// The statement of the animated-item element at `start`; the cursor stands after it.
void AnimatedItemStatement(tRunContext& ctx, int start);

// Whether an animation is being played; the driver then steps it instead of fetching
// statements, one step per 55 ms whatever the wizard's speed.
inline bool AnimationPlaying(const tRunContext& ctx) { return ctx.play.item >= 0; }
void StepAnimation(tRunContext& ctx);

// A setting element that the conversion element can ask about.
bool IsAnimationSetting(tElementCode code);
// After the conversion element: an optional animated-item element, a setting element and
// an optional item number; the value of that setting of the item.
tValue AnimationSettingValue(tRunContext& ctx);

// The item number a query gives, brought into 1..100; the current item when none is given.
int QueriedAnimatedItem(tRunContext& ctx);

// Draws the items whose boxes meet `dirty` into the composition buffer, in number order,
// clipped to `dirty`: outside it the buffer already shows the items above them.
void DrawAnimatedItems(tRunContext& ctx, gfx::tSurface& buffer, const QRect& dirty);

}  // namespace kortie::runtime
