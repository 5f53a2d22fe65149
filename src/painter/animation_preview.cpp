#include "painter/animation_preview.h"

#include "world/scene.h"

#include <algorithm>

namespace kortie::painter {

QPoint NewItemPlace()
{
    const QPoint field = world::tScene().FieldInFront();
    return QPoint(field.x() * world::ItemWidth, field.y() * world::ItemHeight);
}

void tAnimationPreview::Restart(const tAnimationPlan& plan, int bank, QPoint firstPlace)
{
    const tEffectiveValues v = EffectiveValues(plan);
    const auto coordinate = [&](int32_t own, int ownEmpty, int32_t other, int otherEmpty) {
        return !plan.Empty(ownEmpty) ? own : !plan.Empty(otherEmpty) ? other : 0;
    };
    // As the statement does it: a new item, then its pictures (the end phase a rotation
    // reaches), then the style, and only then the ends its selectors name.
    mItem.Reset();
    mItem.Initialise(firstPlace);
    mItem.SetPictures(world::ItemCode(bank, std::clamp(plan.firstPicture, 0, 149)),
                      world::ItemCode(bank, std::clamp(plan.lastPicture, 0, 149)));
    mItem.style = plan.style == 0 ? world::RotationStyle : world::PingPongStyle;
    mItem.repetitions = std::max(1, v.repetitions);
    mItem.SetTime(v.time);
    // A phase shown as p is the phase index p - 1.
    if (plan.Transfers(TransferStartSelector)) {
        mItem.start.position = QPoint(coordinate(plan.startX, EmptyStartX, plan.endX, EmptyEndX),
                                      coordinate(plan.startY, EmptyStartY, plan.endY, EmptyEndY));
        mItem.start.visibility = v.startVisibility;
        mItem.start.trail = v.startTrail;
        mItem.start.phase = std::max(0, v.startPhase - 1);
    }
    if (plan.Transfers(TransferEndSelector)) {
        mItem.end.position = QPoint(coordinate(plan.endX, EmptyEndX, plan.startX, EmptyStartX),
                                    coordinate(plan.endY, EmptyEndY, plan.startY, EmptyStartY));
        mItem.end.visibility = v.endVisibility;
        mItem.end.trail = v.endTrail;
        mItem.end.phase = std::max(0, v.endPhase - 1);
    }
    mBackward = plan.playBackward != 0;
    mLimit = plan.playSteps >= 0 ? plan.playSteps : mItem.steps;
    mDone = 0;
    mItem.BeginAnimation();
    if (mBackward)
        mItem.Wind(mItem.steps);
}

bool tAnimationPreview::Advance()
{
    if (Finished())
        return false;
    ++mDone;
    return mItem.Step(mBackward ? -1 : 1);
}

}  // namespace kortie::painter
