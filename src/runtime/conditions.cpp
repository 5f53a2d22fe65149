// The condition reader. Every query element is decided here with the arguments it takes;
// the cursor always ends after them, whatever the values, so that measuring a condition
// (with `evaluating` cleared) moves the cursor exactly as deciding it does. Range errors
// are therefore noted while the arguments are read and reported only at the end. Until
// the run keeps an input queue, no event is current and no key or button is held.
#include "runtime/conditions.h"

#include "language/condition.h"
#include "language/run_errors.h"
#include "language/string_ops.h"
#include "runtime/file_terms.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <cmath>
#include <functional>
#include <limits>

namespace kortie::runtime {

using namespace language;

namespace {

constexpr int AreaCount = 200;
constexpr int AnimatedItems = world::AnimatedItemCount;
constexpr int KeyAnyMouseButton = 79;
constexpr int KeyNoMouseButton = 80;

tValue Truth(bool b)
{
    return tValue::Integer(b ? 1 : 0);
}

tValue Failure(tRunContext& ctx, int code)
{
    ctx.errors.code = uint8_t(code);
    return tValue::Error();
}

// Reads the collision target at the cursor and decides `test` on it: false while only
// measuring, run error code 7 for an animated item number out of range.
template <typename tTest>
tValue DecideTarget(tRunContext& ctx, tTest test)
{
    const tCollisionTarget target = ReadCollisionTarget(ctx);
    if (!ctx.evaluating)
        return Truth(false);
    if (target.failed)
        return Failure(ctx, RunErrorAnimatedItem);
    return Truth(test(target));
}

// ---- input, as far as the run keeps it ----

// The key number (1..80) of the current key or mouse button event, 0 when there is none.
int CurrentEventKey(const tRunContext& ctx)
{
    const int code = ctx.events.KeyCode();
    return code != 0 ? KeyNumberOfCode(code) : 0;
}

// The character that the current event brought, if any.
std::optional<uint8_t> CurrentEventCharacter(const tRunContext& ctx)
{
    if (ctx.events.Current().kind == EventCharacter || ctx.events.CharRead())
        return uint8_t(ctx.events.CurrentChar());
    return std::nullopt;
}

// Whether the key with this key number (mouse buttons 76..78, 79 any, 80 none) is held.
bool KeyHeld(const tRunContext& ctx, int keyNumber)
{
    const bool anyButton = ctx.keyDown.test(1) || ctx.keyDown.test(2) || ctx.keyDown.test(4);
    if (keyNumber == KeyAnyMouseButton)
        return anyButton;
    if (keyNumber == KeyNoMouseButton)
        return !anyButton;
    const int code = KeyCodeOfNumber(keyNumber);
    return code > 0 && ctx.keyDown.test(size_t(code));
}

bool AnyKeyHeld(const tRunContext& ctx)
{
    return ctx.keysHeld > 0;
}

// The key in position n (1..256) of the key table.
bool KeyTableEntryHeld(const tRunContext& ctx, int64_t n)
{
    const int code = KeyCodeOfNumber(int(n));
    return code > 0 && ctx.keyDown.test(size_t(code));
}

bool ScanCodeHeld(const tRunContext& ctx, int scanCode)
{
    return scanCode >= 0 && scanCode < 512 && ctx.scanDown.test(size_t(scanCode));
}

bool IsToggleKey(int keyNumber)
{
    return keyNumber >= 27 && keyNumber <= 29;  // Num Lock, Scroll Lock, Caps Lock
}

bool ToggleOn(const tRunContext& ctx, int keyNumber)
{
    const int code = KeyCodeOfNumber(keyNumber);
    return code > 0 && code < 256 && ctx.toggledOn.test(size_t(code));
}

// The key number of a key element, or of a mouse element 200102..200106.
int KeyNumberOf(tElementCode code)
{
    switch (code) {
    case MouseLeft: return 76;
    case MouseMiddle: return 77;
    case MouseRight: return 78;
    case MouseAny: return KeyAnyMouseButton;
    case MouseNone: return KeyNoMouseButton;
    default: return code % 1000;
    }
}

bool IsKeyElement(tElementCode code)
{
    return code > 0 && world::BankOf(code) == KeyBank;
}

bool IsButtonElement(tElementCode code)
{
    return code >= MouseLeft && code <= MouseNone;
}

// Whether the current event is of this key (a toggle key: whether it is on).
bool EventIsKey(const tRunContext& ctx, int keyNumber)
{
    if (IsToggleKey(keyNumber))
        return ToggleOn(ctx, keyNumber);
    const int current = CurrentEventKey(ctx);
    switch (keyNumber) {
    case KeyAnyMouseButton: return current >= 76 && current <= 78;
    case KeyNoMouseButton: return current < 76 || current > 78;
    default: return current != 0 && current == keyNumber;
    }
}

// ---- reading ----

// A comparison written with one or two elements: =, <, >, <=, >=, <>; 0 when none.
tElementCode ReadComparison(tRunContext& ctx)
{
    const tElementCode first = ctx.Code();
    if (first != OpEqual && first != OpLess && first != OpGreater)
        return 0;
    ++ctx.pos;
    const tElementCode second = ctx.Code();
    if (second == OpEqual && first != OpEqual) {
        ++ctx.pos;
        return first == OpLess ? OpLessEqual : OpGreaterEqual;
    }
    if (first == OpLess && second == OpGreater) {
        ++ctx.pos;
        return OpNotEqual;
    }
    return first;
}

bool Compare(int order, tElementCode comparison)
{
    switch (comparison) {
    case OpEqual: return order == 0;
    case OpLess: return order < 0;
    case OpGreater: return order > 0;
    case OpLessEqual: return order <= 0;
    case OpGreaterEqual: return order >= 0;
    default: return order != 0;
    }
}

// An optional single-term number argument, read as a plain number.
int64_t Argument(tRunContext& ctx, int64_t fallback)
{
    const tCoordinateContext saved = ctx.coordinate;
    ctx.coordinate = {};
    const int64_t n = ReadIntegerOr(ctx, fallback, true);
    ctx.coordinate = saved;
    return n;
}

bool IsRectangleSymbol(tElementCode code)
{
    const int bank = world::BankOf(code);
    return code > 0 && IsSymbolBank(bank) && SymbolTypeOf(bank) != tSymbolType::String && IsFourPart(code);
}

tSceneBox AreaBox(const tArea& area)
{
    const double unset[4] = {0, 0, world::SceneWidth - 1, world::SceneHeight - 1};
    double v[4];
    for (size_t i = 0; i < 4; ++i)
        v[i] = area.coordinates[i] == AreaUnset ? unset[i] : double(area.coordinates[i]);
    return tSceneBox::Spanning(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
}

QPoint ItemTopLeft(const tRunContext& ctx, int number)
{
    const QPointF p = AnimatedItemPosition(ctx, number);
    return QPoint(SaturatedInt32(p.x()), SaturatedInt32(p.y()));
}

// Whether a box of scene pixels meets the target: its rectangle, or a solid pixel of the
// animated item that it names.
bool BoxHits(tRunContext& ctx, const tSceneBox& box, const tCollisionTarget& target)
{
    if (target.item > 0)
        return ItemInRectangle(ctx.banks, AnimatedItemPicture(ctx, target.item), ItemTopLeft(ctx, target.item), box);
    return box.Meets(target.box);
}

// The box that a position stands for: the point itself in pixels, its field in fields.
tSceneBox PositionBox(const tPositionRead& p, bool pixels)
{
    return pixels ? tSceneBox::OfPoint(p.point) : tSceneBox::OfField(p.point);
}

// Every scene field between the box's corners (those inside the scene) is tested.
bool AnyFieldIn(const tRunContext& ctx, const tSceneBox& box, tElementCode code)
{
    const int64_t x1 = std::max<int64_t>(FieldColumn(box.x1), 0);
    const int64_t x2 = std::min<int64_t>(FieldColumn(box.x2), world::SceneColumns - 1);
    const int64_t y1 = std::max<int64_t>(FieldRow(box.y1), 0);
    const int64_t y2 = std::min<int64_t>(FieldRow(box.y2), world::SceneRows - 1);
    for (int64_t x = x1; x <= x2; ++x) {
        for (int64_t y = y1; y <= y2; ++y) {
            const tElementCode stored = ctx.scene.Field(int(x), int(y));
            if (code == 0 ? stored > 0 : stored == code)
                return true;
        }
    }
    return false;
}

// The field of a position, or the edge code outside the scene.
bool InScene(QPointF p, int* x, int* y)
{
    const int64_t column = FieldColumn(p.x()), row = FieldRow(p.y());
    if (!world::tScene::InGrid(int(std::clamp<int64_t>(column, -1, world::SceneColumns)),
                               int(std::clamp<int64_t>(row, -1, world::SceneRows))))
        return false;
    *x = int(column);
    *y = int(row);
    return true;
}

tPositionRead PositionAhead(tRunContext& ctx)
{
    return ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
}

// ---- the condition terms ----

// 200148 and 200283: an optional character code, then optionally a comparison and a string.
tValue EnteredCharacter(tRunContext& ctx)
{
    ++ctx.pos;
    std::optional<double> n;
    if (StartsNumber(ctx)) {
        const tCoordinateContext saved = ctx.coordinate;
        ctx.coordinate = {};
        const tNumberRead read = ReadNumber(ctx, false, true);
        ctx.coordinate = saved;
        if (read.result != NumberNone)
            n = read.value.number;
    }
    const int mark = ctx.pos;
    const tElementCode comparison = ReadComparison(ctx);
    if (comparison != 0 && StartsString(ctx)) {
        const QByteArray s = ReadString(ctx).value_or(QByteArray());
        const std::optional<uint8_t> current = CurrentEventCharacter(ctx);
        const QByteArray c = n ? CharacterFromCode(*n) : current ? QByteArray(1, char(*current)) : QByteArray();
        return Truth(ctx.evaluating && Compare(CompareStrings(c, s), comparison));
    }
    ctx.pos = mark;
    const std::optional<uint8_t> current = CurrentEventCharacter(ctx);
    if (n)
        return Truth(current && *current == uint8_t(SaturatedInt64(std::fabs(*n)) % 256));
    return Truth(current.has_value());
}

// A string, optionally compared with a second one; alone, whether it is not empty.
tValue Strings(tRunContext& ctx)
{
    const QByteArray a = ReadString(ctx).value_or(QByteArray());
    const int mark = ctx.pos;
    const tElementCode comparison = ReadComparison(ctx);
    if (comparison == 0 || !StartsString(ctx)) {
        ctx.pos = mark;
        return Truth(!a.isEmpty());
    }
    const QByteArray b = ReadString(ctx).value_or(QByteArray());
    return Truth(Compare(CompareStrings(a, b), comparison));
}

// An area or a rectangle symbol after a key test: the pointer must lie in it.
std::optional<tSceneBox> ReadPointerArea(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    const bool prefixed = (code == CmdPixelXY || code == CmdFieldXY) && IsRectangleSymbol(ctx.CodeAt(ctx.pos + 1));
    if (code != CmdArea && !IsRectangleSymbol(code) && !prefixed)
        return std::nullopt;
    return ReadCollisionTarget(ctx).box;
}

// 200100: whether a key or button is held down now, or the stopwatch runs.
tValue Pressed(tRunContext& ctx)
{
    ++ctx.pos;
    const tElementCode code = ctx.Code();
    if (code == CmdStopwatch) {
        ++ctx.pos;
        return Truth(ctx.stopwatchStart >= 0);
    }
    if (IsKeyElement(code) || IsButtonElement(code) || code == CmdAnyKey) {
        ++ctx.pos;
        bool held;
        if (code == CmdAnyKey) {
            if (StartsNumber(ctx)) {
                const int64_t n = Argument(ctx, 0);
                held = n >= 1 && n <= 256 && KeyTableEntryHeld(ctx, n);
            } else {
                held = AnyKeyHeld(ctx);
            }
        } else {
            held = KeyHeld(ctx, KeyNumberOf(code));
        }
        if (const std::optional<tSceneBox> area = ReadPointerArea(ctx))
            held = held && area->Meets(tSceneBox::OfPoint(ctx.mouse.pointer));
        return Truth(ctx.evaluating && held);
    }
    if (StartsNumber(ctx)) {
        const int64_t n = Argument(ctx, 0);
        return Truth(ctx.evaluating && ScanCodeHeld(ctx, int(((n % 512) + 512) % 512)));
    }
    return Failure(ctx, RunErrorWrongCondition);
}

// 200045: an item code and the field test, a key, or any item in a target or in front.
tValue AnyItem(tRunContext& ctx)
{
    ++ctx.pos;
    if (StartsNumber(ctx)) {
        const tCoordinateContext saved = ctx.coordinate;
        ctx.coordinate = {};
        const tValue c = EvaluateNumber(ctx, true);
        ctx.coordinate = saved;
        if (c.IsError()) {
            // Its arguments still belong to the term.
            FieldHolds(ctx, 0);
            return c;
        }
        return FieldHolds(ctx, SaturatedInt32(c.number));
    }
    const tElementCode code = ctx.Code();
    if (IsKeyElement(code)) {
        ++ctx.pos;
        return Truth(ctx.evaluating && EventIsKey(ctx, KeyNumberOf(code)));
    }
    if (StartsCollisionTarget(ctx))
        return FieldHolds(ctx, 0);
    const tPositionRead p = PositionAhead(ctx);
    if (!ctx.evaluating)
        return Truth(false);
    int x, y;
    return Truth(!InScene(p.point, &x, &y) || ctx.scene.CodeAt(x, y) > 0);
}

// 200097 or a rectangle symbol: whether the wizard's field box meets it.
tValue WizardMeets(tRunContext& ctx)
{
    const tCollisionTarget target = ReadCollisionTarget(ctx);
    return Truth(ctx.evaluating && tSceneBox::OfField(ctx.WizardPixel()).Meets(target.box));
}

// 200061: whether the animated item collides with the target that follows.
tValue AnimatedItemCollides(tRunContext& ctx)
{
    ++ctx.pos;
    const int64_t n = Argument(ctx, 1);
    if (!StartsCollisionTarget(ctx))
        return Failure(ctx, RunErrorWrongCondition);
    const tCollisionTarget target = ReadCollisionTarget(ctx);
    if (!ctx.evaluating)
        return Truth(false);
    if (target.failed || n < 1 || n > AnimatedItems)
        return Failure(ctx, RunErrorAnimatedItem);
    const int item = int(n);
    const tElementCode picture = AnimatedItemPicture(ctx, item);
    if (target.item > 0)
        return Truth(ItemsCollide(ctx.banks, picture, ItemTopLeft(ctx, item), AnimatedItemPicture(ctx, target.item),
                                  ItemTopLeft(ctx, target.item)));
    return Truth(ItemInRectangle(ctx.banks, picture, ItemTopLeft(ctx, item), target.box));
}

// 200102..200106: whether the current event is of that button, with its point in the
// target when one follows.
tValue MouseEvent(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    ++ctx.pos;
    const bool release = ReadMouseSelector(ctx);
    bool holds = EventIsKey(ctx, KeyNumberOf(code));
    if (StartsCollisionTarget(ctx)) {
        return DecideTarget(ctx, [&](const tCollisionTarget& target) {
            return holds && BoxHits(ctx, tSceneBox::OfPoint(MousePoint(ctx, code, release)), target);
        });
    }
    return Truth(ctx.evaluating && holds);
}

bool IsEquality(const tRunContext& ctx)
{
    return ctx.Code() == OpEqual || (ctx.Code() == OpLess && ctx.CodeAt(ctx.pos + 1) == OpGreater);
}

// A position: in a target, equal to another position, or the wizard's field.
tValue PositionCondition(tRunContext& ctx)
{
    const tPositionRead p = PositionAhead(ctx);
    const bool pixels = ctx.positionInPixels;
    if (StartsCollisionTarget(ctx)) {
        return DecideTarget(
            ctx, [&](const tCollisionTarget& target) { return BoxHits(ctx, PositionBox(p, pixels), target); });
    }
    if (IsEquality(ctx) || ctx.Scan().cls == tTokenClass::Coordinate) {
        const bool different = ctx.Code() == OpLess;
        if (different)
            ctx.pos += 2;
        else
            ctx.Expect(OpEqual);
        const tPositionRead q = PositionAhead(ctx);
        const bool bothPixels = pixels && ctx.positionInPixels;
        const QPointF a = bothPixels ? p.point : SnapToField(p.point);
        const QPointF b = bothPixels ? q.point : SnapToField(q.point);
        const bool equal =
            SaturatedInt64(a.x()) == SaturatedInt64(b.x()) && SaturatedInt64(a.y()) == SaturatedInt64(b.y());
        return Truth(ctx.evaluating && equal != different);
    }
    const QPoint wizard = ctx.scene.WizardField();
    return Truth(ctx.evaluating && FieldColumn(p.point.x()) == wizard.x() && FieldRow(p.point.y()) == wizard.y());
}

// The count before a search: a number (1 by default), or infinity for the last match.
int64_t SearchCount(tRunContext& ctx)
{
    if (ctx.Expect(CmdInfinity))
        return std::numeric_limits<int64_t>::max();
    return Argument(ctx, 1);
}

}  // namespace

tSceneBox tSceneBox::Spanning(QPointF a, QPointF b)
{
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

tSceneBox tSceneBox::OfField(QPointF topLeft)
{
    return {topLeft.x(), topLeft.y(), topLeft.x() + world::ItemWidth, topLeft.y() + world::ItemHeight};
}

bool StartsCollisionTarget(const tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    if (code == CmdArea || code == CmdAnimated || IsRectangleSymbol(code))
        return true;
    return (code == CmdPixelXY || code == CmdFieldXY) && IsRectangleSymbol(ctx.CodeAt(ctx.pos + 1));
}

tCollisionTarget ReadCollisionTarget(tRunContext& ctx)
{
    tCollisionTarget target;
    const tElementCode code = ctx.Code();
    const int at = ctx.pos;
    if (code == CmdAnimated) {
        ++ctx.pos;
        const int64_t n = Argument(ctx, 1);
        target.found = true;
        if (!ctx.evaluating)
            return target;
        if (n < 1 || n > AnimatedItems) {
            target.failed = true;
            ctx.errors.code = RunErrorAnimatedItem;
            return target;
        }
        target.item = int(n);
        target.box = tSceneBox::OfField(AnimatedItemPosition(ctx, target.item));
        return target;
    }
    if (code == CmdArea) {
        ++ctx.pos;
        const int64_t n = Argument(ctx, 1);
        target.found = true;
        if (!ctx.evaluating)
            return target;
        const tArea* area = n >= 1 && n <= AreaCount ? RunArea(ctx, n) : nullptr;
        if (!area)
            RaiseAreaQuestion(ctx, at, n);
        target.box = AreaBox(*area);
        return target;
    }
    if (StartsCollisionTarget(ctx)) {
        const QPointF origin(0, 0);
        const bool pixels = ctx.positionInPixels;
        const tRectangleRead r = ReadTwoPoints(ctx, origin, origin, origin, origin);
        ctx.positionInPixels = pixels;
        target.found = true;
        target.box = tSceneBox::Spanning(r.first, r.second);
    }
    return target;
}

tValue FieldHolds(tRunContext& ctx, tElementCode code)
{
    if (StartsCollisionTarget(ctx)) {
        return DecideTarget(ctx, [&](const tCollisionTarget& target) { return AnyFieldIn(ctx, target.box, code); });
    }
    const tPositionRead p = PositionAhead(ctx);
    if (!ctx.evaluating)
        return Truth(false);
    int x, y;
    if (!InScene(p.point, &x, &y))
        return Truth(code == world::EdgeCode);
    const tElementCode stored = ctx.scene.Field(x, y);
    return Truth(stored == code || (code == world::EmptyCode && stored == world::ClearedCode));
}

int NearestSystemColour(QRgb colour)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < world::NamedColours; ++i) {
        const QRgb p = world::SystemPalette[size_t(i)];
        const int d = std::abs(qRed(colour) - qRed(p)) + std::abs(qGreen(colour) - qGreen(p)) +
                      std::abs(qBlue(colour) - qBlue(p));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool ItemPixelSolid(world::tBankTable& banks, tElementCode code, int x, int y)
{
    if (x < 0 || y < 0 || x >= world::ItemWidth || y >= world::ItemHeight || code <= 0)
        return false;
    const int bank = world::BankOf(code);
    const int index = world::IndexOf(code);
    if (index < 0 || index >= world::ItemsPerBank)
        return false;
    const world::tItemBank* b = banks.Available(bank);
    if (!b || !b->picture)
        return false;
    const QRgb colour = b->picture->ColourAt(world::CellX(index) + x, world::CellY(index) + y);
    const uint8_t transparent = b->OwnTransparent(index);
    return transparent == world::NoTransparentColour || NearestSystemColour(colour) != transparent;
}

bool ItemInRectangle(world::tBankTable& banks, tElementCode code, QPoint itemPosition, const tSceneBox& box)
{
    const double left = std::ceil(box.x1 - itemPosition.x()), right = std::floor(box.x2 - itemPosition.x());
    const double top = std::ceil(box.y1 - itemPosition.y()), bottom = std::floor(box.y2 - itemPosition.y());
    if (!(left <= world::ItemWidth - 1 && right >= 0 && top <= world::ItemHeight - 1 && bottom >= 0))
        return false;  // the box misses the item (or is no box at all)
    const int x1 = int(std::max(left, 0.0)), x2 = int(std::min(right, double(world::ItemWidth - 1)));
    const int y1 = int(std::max(top, 0.0)), y2 = int(std::min(bottom, double(world::ItemHeight - 1)));
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (ItemPixelSolid(banks, code, x, y))
                return true;
        }
    }
    return false;
}

bool ItemsCollide(world::tBankTable& banks, tElementCode a, QPoint pa, tElementCode b, QPoint pb)
{
    const int64_t dx = int64_t(pb.x()) - pa.x(), dy = int64_t(pb.y()) - pa.y();
    if (std::abs(dx) >= world::ItemWidth || std::abs(dy) >= world::ItemHeight)
        return false;
    // The overlap in a's own pixels; b's pixel is (x − dx, y − dy).
    const int x1 = int(std::max<int64_t>(0, dx));
    const int x2 = int(std::min<int64_t>(world::ItemWidth, world::ItemWidth + dx));
    const int y1 = int(std::max<int64_t>(0, dy));
    const int y2 = int(std::min<int64_t>(world::ItemHeight, world::ItemHeight + dy));
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (ItemPixelSolid(banks, a, x, y) && ItemPixelSolid(banks, b, x - int(dx), y - int(dy)))
                return true;
        }
    }
    return false;
}

