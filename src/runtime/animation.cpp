// The animated-item statement and the stepping of a played animation. Settings follow the
// item's number on the same line, or fill a command block right after it; a line end ends
// the same-line settings, and an element that is no setting ends them outside a block and
// is an error inside one. A play element hands the item to the driver; when the play has
// ended, the settings after it are read on from where the play element left the cursor.
#include "runtime/animation.h"

#include "language/run_errors.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"
#include "runtime/statements.h"

#include <algorithm>
#include <limits>

namespace kortie::runtime {

using namespace language;

namespace {

// Which values a setting changes: the current ones, or the start or end values or both.
enum : int { SelectCurrent = 0, SelectStart = 1, SelectEnd = 2 };

world::tAnimatedItem& CurrentItem(tRunContext& ctx)
{
    return ctx.animated[size_t(ctx.animatedItem)];
}

bool IsPictureCode(tElementCode code)
{
    return code > 0 && world::BankOf(code) <= world::LastUserBank;
}

// Whether a number starts right after the element at the cursor.
bool NumberAfterCursor(tRunContext& ctx)
{
    const int saved = ctx.pos;
    ++ctx.pos;
    const bool number = StartsNumber(ctx);
    ctx.pos = saved;
    return number;
}

// An item code, or the any-item element with the code as a number.
tElementCode ReadPicture(tRunContext& ctx)
{
    if (ctx.Expect(CmdAnyItem))
        return tElementCode(SaturatedInt32(double(ReadIntegerOr(ctx, 0, true))));
    return ctx.CodeAt(ctx.pos++);
}

// Steps and a direction after the play and wind elements: "−" plays backward, a negative
// number too; no number means every step left. Steps −1 stands for all.
struct tPlayRequest {
    int direction = 1;
    int64_t steps = -1;
};

tPlayRequest ReadPlayRequest(tRunContext& ctx)
{
    tPlayRequest request;
    if (ctx.Expect(OpMinus))
        request.direction = -1;
    if (StartsNumber(ctx)) {
        const int64_t n = ReadIntegerOr(ctx, 0);
        if (n < 0)
            request.direction = -request.direction;
        request.steps = n < 0 ? -n : n;
    }
    return request;
}

// Sets a level or phase of the selected values.
void SetValue(world::tAnimatedItem& item, int world::tAnimatedValues::*member, int value, int selector)
{
    if (selector == SelectCurrent) {
        if (item.current.*member != value) {
            item.current.*member = value;
            item.MarkChanged();
        }
        return;
    }
    if (selector & SelectStart)
        item.start.*member = value;
    if (selector & SelectEnd)
        item.end.*member = value;
    item.Restart();
}

// Which axes the position between `from` and `to` names: a term of single coordinates
// names only the axes of its coordinate elements, any other form both.
void AxesNamed(const tRunContext& ctx, int from, int to, bool& x, bool& y)
{
    bool hasX = false, hasY = false;
    for (int i = from; i < to; ++i) {
        const tElementCode c = ctx.CodeAt(i);
        hasX = hasX || c == CmdFieldX || c == CmdPixelX;
        hasY = hasY || c == CmdFieldY || c == CmdPixelY;
    }
    x = hasX || !hasY;
    y = hasY || !hasX;
}

void SetPosition(tRunContext& ctx, world::tAnimatedItem& item, int selector)
{
    const int from = ctx.pos;
    const QPointF at = item.current.position;
    const tPositionRead read = ReadPosition(ctx, at, at);
    if (!ctx.evaluating || read.result == 0)
        return;
    const QPoint p(SaturatedInt32(read.point.x()), SaturatedInt32(read.point.y()));
    if (selector == SelectCurrent) {
        if (item.current.position != p) {
            item.current.position = p;
            item.MarkChanged();
        }
        return;
    }
    if (selector == (SelectStart | SelectEnd)) {
        bool x = true, y = true;
        AxesNamed(ctx, from, ctx.pos, x, y);
        for (QPoint* target : {&item.start.position, &item.end.position}) {
            if (x)
                target->setX(p.x());
            if (y)
                target->setY(p.y());
        }
    } else {
        (selector == SelectStart ? item.start.position : item.end.position) = p;
    }
    item.Restart();
}

// Whether the command block of settings begins after the line that ends at the cursor.
bool BlockFollows(tRunContext& ctx)
{
    const int saved = ctx.pos;
    ctx.SkipBlanks();
    if (ctx.Code() == ElBlockBegin) {
        ++ctx.pos;
        return true;
    }
    ctx.pos = saved;
    return false;
}

// Reads settings of the current item until they end, or until a play element hands the
// item to the driver (executing only).
void ReadSettings(tRunContext& ctx, int start, bool inBlock, int selector)
{
    const bool executing = ctx.evaluating;
    bool selecting = false;  // the element before was a start or end selector
    for (;;) {
        const tElementCode code = ctx.pos < ctx.scanEnd ? ctx.Code() : 0;
        if (ctx.pos >= ctx.scanEnd || code == ElHelperDefinition) {
            if (inBlock && (executing || ctx.checking))
                ctx.RaiseAt(start, tErrorKind::Syntax, TextAnimationBlockEnd);
            return;
        }
        if (ctx.IsBlank(code)) {
            ++ctx.pos;
            continue;
        }
        if (code == ElLineEnd || code == ElLineSplit) {
            if (inBlock) {
                ++ctx.pos;
                continue;
            }
            if (!BlockFollows(ctx))
                return;
            inBlock = true;
            continue;
        }
        if (code == ElBlockBegin && !inBlock) {
            ++ctx.pos;
            inBlock = true;
            continue;
        }
        if (code == ElBlockEnd) {
            if (inBlock)
                ++ctx.pos;
            return;
        }
        world::tAnimatedItem& item = CurrentItem(ctx);
        if (code == CmdAniStart || code == CmdAniEnd) {
            ++ctx.pos;
            if (!selecting)
                selector = SelectCurrent;
            selector |= code == CmdAniStart ? SelectStart : SelectEnd;
            selecting = true;
            continue;
        }
        selecting = false;
        if (IsPictureCode(code) || code == CmdAnyItem) {
            const tElementCode first = ReadPicture(ctx);
            const tElementCode last =
                IsPictureCode(ctx.Code()) || ctx.Code() == CmdAnyItem ? ReadPicture(ctx) : first;
            if (executing) {
                item.SetPictures(first, last);
                item.Restart();
                item.MarkChanged();
            }
            continue;
        }
        if (ctx.Scan().cls == tTokenClass::Coordinate) {
            SetPosition(ctx, item, selector);
            continue;
        }
        switch (code) {
        case CmdAniRepetitions: {
            ++ctx.pos;
            const int64_t n = ReadIntegerOr(ctx, 1);
            if (executing) {
                item.repetitions = int(std::clamp<int64_t>(n, 1, std::numeric_limits<int>::max()));
                item.Restart();
            }
            continue;
        }
        case CmdAniTime: {
            ++ctx.pos;
            const int64_t ms = ReadIntegerOr(ctx, 0);
            if (executing) {
                item.SetTime(ms);
                item.Restart();
            }
            continue;
        }
        case CmdAniStyle: {
            ++ctx.pos;
            const int64_t n = ReadIntegerOr(ctx, 1);
            if (executing) {
                item.style = n == 0 ? world::RotationStyle : world::PingPongStyle;
                item.Restart();
            }
            continue;
        }
        case CmdAniVisibility:
        case CmdAniTrail: {
            ++ctx.pos;
            const int64_t n = ReadIntegerOr(ctx, world::MaxLevel);
            if (executing)
                SetValue(item, code == CmdAniVisibility ? &world::tAnimatedValues::visibility : &world::tAnimatedValues::trail,
                         int(std::clamp<int64_t>(n, 0, world::MaxLevel)), selector);
            continue;
        }
        case CmdAniPhase: {
            ++ctx.pos;
            const int64_t n = ReadIntegerOr(ctx, 1);
            if (executing) {
                const int64_t last = selector == SelectCurrent ? item.Run().Count() - 1 : item.Run().Cycle() - 1;
                SetValue(item, &world::tAnimatedValues::phase, int(std::clamp<int64_t>(n - 1, 0, last)), selector);
            }
            continue;
        }
        case CmdTransparent: {
            QPoint point = item.transparencyPoint;
            const int transparency = ReadTransparency(ctx, item.transparency, point);
            if (executing && (transparency != item.transparency || point != item.transparencyPoint)) {
                item.transparency = transparency;
                item.transparencyPoint = point;
                item.MarkChanged();
            }
            continue;
        }
        case CmdAniWind: {
            ++ctx.pos;
            const tPlayRequest request = ReadPlayRequest(ctx);
            if (executing) {
                const int64_t steps = request.steps < 0 ? item.steps : std::min<int64_t>(request.steps, item.steps);
                item.Wind(int(steps) * request.direction);
            }
            continue;
        }
        case CmdAniPlay: {
            ++ctx.pos;
            const tPlayRequest request = ReadPlayRequest(ctx);
            if (executing && request.steps != 0) {
                item.ShowCurrentStep();
                ctx.play.item = ctx.animatedItem;
                ctx.play.direction = request.direction;
                ctx.play.remaining = request.steps;
                ctx.play.statementStart = start;
                ctx.play.inBlock = inBlock;
                ctx.play.selector = selector;
                return;
            }
            continue;
        }
        default:
            break;
        }
        if (!inBlock)
            return;
        if (executing || ctx.checking)
            ctx.RaiseAt(ctx.pos, tErrorKind::Syntax, TextWrongAnimationCommand);
        ++ctx.pos;  // measuring walks on to find the block's end
    }
}

// Reads settings inside the current item's update bracket, so what they change is redrawn
// once, with the trail of where the item was.
void ReadSettingsUpdating(tRunContext& ctx, int start, bool inBlock, int selector)
{
    if (!ctx.evaluating) {
        ReadSettings(ctx, start, inBlock, selector);
        return;
    }
    world::tAnimatedItem& item = CurrentItem(ctx);
    item.BeginUpdate();
    struct tEnd {
        tRunContext& ctx;
        world::tAnimatedItem& item;
        ~tEnd() { item.EndUpdate(ctx.surfaces); }
    } end{ctx, item};
    ReadSettings(ctx, start, inBlock, selector);
}

void Delete(tRunContext& ctx, world::tAnimatedItem& item)
{
    if (item.initialised)
        ctx.surfaces.MarkDirtyRect(item.Box());
    item.Reset();
}

}  // namespace

void ResetAnimatedItems(tRunContext& ctx)
{
    for (world::tAnimatedItem& item : ctx.animated)
        item.Reset();
    ctx.animatedItem = 0;
    ctx.play = {};
}

void AnimatedItemStatement(tRunContext& ctx, int start)
{
    int64_t number = 1;
    bool deleteAll = false;
    if (ctx.Code() == OpMinus && !NumberAfterCursor(ctx)) {
        ++ctx.pos;
        deleteAll = true;
    } else if (StartsNumber(ctx)) {
        number = ReadIntegerOr(ctx, 1);
    }
    if (deleteAll || number < 0) {
        if (!ctx.evaluating)
            return;
        if (number < -world::AnimatedItemCount)
            ctx.RaiseRunErrorAt(start, RunErrorAnimatedItem);
        if (deleteAll) {
            for (world::tAnimatedItem& item : ctx.animated)
                Delete(ctx, item);
        } else {
            Delete(ctx, ctx.animated[size_t(-number - 1)]);
        }
        return;
    }
    if (ctx.evaluating) {
        if (number < 1 || number > world::AnimatedItemCount)
            ctx.RaiseRunErrorAt(start, RunErrorAnimatedItem);
        ctx.animatedItem = int(number - 1);
        world::tAnimatedItem& item = CurrentItem(ctx);
        if (!item.initialised) {
            item.BeginUpdate();
            const QPointF front = ctx.InFrontPixel();
            item.Initialise(QPoint(SaturatedInt32(front.x()), SaturatedInt32(front.y())));
            item.MarkChanged();
            item.EndUpdate(ctx.surfaces);
        }
    }
    ReadSettingsUpdating(ctx, start, false, SelectCurrent);
}

void StepAnimation(tRunContext& ctx)
{
    tRunContext::tAnimationPlay& play = ctx.play;
    world::tAnimatedItem& item = ctx.animated[size_t(play.item)];
    item.BeginUpdate();
    const bool moved = item.Step(play.direction);
    item.EndUpdate(ctx.surfaces);
    if (moved) {
        ctx.schedule.AddDelayMs(world::StepMilliseconds);
        if (play.remaining > 0)
            --play.remaining;
    }
    const bool atEnd = play.direction > 0 ? item.AtEnd() : item.AtBeginning();
    if (moved && play.remaining != 0 && !atEnd)
        return;
    // The play has ended: what it drew is shown, and the settings after it are read on.
    const tRunContext::tAnimationPlay ended = play;
    play.item = -1;
    ctx.surfaces.Flush();
    ctx.animatedItem = ended.item;
    ctx.statementStart = ended.statementStart;
    ReadSettingsUpdating(ctx, ended.statementStart, ended.inBlock, ended.selector);
}

bool IsAnimationSetting(tElementCode code)
{
    switch (code) {
    case CmdAniRepetitions: case CmdAniPlay: case CmdAniTime: case CmdAniVisibility: case CmdAniEnd:
    case CmdAniTrail: case CmdAniStyle: case CmdAniPhase: case CmdAniWind: case CmdAniStart:
        return true;
    default:
        return false;
    }
}

int QueriedAnimatedItem(tRunContext& ctx)
{
    if (!StartsNumber(ctx))
        return ctx.animatedItem + 1;
    const int64_t n = ReadIntegerOr(ctx, ctx.animatedItem + 1, true);
    return int(std::clamp<int64_t>(n, 1, world::AnimatedItemCount));
}

tValue AnimationSettingValue(tRunContext& ctx)
{
    ctx.Expect(CmdAnimated);
    const tElementCode setting = ctx.CodeAt(ctx.pos++);
    int64_t number = ctx.animatedItem + 1;
    if (StartsNumber(ctx))
        number = ReadIntegerOr(ctx, number, true);
    if (!ctx.evaluating)
        return tValue::Integer(0);
    if (number < 1 || number > world::AnimatedItemCount) {
        ctx.errors.code = RunErrorAnimatedItem;
        return tValue::Error();
    }
    const world::tAnimatedItem& item = ctx.animated[size_t(number - 1)];
    switch (setting) {
    case CmdAniTime: return tValue::Integer(item.steps);
    case CmdAniVisibility: return tValue::Integer(item.current.visibility);
    case CmdAniTrail: return tValue::Integer(item.current.trail);
    case CmdAniPhase: return tValue::Integer(item.current.phase + 1);
    case CmdAniStart: return tValue::Integer(item.firstPicture);
    case CmdAniEnd: return tValue::Integer(item.lastPicture);
    case CmdAniRepetitions: return tValue::Integer(item.repetitions);
    case CmdAniStyle: return tValue::Integer(item.style == world::RotationStyle ? 0 : 1);
    default: return tValue::Integer(0);
    }
}

void DrawAnimatedItems(tRunContext& ctx, gfx::tSurface& buffer, const QRect& dirty)
{
    world::tDrawSettings settings = ctx.drawSettings;
    for (const world::tAnimatedItem& item : ctx.animated) {
        if (item.initialised && item.current.visibility > 0 && item.Box().intersects(dirty))
            world::DrawAnimatedItem(buffer, ctx.banks, item, settings, dirty);
    }
}

}  // namespace kortie::runtime
