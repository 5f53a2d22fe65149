/*
 * Builds the animator's preview item by running the plan's statement, with its play switched off,
 * as a small program on a headless host. When the statement does not compile or the run ends other
 * than normally, it falls back to a plain new item with the plan's clamped pictures. Restart keeps
 * that item cached per plan and bank, so an unchanged restart skips the run. It then copies the
 * item and sets the direction and the step limit, and Advance steps that copy until Finished
 * reports true.
 */
#include "painter/animation_preview.h"

#include "language/program.h"
#include "runtime/headless_host.h"
#include "runtime/run_engine.h"
#include "world/bank_table.h"
#include "world/scene.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

namespace kortie::painter {

QPoint NewItemPlace()
{
    const QPoint field = world::tScene().FieldInFront();
    return QPoint(field.x() * world::ItemWidth, field.y() * world::ItemHeight);
}

world::tAnimatedItem ItemAfterSettings(const tAnimationPlan& plan, int bank)
{
    // The play switch is turned off on a copy of the plan, so the run only applies the settings
    // and leaves the item where a play would start from.
    tAnimationPlan settings = plan;
    settings.SetTransfer(TransferPlay, false);
    language::tProgram program;
    if (program.SetElements(AnimationElements(settings, bank, true))) {
        // No loader: the statement only names pictures, nothing has to be drawn or read.
        world::tBankTable banks(world::tBankTable::RunTimeLastBank);
        // The host gets a fixed start time rather than the current one, so each preview run begins
        // from the same clock.
        runtime::tHeadlessHost host(1, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
        runtime::tRunEngine engine(host, program, banks, {});
        host.SetEngine(&engine);
        // The run is bounded by 60 * 1000 so that a statement which never ends cannot hold up the
        // preview; any outcome other than Normal falls through to the default item below.
        host.Run(engine, 60 * 1000);
        if (engine.Outcome().status == runtime::tRunStatus::Normal)
            return engine.Context().animated[0];
    }
    world::tAnimatedItem item;
    item.Initialise(NewItemPlace());
    // Picture numbers are clamped to 0..149, so a plan out of range still names pictures of the
    // bank; for example a lastPicture of 200 becomes 149.
    item.SetPictures(world::ItemCode(bank, std::clamp(plan.firstPicture, 0, 149)),
                     world::ItemCode(bank, std::clamp(plan.lastPicture, 0, 149)));
    return item;
}

void tAnimationPreview::Restart(const tAnimationPlan& plan, int bank)
{
    // The run happens only when there is no cached result or the plan or bank differs from the
    // cached one.
    if (!mPrepared || mPrepared->first != plan || mPrepared->second != bank) {
        mPreparedItem = ItemAfterSettings(plan, bank);
        mPrepared.emplace(plan, bank);
    }
    // The cached item is copied, so the steps Advance takes never change what the next Restart
    // starts from.
    mItem = mPreparedItem;
    mBackward = plan.playBackward != 0;
    // A negative playSteps means no step limit; for example -1 becomes the largest int64, and only
    // the animation's own end stops the play.
    mLimit = plan.playSteps >= 0 ? plan.playSteps : std::numeric_limits<int64_t>::max();
    mDone = 0;
    // A play shows where it starts from; a play of no steps is no play and shows nothing new.
    if (mLimit != 0)
        mItem.ShowCurrentStep();
}

// Each call counts one step before stepping, so mDone reaches mLimit after exactly playSteps
// successful calls.
bool tAnimationPreview::Advance()
{
    if (Finished())
        return false;
    ++mDone;
    return mItem.Step(mBackward ? -1 : 1);
}

}  // namespace kortie::painter