int LookAhead(const tRunContext& ctx, tLookAhead mode)
{
    const QPoint step = world::DirectionStep(ctx.scene.direction);
    QPoint f = ctx.scene.WizardField();
    int steps = 0;
    for (;;) {
        f += step;
        ++steps;
        const tElementCode code = ctx.scene.CodeAt(f.x(), f.y());
        if (code > 0 || step.isNull())
            return mode == tLookAhead::Count ? steps - 1 : code;
    }
}

bool ConditionValue(tRunContext& ctx)
{
    const int start = ctx.pos;
    ctx.errors.code = RunErrorWrongCondition;
    return ConditionOf(ctx, start, EvaluateNumber(ctx, false));
}

namespace {

// The run error a condition that has no truth raises.
int ConditionErrorCode(const tRunContext& ctx, const tValue& v)
{
    return v.IsError() && ctx.errors.code != RunErrorUnexpected ? int(ctx.errors.code) : int(RunErrorWrongCondition);
}

}  // namespace

bool ConditionOf(tRunContext& ctx, int start, const tValue& v)
{
    if (!ctx.evaluating) {
        // Checking: a malformed condition is marked where the run raises it (a value of no
        // kind is what every condition gives while measuring, so only failures count).
        if (ctx.checking && v.IsError() && IsSyntaxRunError(ConditionErrorCode(ctx, v)))
            ctx.RaiseRunErrorAt(start, ConditionErrorCode(ctx, v));
        return false;
    }
    if (v.IsError() || v.kind == ValueNone) {
        const int code = ConditionErrorCode(ctx, v);
        if (ctx.showRunErrors || IsSyntaxRunError(code))
            ctx.RaiseRunErrorAt(start, code);
        return false;  // the program handles its run errors itself
    }
    if (v.kind == ValueInteger)
        return std::trunc(v.number) != 0;
    try {
        return ConditionHolds(v, ctx.host.CurrentDateTime(), ctx.errors);
    } catch (const tError&) {
        ctx.RaiseRunErrorAt(start, ctx.errors.code);
    }
}

