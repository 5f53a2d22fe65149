#include "runtime/conditions.h"

#include "language/condition.h"
#include "language/run_errors.h"
#include "language/string_ops.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <cmath>

namespace kortie::runtime {

using namespace language;

namespace {

tValue Truth(bool b)
{
    return tValue::Integer(b ? 1 : 0);
}

// A comparison written with one or two elements: =, <, >, <=, >=, <>; 0 when none.
tElementCode ReadComparison(tRunContext& ctx)
{
    const tElementCode first = ctx.Code();
    if (first != OpEqual && first != OpLess && first != OpGreater)
        return 0;
    ++ctx.pos;
    const tElementCode second = ctx.Code();
    if (first == OpLess && second == OpEqual) {
        ++ctx.pos;
        return OpLessEqual;
    }
    if (first == OpGreater && second == OpEqual) {
        ++ctx.pos;
        return OpGreaterEqual;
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

// The field test: does the field at the position that follows (relative to the field in
// front of the wizard) hold `code`? Outside the scene only 151 matches.
bool FieldHolds(tRunContext& ctx, tElementCode code)
{
    const tPositionRead p = ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
    const int x = int(std::floor(std::trunc(p.point.x()) / world::ItemWidth));
    const int y = int(std::floor(std::trunc(p.point.y()) / world::ItemHeight));
    if (!world::tScene::InGrid(x, y))
        return code == world::EdgeCode;
    const tElementCode stored = ctx.scene.Field(x, y);
    return stored == code || (code == 0 && stored == world::ClearedCode);
}

}  // namespace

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
    const tValue v = EvaluateNumber(ctx, false);
    if (!ctx.evaluating)
        return false;
    if (v.IsError() || v.kind == ValueNone)
        ctx.RaiseRunErrorAt(start, ctx.errors.code == RunErrorUnexpected ? RunErrorWrongCondition : ctx.errors.code);
    const int saved = ctx.pos;
    ctx.pos = start;
    const bool holds = ConditionHolds(v, ctx.host.CurrentDateTime(), ctx.errors);
    ctx.pos = saved;
    if (v.kind == ValueInteger)
        return std::trunc(v.number) != 0;
    return holds;
}

tValue ReadConditionTerm(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    const int bank = world::BankOf(code);
    const world::tWizard& wizard = ctx.wizard;

    if (StartsString(ctx)) {
        const QByteArray a = ReadString(ctx, true).value_or(QByteArray());
        const int mark = ctx.pos;
        const tElementCode comparison = ReadComparison(ctx);
        if (comparison == 0)
            return Truth(!a.isEmpty());
        if (!StartsString(ctx)) {
            ctx.pos = mark;
            return Truth(!a.isEmpty());
        }
        const QByteArray b = ReadString(ctx, true).value_or(QByteArray());
        return Truth(Compare(CompareStrings(a, b), comparison));
    }
    switch (code) {
    case CmdHide: ++ctx.pos; return Truth(!wizard.Visible());
    case CmdShow: ++ctx.pos; return Truth(wizard.Visible());
    case CmdEast: case CmdSouth: case CmdWest: case CmdNorth:
        ++ctx.pos;
        return Truth(ctx.scene.direction == code - CmdEast + 1);
    case CmdNoCloud: ++ctx.pos; return Truth(!wizard.CloudOn());
    case CmdCloud: ++ctx.pos; return Truth(wizard.CloudOn());
    case CmdSpeed: {
        ++ctx.pos;
        const int64_t n = ReadIntegerOr(ctx, 1, true);
        return Truth(wizard.Speed() == n);
    }
    case CmdInfinity:
        ++ctx.pos;
        return Truth(false);
    case CmdAnyItem: {
        ++ctx.pos;
        if (StartsNumber(ctx)) {
            const tValue c = EvaluateNumber(ctx, true);
            return Truth(FieldHolds(ctx, tElementCode(SaturatedInt64(c.number))));
        }
        const tPositionRead p = ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
        const int x = int(std::floor(std::trunc(p.point.x()) / world::ItemWidth));
        const int y = int(std::floor(std::trunc(p.point.y()) / world::ItemHeight));
        return Truth(ctx.scene.CodeAt(x, y) > 0);
    }
    default:
        break;
    }
    if (ctx.Scan().cls == tTokenClass::Coordinate) {
        const tPositionRead p = ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
        const QPointF own = ctx.WizardPixel();
        const QPointF snapped = SnapToField(p.point);
        return Truth(snapped == own);
    }
    if (code > 0 && bank < 200) {
        ++ctx.pos;
        return Truth(FieldHolds(ctx, code));
    }
    ctx.errors.code = RunErrorWrongCondition;
    ++ctx.pos;
    return tValue::Error();
}

tValue WhichItemOrArea(tRunContext& ctx)
{
    ++ctx.pos;
    if (ctx.Code() == CmdInfinity)
        ++ctx.pos;
    else if (StartsNumber(ctx))
        ReadIntegerOr(ctx, 1, true);
    ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
    return tValue::Integer(0);  // no animated item or area is defined
}

}  // namespace kortie::runtime
