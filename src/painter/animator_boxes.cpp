/*
 * Maps each animator number box to the plan field it edits, and applies typed text and arrow steps
 * to that field. The four coordinate boxes go through tCoordinate, which bundles a pointer to the
 * stored pixel value, its in-fields flag, its empty-flag index and its axis, so one code path
 * serves all of them. The other boxes reach a single int32 field through ValueOf, where a negative
 * value means the box is empty. Typed text is read by ParseNumber and then clamped per box, by
 * Clamp or by the coordinate clamp.
 */
#include "painter/animator_boxes.h"

#include <algorithm>

namespace kortie::painter {

namespace {

// Its pointers point into the plan handed to CoordinateOf and stay valid only as long as that plan
// does.
struct tCoordinate {
    int32_t* pixels;
    uint8_t* inFields;
    int empty;
    bool isX;
};

tCoordinate CoordinateOf(tAnimationPlan& s, tAnimBox box)
{
    switch (box) {
    case tAnimBox::StartX: return {&s.startX, &s.startXInFields, EmptyStartX, true};
    case tAnimBox::StartY: return {&s.startY, &s.startYInFields, EmptyStartY, false};
    case tAnimBox::EndX: return {&s.endX, &s.endXInFields, EmptyEndX, true};
    // The default branch serves EndY, so this must only be called for coordinate boxes.
    default: return {&s.endY, &s.endYInFields, EmptyEndY, false};
    }
}

int32_t* ValueOf(tAnimationPlan& s, tAnimBox box)
{
    switch (box) {
    case tAnimBox::Time: return &s.time;
    case tAnimBox::Repetitions: return &s.repetitions;
    case tAnimBox::PlaySteps: return &s.playSteps;
    case tAnimBox::StartVisibility: return &s.startVisibility;
    case tAnimBox::StartTrail: return &s.startTrail;
    case tAnimBox::StartPhase: return &s.startPhase;
    case tAnimBox::EndVisibility: return &s.endVisibility;
    case tAnimBox::EndTrail: return &s.endTrail;
    case tAnimBox::EndPhase: return &s.endPhase;
    // Coordinate boxes give nullptr here; the callers dereference the result only after
    // IsCoordinateBox has ruled them out.
    default: return nullptr;
    }
}

// PlaySteps falls into the default branch together with the two phase boxes, so it gets the phase
// range.
int64_t Clamp(tAnimBox box, int64_t v)
{
    switch (box) {
    case tAnimBox::Time:
    case tAnimBox::Repetitions: return ClampTime(v);
    case tAnimBox::StartVisibility:
    case tAnimBox::StartTrail:
    case tAnimBox::EndVisibility:
    case tAnimBox::EndTrail: return ClampLevel(v);
    default: return ClampPhase(v);
    }
}

// These are the values an arrow press puts into an empty box, before any step is applied.
int DefaultShown(tAnimBox box)
{
    switch (box) {
    case tAnimBox::Time: return 1000;
    case tAnimBox::Repetitions:
    case tAnimBox::PlaySteps: return 1;
    case tAnimBox::StartVisibility:
    case tAnimBox::EndVisibility: return 9;
    default: return 0;
    }
}

// Digits after an optional "-", read in 64 bits (saturating); nothing when not a number.
std::optional<int64_t> ParseNumber(const QString& text, bool* negative)
{
    QString t = text.trimmed();
    *negative = t.startsWith(QLatin1Char('-'));
    if (*negative)
        t.remove(0, 1);
    if (t.isEmpty())
        return std::nullopt;
    int64_t v = 0;
    for (QChar c : t) {
        // QChar::isDigit also accepts digits from other scripts, so the check for code 127 or
        // above keeps only ASCII 0 to 9.
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        // The value saturates at 2^40, so v * 10 can never overflow int64; for example a string of
        // twenty nines reads as 2^40, and the box's clamp then brings it into range.
        v = std::min<int64_t>(v * 10 + (c.unicode() - '0'), int64_t(1) << 40);
    }
    return v;
}

}  // namespace

bool IsCoordinateBox(tAnimBox box)
{
    return box == tAnimBox::StartX || box == tAnimBox::StartY || box == tAnimBox::EndX || box == tAnimBox::EndY;
}

bool BoxAcceptsKey(tAnimBox box, QChar key, int position)
{
    if (key.unicode() >= '0' && key.unicode() <= '9')
        return true;
    return key == QLatin1Char('-') && position == 0 && (IsCoordinateBox(box) || box == tAnimBox::PlaySteps);
}

QString BoxText(const tAnimationPlan& plan, tAnimBox box)
{
    // The plan is copied because CoordinateOf and ValueOf take a non-const plan.
    tAnimationPlan s = plan;
    if (IsCoordinateBox(box)) {
        const tCoordinate c = CoordinateOf(s, box);
        return s.Empty(c.empty) ? QString() : QString::number(ShownCoordinate(*c.pixels, *c.inFields != 0, c.isX));
    }
    const int32_t v = *ValueOf(s, box);
    // A backward play shows a leading "-": five steps show "-5", and a negative stored value,
    // meaning all steps, shows "-" alone.
    if (box == tAnimBox::PlaySteps && s.playBackward)
        return v < 0 ? QStringLiteral("-") : QStringLiteral("-") + QString::number(v);
    return v < 0 ? QString() : QString::number(v);
}

void TypeIntoBox(tAnimationPlan& s, tAnimBox box, const QString& text)
{
    bool negative = false;
    const std::optional<int64_t> n = ParseNumber(text, &negative);
    if (IsCoordinateBox(box)) {
        const tCoordinate c = CoordinateOf(s, box);
        if (!n) {
            s.SetEmpty(c.empty, true);
            return;
        }
        *c.pixels = ClampCoordinate(negative ? -*n : *n, *c.inFields != 0, c.isX);
        s.SetEmpty(c.empty, false);
        return;
    }
    if (box == tAnimBox::PlaySteps) {
        // A lone "-" reads as no number and is stored as backward with all steps (-1). "-7" gives
        // backward with 7 steps, while "abc" gives forward with all steps.
        const bool lone = text.trimmed() == QLatin1String("-");
        s.playBackward = (n && negative) || lone;
        s.playSteps = n ? ClampPhase(*n) : -1;
        return;
    }
    *ValueOf(s, box) = n && !negative ? int32_t(Clamp(box, *n)) : -1;
}

void StepBox(tAnimationPlan& s, tAnimBox box, int direction)
{
    // The time box moves in hundreds; every other box moves in ones.
    const int step = box == tAnimBox::Time ? 100 : 1;
    if (IsCoordinateBox(box)) {
        const tCoordinate c = CoordinateOf(s, box);
        const bool fields = *c.inFields != 0;
        // An empty coordinate counts as 0 shown, so the first arrow press gives 1 or -1 and marks
        // the box as filled.
        int64_t shown = s.Empty(c.empty) ? 0 : ShownCoordinate(*c.pixels, fields, c.isX);
        shown += direction > 0 ? 1 : -1;
        *c.pixels = ClampCoordinate(shown, fields, c.isX);
        s.SetEmpty(c.empty, false);
        return;
    }
    int32_t* value = ValueOf(s, box);
    // An empty box only takes its default and is not stepped. A filled one is rounded down and
    // then stepped: a time of 1250 goes to 1300 upward and to 1100 downward.
    int64_t v = *value < 0 ? DefaultShown(box) : *value;
    if (*value >= 0) {
        v -= v % step;
        v += direction > 0 ? step : -step;
    }
    *value = int32_t(Clamp(box, v));
}

int WrapFrame(int frame, int delta, int count)
{
    if (count <= 0)
        return -1;
    // With no current frame (a negative one), the result is frame 0 whatever the delta.
    const int f = frame < 0 ? 0 : frame + delta;
    // Only one step past either end wraps: with count 5, frame 4 plus 1 gives 0, and frame 0 minus
    // 1 gives 4.
    return f < 0 ? count - 1 : f >= count ? 0 : f;
}

}  // namespace kortie::painter