tValue ReadConditionTerm(tRunContext& ctx)
{
    ctx.errors.code = RunErrorWrongCondition;
    const tElementCode code = ctx.Code();
    const world::tWizard& wizard = ctx.wizard;
    switch (code) {
    case CmdHide: ++ctx.pos; return Truth(!wizard.Visible());
    case CmdShow: ++ctx.pos; return Truth(wizard.Visible());
    case CmdEast:
    case CmdSouth:
    case CmdWest:
    case CmdNorth:
        ++ctx.pos;
        return Truth(ctx.scene.direction == code - CmdEast + 1);
    case CmdNoCloud: ++ctx.pos; return Truth(!wizard.CloudOn());
    case CmdCloud: ++ctx.pos; return Truth(wizard.CloudOn());
    case CmdSpeed: {
        ++ctx.pos;
        const int64_t n = Argument(ctx, 1);
        return Truth(ctx.evaluating && wizard.Speed() == n);
    }
    case CmdWave:
    case CmdMidi:
    case CmdCdTrack: {
        ++ctx.pos;
        if (!ctx.evaluating || !ctx.programSounds)
            return Truth(false);
        ctx.media.Update(ctx.host, ctx.clock.NowMs());
        return Truth(ctx.media.Playing(code == CmdWave ? 0 : code == CmdMidi ? 1 : 2));
    }
    case CmdInfinity:
        ++ctx.pos;
        return Truth(false);
    case ElFile:
    case CmdFolder:
        return FileCondition(ctx);
    case CmdInputChar:
    case CmdChr:
        return EnteredCharacter(ctx);
    case CmdPressed:
        return Pressed(ctx);
    case CmdAnyItem:
        return AnyItem(ctx);
    case CmdArea:
        return WizardMeets(ctx);
    case CmdAnimated:
        return AnimatedItemCollides(ctx);
    case MouseLeft:
    case MouseMiddle:
    case MouseRight:
    case MouseAny:
    case MouseNone:
        return MouseEvent(ctx);
    case CmdAnyKey: {
        ++ctx.pos;
        const int key = CurrentEventKey(ctx);
        return Truth(ctx.evaluating && key != 0 && (key < 76 || key > 78));
    }
    default:
        break;
    }
    if (IsKeyElement(code)) {
        ++ctx.pos;
        return Truth(ctx.evaluating && EventIsKey(ctx, KeyNumberOf(code)));
    }
    if (IsRectangleSymbol(code))
        return WizardMeets(ctx);
    if (StartsString(ctx))
        return Strings(ctx);
    if (ctx.Scan().cls == tTokenClass::Coordinate)
        return PositionCondition(ctx);
    if (code > 0 && world::BankOf(code) <= world::LastUserBank) {
        ++ctx.pos;
        return FieldHolds(ctx, code);
    }
    return Failure(ctx, RunErrorWrongCondition);
}

