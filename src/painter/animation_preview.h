// The animator's preview: one animated item set up as the generated statement sets up a new
// item, and stepped by the same interpolation the run time uses, one step per 55 ms. The
// statement names an end only through its selector: an end it does not name keeps the new
// item's values (where it first appears, full visibility, no trail, the run's first or last
// picture), so the preview shows that end too and plays what the run plays. It keeps the
// description's play setting (how many steps, which direction) and says when the play is
// over; a backward play starts from the animation's end so that it has somewhere to go.
#pragma once

#include "painter/animation_plan.h"
#include "world/animated_item.h"

namespace kortie::painter {

// Where a new item first appears in a new run: the field in front of the wizard of a new scene.
QPoint NewItemPlace();

class tAnimationPreview {
public:
    // Starts again from the description (any change of a parameter restarts the preview);
    // `firstPlace` is where the item appears before the statement's settings.
    void Restart(const tAnimationPlan& plan, int bank, QPoint firstPlace = NewItemPlace());
    // One step of the play; false when the play setting is done or the animation is at its end.
    bool Advance();
    bool Finished() const { return mDone >= mLimit || (mBackward ? mItem.AtBeginning() : mItem.AtEnd()); }

    const world::tAnimatedItem& Item() const { return mItem; }
    // The movement from the start position, added to the picture's place in a preview box.
    QPoint Movement() const { return mItem.current.position - mItem.start.position; }
    world::tElementCode Picture() const { return mItem.PictureOf(mItem.current.phase); }

private:
    world::tAnimatedItem mItem;
    bool mBackward = false;
    int mLimit = 0;
    int mDone = 0;
};

}  // namespace kortie::painter
