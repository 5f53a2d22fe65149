// The animator's preview: the generated statement, without its play, is run as a program of
// its own on the headless host, so the previewed item starts from exactly what a run leaves
// it at: a new item where it first appears, with its own defaults wherever the statement
// says nothing (a setting whose transfer switch is off, an end no selector names). Then it
// is stepped one step per 55 ms by the animation code a play uses, with the description's
// play setting; a play that is not handed over is shown as a later play of the item would
// show it. A backward play starts where the run's does, at the step the settings left.
#pragma once

#include "painter/animation_plan.h"
#include "world/animated_item.h"

#include <optional>

namespace kortie::painter {

// Where a new item first appears in a new run: the field in front of the wizard of a new scene.
QPoint NewItemPlace();

// The item as the generated statement of `plan` (its play left out) leaves item 1 of a new
// run; a new item with the plan's pictures when the statement cannot run.
world::tAnimatedItem ItemAfterSettings(const tAnimationPlan& plan, int bank);

class tAnimationPreview {
public:
    // Starts again from the description (any change of a parameter restarts the preview).
    void Restart(const tAnimationPlan& plan, int bank);
    // One step of the play; false when the play setting is done or the animation is at its end.
    bool Advance();
    bool Finished() const { return mDone >= mLimit || (mBackward ? mItem.AtBeginning() : mItem.AtEnd()); }

    const world::tAnimatedItem& Item() const { return mItem; }
    // The movement from the start position, added to the picture's place in a preview box.
    QPoint Movement() const { return mItem.current.position - mItem.start.position; }
    world::tElementCode Picture() const { return mItem.PictureOf(mItem.current.phase); }
    // Whether the item leaves out its transparent colour: only when the statement makes it
    // transparent; otherwise the run's override applies, and a new run sets none.
    bool Transparent() const { return mItem.transparency != world::TransparencyNone; }

private:
    world::tAnimatedItem mItem;
    bool mBackward = false;
    int64_t mLimit = 0;
    int64_t mDone = 0;
    // The last description run, so that a repeat or an unchanged restart does not run it again.
    std::optional<std::pair<tAnimationPlan, int>> mPrepared;
    world::tAnimatedItem mPreparedItem;
};

}  // namespace kortie::painter