tValue WhichItemOrArea(tRunContext& ctx)
{
    const bool areas = ctx.Code() == CmdArea;
    ++ctx.pos;
    const int64_t count = SearchCount(ctx);
    // The search: what each candidate is tested against.
    std::function<bool(int)> matches;
    const int candidates = areas ? AreaCount : AnimatedItems;
    const tElementCode against = ctx.Code();
    if (against == CmdAnimated || (!areas && against == CmdArea)) {
        ++ctx.pos;
        const int64_t m = Argument(ctx, against == CmdAnimated ? CurrentAnimatedItem(ctx) : 1);
        if (!ctx.evaluating)
            return tValue::Integer(0);
        if (m < 1 || m > (against == CmdAnimated ? AnimatedItems : AreaCount))
            return Failure(ctx, RunErrorAnimatedItem);
        const int other = int(m);
        if (areas) {
            matches = [&ctx, other](int n) {
                const tArea* area = RunArea(ctx, n);
                return area && ItemInRectangle(ctx.banks, AnimatedItemPicture(ctx, other), ItemTopLeft(ctx, other),
                                               AreaBox(*area));
            };
        } else if (against == CmdAnimated) {
            matches = [&ctx, other](int i) {
                return ItemsCollide(ctx.banks, AnimatedItemPicture(ctx, i), ItemTopLeft(ctx, i),
                                    AnimatedItemPicture(ctx, other), ItemTopLeft(ctx, other));
            };
        } else {
            const tArea* area = RunArea(ctx, other);
            if (!area)
                return tValue::Integer(0);
            const tSceneBox box = AreaBox(*area);
            matches = [&ctx, box](int i) {
                return ItemInRectangle(ctx.banks, AnimatedItemPicture(ctx, i), ItemTopLeft(ctx, i), box);
            };
        }
    } else {
        const tPositionRead p = PositionAhead(ctx);
        if (!ctx.evaluating)
            return tValue::Integer(0);
        if (p.result == 0)
            return Failure(ctx, RunErrorWrongExpression);
        const tSceneBox box = PositionBox(p, ctx.positionInPixels);
        if (areas) {
            matches = [&ctx, box](int n) {
                const tArea* area = RunArea(ctx, n);
                return area && AreaBox(*area).Meets(box);
            };
        } else {
            matches = [&ctx, box](int i) {
                return ItemInRectangle(ctx.banks, AnimatedItemPicture(ctx, i), ItemTopLeft(ctx, i), box);
            };
        }
    }
    int found = 0;
    int64_t seen = 0;
    for (int n = 1; n <= candidates && seen < count; ++n) {
        if (matches(n)) {
            found = n;
            ++seen;
        }
    }
    return tValue::Integer(found);
}

}  // namespace kortie::runtime
