// The rules of the animator's number boxes, apart from the widgets: which keys a box takes,
// what it shows for a description, how typed text and the arrows change the description.
// Every value a box stores lies in its range; an empty box keeps -1 (or, for a
// coordinate, its empty flag with the stored value left as it was).
#pragma once

#include "painter/animation_plan.h"

#include <QString>

namespace kortie::painter {

enum class tAnimBox {
    Time, Repetitions, PlaySteps,
    StartVisibility, StartTrail, StartPhase, StartX, StartY,
    EndVisibility, EndTrail, EndPhase, EndX, EndY,
};

bool IsCoordinateBox(tAnimBox box);
// Whether `key` may be typed at `position` of a box's text: digits anywhere, "-" only first
// and only in the coordinate and play-steps boxes.
bool BoxAcceptsKey(tAnimBox box, QChar key, int position);
// The text a box shows: empty for an empty value, coordinates in their units, play steps
// with a leading "-" when backward ("-" alone for all steps backward).
QString BoxText(const tAnimationPlan& plan, tAnimBox box);
// Takes a box's text into the description (Enter or leaving the box). Numbers are read in
// 64 bits and clamped; text that is no number empties the box.
void TypeIntoBox(tAnimationPlan& plan, tAnimBox box, const QString& text);
// The arrows: the value rounded down to a multiple of the step (100 for the time, else 1),
// plus or minus the step; an empty box starts from the default shown.
void StepBox(tAnimationPlan& plan, tAnimBox box, int direction);
// The current frame moved by `delta` pictures, wrapping round the run (0-based, -1 none).
int WrapFrame(int frame, int delta, int count);

}  // namespace kortie::painter
