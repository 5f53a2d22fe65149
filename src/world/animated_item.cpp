// Animated items: interpolation, picture runs, stepping and drawing. All interpolation
// arithmetic is 64-bit so that any pair of 32-bit values and any step count is exact.
#include "world/animated_item.h"

#include "world/scene_surfaces.h"

#include <algorithm>
#include <limits>

namespace kortie::world {

// Adding 27 before dividing by 55 rounds to the nearest step: 1000 ms gives 1027 / 55 = 18, and 83
// ms gives 2 while 82 ms gives 1. The min keeps the addition from overflowing. The clamp makes
// very short times, such as 20 ms (47 / 55 = 0), one step and keeps huge times within int.
int StepsFromTime(int64_t milliseconds)
{
    if (milliseconds <= 0)
        return 1;
    const int64_t steps = (std::min<int64_t>(milliseconds, std::numeric_limits<int64_t>::max() - 27) + 27) /
                          StepMilliseconds;
    return int(std::clamp<int64_t>(steps, 1, std::numeric_limits<int>::max()));
}

int ClampLevel(int level)
{
    return std::clamp(level, 0, MaxLevel);
}

// Steps is forced to at least 1, so ValueAt never divides by zero.
tInterpolator::tInterpolator(int from, int to, int steps, int step)
    : mFrom(from), mTo(to), mSteps(std::max(1, steps))
{
    SetStep(step);
}

void tInterpolator::SetStep(int step)
{
    mStep = std::clamp(step, 0, mSteps);
}

// Adding n / 2 rounds the distance covered to the nearest whole. For example, 0 to 10 over 3 steps
// gives 3 at step 1 ((10 + 1) / 3) and 7 at step 2. The descending branch mirrors this, so 10 to 0
// gives 7 and then 3.
int tInterpolator::ValueAt(int k) const
{
    const int64_t n = mSteps;
    const int64_t step = std::clamp<int64_t>(k, 0, n);
    const int64_t from = mFrom, to = mTo;
    // (n − 1) × (2³² − 1) + n div 2 stays below 2⁶³.
    if (to >= from)
        return int(from + (step * (to - from) + n / 2) / n);
    return int(from - (step * (from - to) + n / 2) / n);
}

tPhaseRun::tPhaseRun(tElementCode first, tElementCode last, int style, int repetitions, int startPhase,
                     int endPhase)
    : mFirst(first), mDownwards(last < first), mPingPong(style != RotationStyle)
{
    // The count includes both ends and is computed in 64 bits, so any two codes subtract without
    // overflow.
    mCount = (mDownwards ? int64_t(first) - last : int64_t(last) - first) + 1;
    // A ping-pong cycle does not repeat its end pictures. Four pictures give a cycle of 6 (0 1 2 3
    // 2 1), and a single picture gives a cycle of 1.
    mCycle = (mPingPong && mCount >= 2) ? 2 * mCount - 2 : mCount;
    mStart = std::clamp<int64_t>(startPhase, 0, mCycle - 1);
    mEnd = std::clamp<int64_t>(endPhase, 0, mCycle - 1);
    const int64_t rounds = std::max(1, repetitions);
    // For example, rotation over 4 pictures, start 0, end 3 and one repetition gives 4 + 3 + 1 =
    // 8. Because (3 + 1) % 4 equals start, a cycle is removed, leaving 4. A ping-pong run over 4
    // pictures from 0 to 0 gives 7: 0 1 2 3 2 1 0.
    mTotal = mCycle * rounds + (mEnd - mStart) + 1;
    if (mEnd < mStart)
        mTotal += mCycle;
    if (!mPingPong && (mEnd + 1) % mCycle == mStart)
        mTotal -= mCycle;
}

int64_t tPhaseRun::IndexAt(int64_t p) const
{
    // Negative p counts as 0. In a ping-pong run the second half folds back: with a count of 4 and
    // a cycle of 6, i = 4 becomes 2 and i = 5 becomes 1.
    int64_t i = (mStart + std::max<int64_t>(p, 0)) % mCycle;
    if (mPingPong && i >= mCount)
        i = mCycle - i;
    return i;
}

tElementCode tPhaseRun::PictureOf(int64_t index) const
{
    // Out-of-run indices are clamped to the first or last picture.
    const int64_t i = std::clamp<int64_t>(index, 0, mCount - 1);
    return tElementCode(mDownwards ? mFirst - i : mFirst + i);
}

void tAnimatedItem::Reset()
{
    current = previous = start = end = tAnimatedValues{};
    firstPicture = lastPicture = ItemCode(0, 0);
    style = RotationStyle;
    repetitions = 1;
    SetTime(DefaultAnimationTime);
    transparency = TransparencyNone;
    transparencyPoint = QPoint(0, ItemHeight - 1);
    initialised = false;
    mStep = 0;
    mDepth = 0;
    mChanged = false;
}

void tAnimatedItem::Initialise(QPoint at)
{
    current.position = start.position = end.position = at;
    current.visibility = start.visibility = end.visibility = MaxLevel;
    SetTime(DefaultAnimationTime);
    initialised = true;
}

void tAnimatedItem::SetPictures(tElementCode first, tElementCode last)
{
    firstPicture = first;
    lastPicture = last;
    const tPhaseRun run = Run();
    current.phase = start.phase = 0;
    // A rotation ends on its last picture, so its total is exactly cycle × repetitions. A
    // ping-pong run ends back on picture 0.
    end.phase = style == RotationStyle ? int(run.Count() - 1) : 0;
}

tPhaseRun tAnimatedItem::Run() const
{
    return tPhaseRun(firstPicture, lastPicture, style, repetitions, start.phase, end.phase);
}

tElementCode tAnimatedItem::PictureOf(int phase) const
{
    return Run().PictureOf(phase);
}

void tAnimatedItem::BeginAnimation()
{
    ApplyStep(0);
}

bool tAnimatedItem::Step(int direction)
{
    if (direction == 0)
        return false;
    const int from = CurrentStep();
    const int to = direction > 0 ? from + 1 : from - 1;
    // Moving past step 0 or past steps does nothing and reports false.
    if (to < 0 || to > steps)
        return false;
    ApplyStep(to);
    return true;
}

int tAnimatedItem::Wind(int k)
{
    const int from = CurrentStep();
    // The 64-bit sum lets any k be applied without overflow.
    const int64_t target = std::clamp<int64_t>(int64_t(from) + k, 0, steps);
    ApplyStep(int(target));
    return int(target > from ? target - from : from - target);
}

void tAnimatedItem::ApplyStep(int step)
{
    // Each value is interpolated at mStep out of n steps. The phase is interpolated over 0 ..
    // Total − 1 and then folded by IndexAt. For example, 4 rotating pictures over 18 steps at step
    // 9 give (27 + 9) / 18 = 2, so picture index 2.
    mStep = std::clamp(step, 0, std::max(1, steps));
    const int n = std::max(1, steps);
    const tPhaseRun run = Run();
    // The phase is capped to int because the interpolator takes int.
    const int lastPhase = int(std::min<int64_t>(run.Total() - 1, std::numeric_limits<int>::max()));
    tAnimatedValues next;
    next.position = QPoint(tInterpolator(start.position.x(), end.position.x(), n, mStep).Value(),
                           tInterpolator(start.position.y(), end.position.y(), n, mStep).Value());
    next.visibility = ClampLevel(tInterpolator(start.visibility, end.visibility, n, mStep).Value());
    next.trail = ClampLevel(tInterpolator(start.trail, end.trail, n, mStep).Value());
    next.phase = int(run.IndexAt(tInterpolator(0, lastPhase, n, mStep).Value()));
    // The change flag is set only when a value actually differs, so EndUpdate marks nothing for a
    // step that moves nothing.
    if (next != current) {
        current = next;
        mChanged = true;
    }
}

void tAnimatedItem::BeginUpdate()
{
    // In nested brackets only the outermost takes the snapshot and clears the flag.
    if (mDepth++ == 0) {
        previous = current;
        mChanged = false;
    }
}

void tAnimatedItem::EndUpdate(gfx::tSurface& layer, tBankTable& banks, tDrawSettings& settings,
                              const tDirtyMarker& markDirty)
{
    // An unbalanced EndUpdate at depth 0, an inner EndUpdate, or a bracket with no change does
    // nothing.
    if (mDepth == 0 || --mDepth > 0 || !mChanged)
        return;
    mChanged = false;
    if (current.visibility > 0)
        markDirty(Box());
    if (previous.visibility > 0)
        markDirty(PreviousBox());
    // The trail imprints the previous picture onto the layer, whose pixels then changed, so the
    // old box is marked again.
    if (previous.trail > 0 && DrawTrail(layer, banks, *this, settings))
        markDirty(PreviousBox());
}

void tAnimatedItem::EndUpdate(tSceneSurfaces& surfaces)
{
    EndUpdate(surfaces.Layer(), surfaces.Banks(), surfaces.Settings(),
              [&surfaces](const QRect& box) { surfaces.MarkDirtyRect(box); });
}

namespace {

// Draws picture `code` at `at` with a visibility level, unless its bank cannot be loaded.
bool DrawPicture(gfx::tSurface& surface, tBankTable& banks, const tAnimatedItem& item, tElementCode code,
                 QPoint at, int level, tDrawSettings& settings, const QRect& clip = NoClip)
{
    const int bank = BankOf(code);
    const int index = IndexOf(code);
    if (level <= 0 || bank < 0 || index < 0 || index >= ItemsPerBank || !banks.BankAvailable(bank))
        return false;
    // An item with no transparency of its own takes the settings' override.
    const int transparency = item.transparency == TransparencyNone ? settings.transparencyOverride : item.transparency;
    // DrawItem reads the level from settings.visibility and resets it to full visibility.
    settings.visibility = level;
    DrawItem(surface, nullptr, banks, {at.x(), at.y(), bank, index, transparency, item.transparencyPoint, DefaultDrawMode, clip},
             settings);
    return true;
}

}  // namespace

bool DrawAnimatedItem(gfx::tSurface& surface, tBankTable& banks, const tAnimatedItem& item,
                      tDrawSettings& settings, const QRect& clip)
{
    if (!item.initialised)
        return false;
    return DrawPicture(surface, banks, item, item.PictureOf(item.current.phase), item.current.position,
                       item.current.visibility, settings, clip);
}

bool DrawTrail(gfx::tSurface& layer, tBankTable& banks, const tAnimatedItem& item, tDrawSettings& settings)
{
    if (!item.initialised)
        return false;
    return DrawPicture(layer, banks, item, item.PictureOf(item.previous.phase), item.previous.position,
                       item.previous.trail, settings);
}

}  // namespace kortie::world
