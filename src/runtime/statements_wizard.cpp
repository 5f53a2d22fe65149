// The wizard and conjuring: steps, turns, hiding and showing, the cloud, the speed, the
// wizard's state, conjured items with the transparency a prefix or the override chose, and
// the drawing mode. Every statement here changes the scene only while the run executes.
#include "runtime/statements_internal.h"

#include "base/text.h"
#include "formats/bank_file.h"
#include "runtime/colours.h"
#include "runtime/drawing.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"
#include "runtime/statements.h"

#include <algorithm>
#include <cmath>

namespace kortie::runtime {

using namespace language;

// Reads what follows the transparency element and returns the transparency it chooses, or
// `transparency` unchanged when that element is absent. Reading stops at the first form that
// matches: a second transparency element, a number, a colour, a position, or nothing further,
// which gives own transparency.
int ReadTransparency(tRunContext& ctx, int transparency, QPoint& point)
{
    if (!ctx.Expect(CmdTransparent))
        return transparency;
    if (ctx.Expect(CmdTransparent))
        return world::TransparencyLowerLeft;
    if (StartsNumber(ctx)) {
        // The default of 1 makes a missing number count as own. For example, 0 gives none, −1
        // gives the lower-left pixel, and 7 gives own.
        const int64_t n = ReadIntegerOr(ctx, 1, true);
        return n == 0 ? world::TransparencyNone : n == -1 ? world::TransparencyLowerLeft : world::TransparencyOwn;
    }
    if (StartsColour(ctx))
        return ReadColour(ctx).value;
    if (ctx.Scan().cls == tTokenClass::Coordinate) {
        const tPositionRead p = ReadPosition(ctx, QPointF(0, 28), QPointF(0, 28));
        // Only the at-point kind fills `point`. The coordinates are saturated, so huge positions
        // cannot overflow int.
        point = QPoint(SaturatedInt32(p.point.x()), SaturatedInt32(p.point.y()));
        return world::TransparencyAtPoint;
    }
    return world::TransparencyOwn;
}


namespace statements {

// Reads an optional target position, then up to two rounds of draw-mode and transparency prefixes.
// While only measuring it stops after reading, so the cursor ends where executing would leave it.
// While executing it also checks the item and its bank, and raises a question when either is
// missing.
void Conjure(tRunContext& ctx, tElementCode code, int transparency, int position)
{
    world::tConjure c;
    c.target = ctx.wizard.DefaultConjureTarget();
    if (ctx.evaluating)
        ctx.schedule.ScheduleNow();
    if (ctx.Scan().cls == tTokenClass::Coordinate) {
        const QPointF front = ctx.InFrontPixel();
        const tPositionRead p = ReadPosition(ctx, front, ctx.WizardPixel());
        // Only a position that was actually read replaces the default target. Whether it only
        // paints then follows the current position unit.
        if (p.result > 0) {
            c.target = QPoint(SaturatedInt32(p.point.x()), SaturatedInt32(p.point.y()));
            c.paintOnly = ctx.positionInPixels;
        }
    }
    c.drawMode = world::DefaultDrawMode;
    // Two rounds let the xor mode and the transparency come in either order. A later transparency
    // in the same statement replaces the earlier one.
    for (int i = 0; i < 2; ++i) {
        if (ctx.Expect(CmdXorMode))
            c.drawMode = ReadDrawMode(ctx);
        transparency = ReadTransparency(ctx, transparency, c.point);
    }
    if (!ctx.evaluating)
        return;
    // A negative code means the item with its sign removed. A transparency of none becomes own for
    // it, so −5 with none conjures item 5 with own.
    if (code < 0) {
        code = -code;
        if (transparency == world::TransparencyNone)
            transparency = world::TransparencyOwn;
    }
    c.code = code;
    c.transparency = transparency;
    // A code in a user bank whose index gives a number outside 1..ItemsPerBank has no such item.
    // Code 0 skips this check.
    const int number = world::IndexOf(code) + 1;
    if (code != 0 && world::BankOf(code) <= world::LastUserBank && (number < 1 || number > world::ItemsPerBank)) {
        const QString quoted = QStringLiteral("\"%1\"").arg(code);
        ctx.RaiseQuestionAt(position, Text(TextItemsCaption) + QString::number(code),
                            Text(TextNoSuchItem) + quoted + Text(TextNoSuchItemEnd));
    }
    // The bank file named in the question is the document prefix plus the bank's extension, in
    // lower case.
    if (ctx.wizard.Conjure(c) == world::tConjureResult::MissingBank) {
        const int bank = world::BankOf(code);
        const QString name = (ctx.documentPrefix + formats::BankFileExtension(bank)).toLower();
        ctx.RaiseQuestionAt(position, ResourceCaption(tResourceFamily::Bank) + QString::number(bank),
                            Text(TextNoSuchBankFile) + QStringLiteral("\"%1\"").arg(name) + Text(TextNoSuchBankFileEnd));
    }
}

// A leading number sets the whole state in one call. Otherwise any number of parts follow in any
// order between BeginStateChange and EndStateChange, and the loop ends at the first element that
// is none of them.
void WizardState(tRunContext& ctx)
{
    if (StartsNumber(ctx)) {
        const int64_t n = ReadIntegerOr(ctx, 0);
        if (ctx.evaluating)
            ctx.wizard.SetState(int(n));
        return;
    }
    if (ctx.evaluating)
        ctx.wizard.BeginStateChange();
    for (;;) {
        const tElementCode code = ctx.Code();
        if (code == CmdCloud) {
            ++ctx.pos;
            const tElementCode item = ctx.Code();
            // Cloud may carry an item code, which becomes the first cloud picture. Cloud is
            // switched on either way.
            if (IsItemCode(item)) {
                ++ctx.pos;
                if (ctx.evaluating)
                    ctx.wizard.SetFirstCloudPicture(item);
            }
            if (ctx.evaluating)
                ctx.wizard.SetCloud(true);
        } else if (code == CmdNoCloud) {
            ++ctx.pos;
            if (ctx.evaluating)
                ctx.wizard.SetCloud(false);
        } else if (code == CmdHide || code == CmdShow) {
            ++ctx.pos;
            if (ctx.evaluating)
                ctx.wizard.SetVisibleQuietly(code == CmdShow);
        } else if (code >= CmdEast && code <= CmdNorth) {
            ++ctx.pos;
            // East gives 1, so the codes from east to north give the directions 1 to 4.
            if (ctx.evaluating)
                ctx.scene.direction = int16_t(code - CmdEast + 1);
        } else if (IsItemCode(code)) {
            ++ctx.pos;
            if (ctx.evaluating)
                ctx.wizard.SetFirstWizardPicture(code);
        } else if (ctx.Scan().cls == tTokenClass::Coordinate) {
            const tPositionRead p = ReadPosition(ctx, ctx.WizardPixel(), ctx.WizardPixel());
            const int64_t x = FieldColumn(p.point.x()), y = FieldRow(p.point.y());
            // Positions off the scene are read but ignored. The stored coordinates are 1-based, so
            // column 0 is stored as 1.
            if (ctx.evaluating && x >= 0 && y >= 0 && x < world::SceneColumns && y < world::SceneRows) {
                ctx.scene.wizardX = int16_t(x + 1);
                ctx.scene.wizardY = int16_t(y + 1);
            }
        } else {
            break;
        }
    }
    if (ctx.evaluating)
        ctx.wizard.EndStateChange();
}

void Speed(tRunContext& ctx)
{
    if (ctx.Expect(CmdInfinity)) {
        if (ctx.evaluating)
            ctx.wizard.SetTopSpeed();
        return;
    }
    // A missing number gives 0. The value is kept within −1..100, so 250 sets 100.
    const int64_t n = ReadIntegerOr(ctx, 0);
    if (ctx.evaluating)
        ctx.wizard.SetSpeed(int(std::clamp<int64_t>(n, -1, 100)));
}

// The transparency of a conjured item that a prefix before it chose: −1 after the minus
// element, the complement of the override after the transparency element (black while no
// override is set), otherwise the override.
int PrefixTransparency(const tRunContext& ctx, int itemPosition)
{
    const int override = ctx.drawSettings.transparencyOverride;
    switch (ctx.CodeAt(itemPosition - 1)) {
    case OpMinus: return world::TransparencyNone;
    // The complement marks the override as chosen by the prefix. For example, an override of 5
    // gives −6.
    case CmdTransparent: return override == world::TransparencyNone ? 0 : ~override;
    default: return override;
    }
}

namespace {

// Whether a colour element or literal stands at `position`.
bool StartsColourAt(tRunContext& ctx, int position)
{
    // Tests a later element without consuming anything: the cursor goes back to where it was.
    const int saved = ctx.pos;
    ctx.pos = position;
    const bool colour = StartsColour(ctx);
    ctx.pos = saved;
    return colour;
}

}  // namespace

void Step(tRunContext& ctx)
{
    if (ctx.evaluating)
        ctx.wizard.Step();
}

void TurnLeft(tRunContext& ctx)
{
    if (ctx.evaluating)
        ctx.wizard.TurnLeft();
}

void TurnRight(tRunContext& ctx)
{
    if (ctx.evaluating)
        ctx.wizard.TurnRight();
}

// East, south, west or north.
void TurnTo(tRunContext& ctx, tElementCode direction)
{
    if (ctx.evaluating)
        ctx.wizard.TurnTo(direction - CmdEast + 1);
}

void Hide(tRunContext& ctx)
{
    if (ctx.evaluating)
        ctx.wizard.Hide();
}

void Show(tRunContext& ctx)
{
    if (ctx.evaluating)
        ctx.wizard.Show();
}

void Cloud(tRunContext& ctx, bool on)
{
    if (ctx.evaluating)
        ctx.wizard.SetCloud(on);
}

// Turning to a direction given by its number, 1 east .. 4 north.
void Direction(tRunContext& ctx)
{
    const int64_t direction = ReadIntegerOr(ctx, 0);
    // Numbers outside east..north, such as 0 or 5, are read and ignored.
    if (ctx.evaluating && direction >= world::East && direction <= world::North)
        ctx.wizard.TurnTo(int(direction));
}

// The any-item element with the item's code after it (none: the scene's chosen item).
void AnyItem(tRunContext& ctx, int start)
{
    int64_t item = 0;
    if (StartsNumber(ctx))
        item = ReadIntegerOr(ctx, 0, true);
    Conjure(ctx, tElementCode(item), PrefixTransparency(ctx, start), start);
}

void XorMode(tRunContext& ctx)
{
    const int mode = ReadDrawMode(ctx, false);
    if (ctx.evaluating)
        ctx.drawMode = mode;
}

// The override: a colour, "−" and a colour to cancel it, or a number (1 when none).
void Transparent(tRunContext& ctx)
{
    int value = world::TransparencyOwn;
    // The minus counts as a cancel only when a colour follows it. The colour is read just to step
    // past it.
    if (ctx.Code() == OpMinus && StartsColourAt(ctx, ctx.pos + 1)) {
        ++ctx.pos;
        ReadColour(ctx);
        value = world::TransparencyNone;
    } else if (StartsColour(ctx)) {
        value = ReadColour(ctx).value;
    } else if (StartsNumber(ctx)) {
        // A missing number counts as 1, so it keeps own. Only 0 gives none.
        value = ReadIntegerOr(ctx, 1) != 0 ? world::TransparencyOwn : world::TransparencyNone;
    }
    // The override stays in the draw settings and applies to every later conjuring, text write and
    // prefix reading until it is set again.
    if (ctx.evaluating)
        ctx.drawSettings.transparencyOverride = value;
}

}  // namespace statements
}  // namespace kortie::runtime
