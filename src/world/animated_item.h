// Animated items: sprites that glide from a start to an end position, fade between
// visibility levels, run through a sequence of pictures and may leave a trail on the scene
// layer. One step is one 55 ms tick; an item's interpolated values always lie between its
// start and end values, and its step stays within 0..steps. Items are figures: drawing one
// never touches field codes, only a trail changes the scene layer's pixels.
#pragma once

#include "gfx/surface.h"
#include "world/draw_item.h"
#include "world/element_code.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>

namespace kortie::world {

class tSceneSurfaces;

inline constexpr int AnimatedItemCount = 100;
inline constexpr int StepMilliseconds = 55;
inline constexpr int DefaultAnimationTime = 1000;
inline constexpr int MaxLevel = 9;

// The number of 55 ms steps an animation of `milliseconds` takes: rounded, at least 1.
int StepsFromTime(int64_t milliseconds);

// A visibility or trail level brought into 0..9.
int ClampLevel(int level);

// One value interpolated linearly from `from` to `to` over `steps` steps, rounded to nearest.
class tInterpolator {
public:
    tInterpolator() = default;
    tInterpolator(int from, int to, int steps, int step = 0);

    int From() const { return mFrom; }
    int To() const { return mTo; }
    int Steps() const { return mSteps; }
    int Step() const { return mStep; }
    // The step is kept within 0..Steps().
    void SetStep(int step);

    // The value at the current step, and at any step k in 0..Steps().
    int Value() const { return ValueAt(mStep); }
    int ValueAt(int k) const;

private:
    int mFrom = 0;
    int mTo = 0;
    int mSteps = 1;
    int mStep = 0;
};

enum tPhaseStyle : int { RotationStyle = 0, PingPongStyle = 1 };

// The sequence of pictures an animation runs through: the codes from first to last, gone
// round (rotation) or back and forth (ping-pong) `repetitions` times, from a start to an
// end phase.
class tPhaseRun {
public:
    tPhaseRun(tElementCode first, tElementCode last, int style, int repetitions, int startPhase, int endPhase);

    int64_t Count() const { return mCount; }
    int64_t Cycle() const { return mCycle; }
    int64_t StartPhase() const { return mStart; }
    int64_t EndPhase() const { return mEnd; }
    // How many phases one animation shows, at least 1.
    int64_t Total() const { return mTotal; }
    // The phase index (0..Count() − 1) shown at interpolated phase p (0..Total() − 1).
    int64_t IndexAt(int64_t p) const;
    // The picture of phase index i.
    tElementCode PictureOf(int64_t index) const;
    tElementCode PictureAt(int64_t p) const { return PictureOf(IndexAt(p)); }

private:
    tElementCode mFirst;
    bool mDownwards;
    bool mPingPong;
    int64_t mCount;
    int64_t mCycle;
    int64_t mStart;
    int64_t mEnd;
    int64_t mTotal;
};

// The values an animation changes.
struct tAnimatedValues {
    QPoint position;              // top-left scene pixel
    int visibility = MaxLevel;    // 0 hidden .. 9 full
    int trail = 0;                // 0 no trail .. 9 full-strength imprint
    int phase = 0;                // index into the picture run

    bool operator==(const tAnimatedValues&) const = default;
};

// Marks a box of scene pixels as needing to be composed again.
using tDirtyMarker = std::function<void(const QRect& pixels)>;

// One animated item: its values, its picture run and the progress of its animation.
class tAnimatedItem {
public:
    tAnimatedValues current;
    tAnimatedValues previous;  // snapshot of `current` taken by the outermost BeginUpdate
    tAnimatedValues start;
    tAnimatedValues end;
    tElementCode firstPicture = ItemCode(0, 0);
    tElementCode lastPicture = ItemCode(0, 0);
    int style = RotationStyle;
    int repetitions = 1;
    int steps = 1;
    int transparency = TransparencyNone;  // −1: the run's transparent-colour override applies
    QPoint transparencyPoint{0, ItemHeight - 1};
    bool initialised = false;

    tAnimatedItem() { Reset(); }

    // Back to the uninitialised state of a deleted item.
    void Reset();
    // First use: current, start and end position `at`, full visibility, the default time.
    void Initialise(QPoint at);
    // A new picture run; the phase restarts at its beginning.
    void SetPictures(tElementCode first, tElementCode last);
    void SetTime(int64_t milliseconds) { steps = StepsFromTime(milliseconds); }
    tPhaseRun Run() const;

    // The step reached by the animation, 0..steps.
    int CurrentStep() const { return mStep < steps ? mStep : steps; }
    bool AtEnd() const { return CurrentStep() >= steps; }
    bool AtBeginning() const { return CurrentStep() <= 0; }
    // Puts the animation at step 0: the current values become the start values.
    void BeginAnimation();
    // A changed animation starts again from step 0; nothing moves until it is played.
    void Restart() { mStep = 0; }
    // Takes the values of the step reached: a play shows where it starts from.
    void ShowCurrentStep() { ApplyStep(CurrentStep()); }
    // Advances one step forward (direction > 0) or backward (direction < 0); false when the
    // animation is already at that end.
    bool Step(int direction);
    // Applies |k| steps at once, backward when k < 0, stopping at either end; returns how
    // many steps were made.
    int Wind(int k);

    // The bracket around every change. The outermost EndUpdate, when anything changed, marks
    // the old and new boxes dirty and leaves the trail imprint of the previous picture.
    void BeginUpdate();
    void EndUpdate(gfx::tSurface& layer, tBankTable& banks, tDrawSettings& settings, const tDirtyMarker& markDirty);
    void EndUpdate(tSceneSurfaces& surfaces);
    // Records a change made directly to `current` inside a bracket.
    void MarkChanged() { mChanged = true; }
    bool Changed() const { return mChanged; }

    QRect Box() const { return QRect(current.position, QSize(ItemWidth, ItemHeight)); }
    QRect PreviousBox() const { return QRect(previous.position, QSize(ItemWidth, ItemHeight)); }
    // The picture of a phase index of the current run.
    tElementCode PictureOf(int phase) const;

private:
    int mStep = 0;
    int mDepth = 0;
    bool mChanged = false;

    void ApplyStep(int step);
};

// Draws an item at its current position, phase and visibility (not drawn at visibility 0,
// when uninitialised, or when its picture's bank cannot be loaded), changing only `clip`.
// True when drawn.
bool DrawAnimatedItem(gfx::tSurface& surface, tBankTable& banks, const tAnimatedItem& item,
                      tDrawSettings& settings, const QRect& clip = NoClip);
// Draws the imprint of the item's previous picture at its previous position onto `layer`
// at the previous trail level; nothing at trail level 0. True when drawn.
bool DrawTrail(gfx::tSurface& layer, tBankTable& banks, const tAnimatedItem& item, tDrawSettings& settings);

}  // namespace kortie::world
