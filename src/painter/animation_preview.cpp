#include "painter/animation_preview.h"

#include <algorithm>

namespace kortie::painter {

void tAnimationPreview::Restart(const tAnimationPlan& plan, int bank)
{
    const tEffectiveValues v = EffectiveValues(plan);
    const auto coordinate = [&](int32_t own, int ownEmpty, int32_t other, int otherEmpty) {
        return !plan.Empty(ownEmpty) ? own : !plan.Empty(otherEmpty) ? other : 0;
    };
    const QPoint start(coordinate(plan.startX, EmptyStartX, plan.endX, EmptyEndX),
                       coordinate(plan.startY, EmptyStartY, plan.endY, EmptyEndY));
    const QPoint end(coordinate(plan.endX, EmptyEndX, plan.startX, EmptyStartX),
                     coordinate(plan.endY, EmptyEndY, plan.startY, EmptyStartY));
    mItem.Reset();
    mItem.Initialise(start);
    mItem.style = plan.style == 0 ? world::RotationStyle : world::PingPongStyle;
    mItem.repetitions = std::max(1, v.repetitions);
    mItem.SetPictures(world::ItemCode(bank, std::clamp(plan.firstPicture, 0, 149)),
                      world::ItemCode(bank, std::clamp(plan.lastPicture, 0, 149)));
    mItem.SetTime(v.time);
    mItem.start.position = start;
    mItem.end.position = end;
    mItem.start.visibility = v.startVisibility;
    mItem.end.visibility = v.endVisibility;
    mItem.start.trail = v.startTrail;
    mItem.end.trail = v.endTrail;
    // A phase shown as p is the phase index p - 1.
    mItem.start.phase = std::max(0, v.startPhase - 1);
    mItem.end.phase = std::max(0, v.endPhase - 1);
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
