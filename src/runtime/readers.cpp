/*
 * Reads the numeric and string terms of a running program from its element stream, starting at the
 * cursor `ctx.pos` and leaving it just after what was read. Each reader works in two modes: while
 * `ctx.evaluating` it computes a value, and otherwise it only advances the cursor so callers can
 * measure and check program text. `EvaluateNumber` parses an expression with a `tRunExpTree` whose
 * operands are measured while parsing and read at their positions later. The parsed shape is
 * cached by start position and compiled on its second evaluation. `ReadTerm` dispatches on the
 * element code and remembers constant terms and plain drawer reads in per-position arrays on the
 * context, so later reads can skip the scan. `ReadString` joins string terms in a similar way, and
 * every reader reports failure through `ctx.errors.code`.
 */
#include "runtime/readers.h"

#include "language/exp_tree.h"
#include "language/run_errors.h"
#include "language/string_ops.h"
#include "runtime/animation.h"
#include "runtime/colours.h"
#include "runtime/conditions.h"
#include "runtime/data_files.h"
#include "runtime/file_terms.h"
#include "runtime/keyboard_input.h"
#include "runtime/media_terms.h"
#include "runtime/positions.h"
#include "runtime/run_codes.h"
#include "runtime/statements.h"
#include "runtime/variables_store.h"

#include <cmath>
#include <new>

namespace kortie::runtime {

using namespace language;

namespace {

// Tokens of these classes are numeric operands, which the expression tree defers and reads as
// run-time terms.
bool IsNumberClass(tTokenClass c)
{
    return c == tTokenClass::Number || c == tTokenClass::Numeric;
}

// Tokens of these classes are operands read as condition terms in place of numeric terms.
bool IsConditionClass(tTokenClass c)
{
    return c == tTokenClass::Query || c == tTokenClass::ItemLike || c == tTokenClass::Coordinate ||
           c == tTokenClass::String;
}

// Runs `read` at `start` with the readers only measuring, and gives where it ended.
template <typename tRead>
int MeasureAt(tRunContext& ctx, int start, std::vector<int32_t>& cache, tRead read)
{
    // A non-negative entry is the end of an earlier clean measurement from this start, so the read
    // is skipped; a negative entry means not yet measured.
    if (start >= 0 && start < int(cache.size()) && cache[size_t(start)] >= 0)
        return cache[size_t(start)];
    // A measurement may move the recorded error position, so it is saved here and put back
    // afterwards.
    const int errorPosition = ctx.errorPosition;
    bool clean = true;
    {
        tMeasureScope measuring(ctx);
        ctx.pos = start;
        try {
            read();
        } catch (const tError& e) {
            // A stop must still end the run even while only measuring; any other error just marks
            // the measurement unclean.
            if (e.Kind() == tErrorKind::Stop)
                throw;
            clean = false;
        }
    }
    ctx.errorPosition = errorPosition;
    // The end is at least one element past the start, so a term that failed or read nothing still
    // moves the parser on: start 10 with the cursor still at 10 gives 11.
    const int end = std::max(ctx.pos, start + 1);
    // Only clean, in-range measurements are cached; a failed one is measured again the next time.
    if (clean && start >= 0 && start < int(cache.size()))
        cache[size_t(start)] = end;
    return end;
}

// A numeric term whose reading was remembered at the cursor: a plain numeric drawer or a
// term that never changes its value. Reads it as `ReadTerm` would and tells whether it did.
inline bool ReadRememberedTerm(tRunContext& ctx, tValue& value)
{
    const int start = ctx.pos;
    // Remembered values are used only while evaluating; a measuring read always goes through the
    // full reader.
    if (!ctx.evaluating || start < 0)
        return false;
    const size_t at = size_t(start);
    if (at < ctx.drawerTermNumber.size()) {
        // The sign of the entry gives the drawer's type: positive is an integer drawer of that
        // number, negative a real drawer (-3 reads real drawer 3), and zero means nothing was
        // remembered here.
        if (const int16_t number = ctx.drawerTermNumber[at]; number != 0) {
            tVariableRef ref;
            ref.type = number > 0 ? tSymbolType::Integer : tSymbolType::Real;
            ref.number = number > 0 ? number : -number;
            // A remembered drawer always takes exactly one element, because `ReadTerm` records it
            // only when its read ended at start + 1.
            ++ctx.pos;
            value = AtElement(ctx, start, [&] { return ctx.drawers.Read(ref, ctx.errors); });
            return true;
        }
    }
    // A non-negative end means a constant term was read here before, so the cursor jumps to its
    // end and the stored value is reused.
    if (at < ctx.constantTermEnd.size() && ctx.constantTermEnd[at] >= 0) {
        ctx.pos = ctx.constantTermEnd[at];
        value = ctx.constantTermValue[at];
        return true;
    }
    return false;
}

// The expression of a running program: its operands are the run-time terms, located while
// parsing by measuring them and evaluated afterwards, in order, at their positions.
class tRunExpTree final : public tNumExpTree {
public:
    // The base tree gets the run's error record and the current evaluating flag.
    explicit tRunExpTree(tRunContext& ctx) : tNumExpTree(ctx.errors, ctx.evaluating), mCtx(ctx) {}
    // If the parser stopped on a token it did not use, the expression ends where that token began;
    // otherwise it ends after the last token read.
    int End() const { return EndedOnToken() ? mTokenStart : mAfter; }
    // With evaluation off, deferred leaves give their stored token value and read nothing, so a
    // measuring walk has no side effects.
    void SetEvaluate(bool evaluate) { mEvaluate = evaluate; }

protected:
    // Both marks start at the cursor; when no token is found `mAfter` stays there, so `End` cannot
    // pass an unread element.
    std::optional<tExpToken> NextToken() override
    {
        mTokenStart = mAfter = mCtx.pos;
        std::optional<tExpToken> token = ReadToken();
        if (token)
            mAfter = mCtx.pos;
        return token;
    }

    // A deferred leaf is read by moving the cursor back to its position and restoring it
    // afterwards, so evaluating leaves never disturbs where the expression ended. Numeric leaves
    // try the remembered value first.
    tValue EvaluateLeaf(const tExpToken& token) override
    {
        if (token.deferred == 0 || !mEvaluate)
            return token.value;
        const int saved = mCtx.pos;
        mCtx.pos = token.position;
        tValue v;
        if (token.deferred == DeferredNumber) {
            if (!ReadRememberedTerm(mCtx, v))
                v = ReadTerm(mCtx);
        } else {
            v = ReadConditionTerm(mCtx);
        }
        mCtx.pos = saved;
        return v;
    }

private:
    // Markers kept in a token's `deferred` field: zero means the value is already in the token, 15
    // reads a numeric term, and any other non-zero value reads a condition term.
    static constexpr uint8_t DeferredNumber = 15;
    static constexpr uint8_t DeferredCondition = 2;

    tRunContext& mCtx;
    int mTokenStart = 0;
    int mAfter = 0;


    // `Scan` only looks at the element at the cursor; the cursor moves only when an operand is
    // measured or an operator's elements are consumed.
    std::optional<tExpToken> ReadToken()
    {
        const tToken token = mCtx.Scan();
        const int start = mCtx.pos;
        if (token.cls == tTokenClass::End)
            return std::nullopt;
        // Operands are not read here, only measured, so the parser knows where the next token
        // starts; the numeric and condition end caches keep repeated parses from measuring again.
        if (IsNumberClass(token.cls) || IsConditionClass(token.cls)) {
            tExpToken t;
            t.code = token.code;
            t.position = start;
            if (IsNumberClass(token.cls)) {
                t.deferred = DeferredNumber;
                mCtx.pos = MeasureAt(mCtx, start, mCtx.numericTermEnd, [&] { ReadTerm(mCtx); });
            } else {
                t.deferred = DeferredCondition;
                mCtx.pos = MeasureAt(mCtx, start, mCtx.conditionTermEnd, [&] { ReadConditionTerm(mCtx); });
            }
            return t;
        }
        const tElementCode code = token.code;
        int used = 0;
        // The operator lookup gets this code and the next one, and `used` tells how many elements
        // the operator took. Any other element ends the expression, with the cursor left on it.
        if (std::optional<tExpToken> t = OperatorToken(code, mCtx.CodeAt(start + 1), used)) {
            mCtx.pos += used;
            return t;
        }
        return std::nullopt;
    }
};

// Counts one more nested evaluation for as long as it lives.
class tDepthGuard {
public:
    explicit tDepthGuard(tRunContext& ctx) : mCtx(ctx)
    {
        // The increment is undone before throwing because the destructor does not run for a
        // constructor that throws; without this, every overflow would leave the depth one higher.
        if (++mCtx.expressionDepth > MaxExpressionDepth) {
            --mCtx.expressionDepth;
            throw tError(tErrorKind::Program, TextTooManyBlocks);
        }
    }
    ~tDepthGuard() { --mCtx.expressionDepth; }

private:
    tRunContext& mCtx;
};

// A single-term argument: one term, or an expression in parentheses.
tValue Argument(tRunContext& ctx)
{
    // The single-term form stops after one term, so the caller's following operators stay unread.
    return EvaluateNumber(ctx, true);
}

// One part of a time or date literal: a single term that does not itself continue.
tValue LiteralPart(tRunContext& ctx)
{
    // The flag keeps the nested read from starting a time or date literal of its own, and it is
    // restored on both the normal path and the exception path.
    const bool outer = ctx.literalPart;
    ctx.literalPart = true;
    try {
        const tValue v = Argument(ctx);
        ctx.literalPart = outer;
        return v;
    } catch (...) {
        ctx.literalPart = outer;
        throw;
    }
}

// After a whole number: the time or date separators continue it into a literal.
tValue ContinueTimeOrDate(tRunContext& ctx, tValue first)
{
    const tElementCode separator = ctx.Code();
    // Only a plain integer outside a literal that is followed by a time or date separator
    // continues; a real, an error or a nested part is returned unchanged.
    if (ctx.literalPart || first.kind != ValueInteger ||
        (separator != ElTimeSeparator && separator != ElDateSeparator))
        return first;
    // A separator followed by nothing numeric is the time or date term of its own.
    const int save = ctx.pos;
    ++ctx.pos;
    // For example, `12:` followed by something non-numeric keeps the cursor on the separator,
    // which then reads as the time term by itself.
    if (!StartsNumber(ctx)) {
        ctx.pos = save;
        return first;
    }
    double parts[4] = {first.number, 0, 0, 0};
    int count = 1;
    // A time takes up to four parts and a date up to three; the first part is already read.
    const int limit = separator == ElTimeSeparator ? 4 : 3;
    bool more = true;
    while (more && count < limit) {
        const tValue part = LiteralPart(ctx);
        if (part.IsError())
            return part;
        parts[count++] = std::trunc(part.number);
        // The comma expression steps past the separator before testing for a number, so `more` is
        // true only when another part really follows.
        more = count < limit && ctx.CodeAt(ctx.pos) == separator && (++ctx.pos, StartsNumber(ctx));
        // If a separator was passed but no number followed it, the cursor steps back onto it so
        // the next reader sees it: after `12:30:` the trailing separator is left unread.
        if (!more && ctx.CodeAt(ctx.pos - 1) == separator && !StartsNumber(ctx))
            --ctx.pos;
    }
    if (separator == ElTimeSeparator)
        return ctx.evaluating ? TimeValue(parts[0], parts[1], parts[2], parts[3], count, ctx.errors) : tValue{};
    tValue date;
    if (ctx.evaluating)
        date = DateValue(parts[0], count > 1 ? parts[1] : 1, count > 2 ? parts[2] : 1, count, ctx.errors);
    // A date followed by a time: a date and time.
    const tElementCode after = ctx.Code();
    // A date followed by a time separator or a date-time element, and then a number, continues
    // into a time. The time is read by recursion from its hours.
    if (after == ElTimeSeparator || after == ElDateTime) {
        const int mark = ctx.pos;
        ++ctx.pos;
        if (StartsNumber(ctx)) {
            const tValue hours = LiteralPart(ctx);
            const tValue time = ContinueTimeOrDate(ctx, {std::trunc(hours.number), ValueInteger, {}});
            if (!ctx.evaluating)
                return {};
            if (IsTimeKind(time.kind))
                return DateTimeValue(date, time);
            // A time read with no separator of its own is taken as whole hours.
            if (time.kind == ValueInteger)
                return DateTimeValue(date, TimeValue(time.number, 0, 0, 0, 1, ctx.errors));
        }
        // Without a time after it, the cursor goes back to the separator and the date alone is
        // returned.
        ctx.pos = mark;
    }
    return date;
}

// An optional string argument: a string term, or a string in parentheses.
std::optional<QByteArray> OptionalStringArgument(tRunContext& ctx)
{
    // The parenthesised form is taken only when a string token follows the parenthesis; otherwise
    // the parenthesis belongs to something else. Inside it the full concatenated string is read,
    // while the bare form reads a single term.
    if (ctx.Code() == ElOpenParenthesis && ctx.TokenAt(ctx.pos + 1).cls == tTokenClass::String) {
        ++ctx.pos;
        std::optional<QByteArray> s = ReadString(ctx);
        if (!ctx.Expect(ElCloseParenthesis) && ctx.evaluating)
            ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
        return s;
    }
    if (StartsString(ctx))
        return ReadString(ctx, true);
    return std::nullopt;
}

// The first byte of the string selects a part or unit; a missing or empty string gives '\0'.
char SelectorOf(const std::optional<QByteArray>& s)
{
    return s && !s->isEmpty() ? s->at(0) : '\0';
}

tValue Random(tRunContext& ctx)
{
    // With parentheses the bounds may be full expressions; without them each bound is a single
    // term.
    const bool parenthesis = ctx.Expect(ElOpenParenthesis);
    std::optional<tValue> a, b;
    if (StartsNumber(ctx))
        a = parenthesis ? EvaluateNumber(ctx, false) : Argument(ctx);
    if (ctx.Expect(CmdInterval))
        b = parenthesis ? EvaluateNumber(ctx, false) : Argument(ctx);
    if (parenthesis && !ctx.Expect(ElCloseParenthesis)) {
        ctx.errors.code = RunErrorMissingParenthesis;
        return tValue::Error();
    }
    if (!ctx.evaluating)
        return {};
    // No bounds and no parentheses give a real from the host source's `Unit`; empty parentheses
    // fall through to the range 0 to 0.
    if (!a && !b && !parenthesis)
        return tValue::Real(ctx.host.Random().Unit());
    if ((a && a->IsError()) || (b && b->IsError()))
        return tValue::Error();
    int64_t lower = 0, upper = 0;
    if (a && b) {
        lower = SaturatedInt64(a->number);
        upper = SaturatedInt64(b->number);
    } else if (a) {
        // One bound a gives 0 to a-1, for example 6 gives 0..5. A bound b alone gives 0..b, and
        // both give a..b inclusive in either order. With a = 0 alone the range is -1..0.
        upper = SaturatedInt64(a->number) - 1;
    } else if (b) {
        upper = SaturatedInt64(b->number);
    }
    const int64_t low = std::min(lower, upper);
    // `n` counts the values in the range, inclusive: bounds 3 and 7 give low 3 and n 5.
    const uint64_t n = uint64_t(std::max(lower, upper) - low) + 1;
    // Uniform over the whole range, however wide: ranges above 65535 are not cut short.
    tRandomSource& random = ctx.host.Random();
    uint64_t r;
    // Ranges that fit 32 bits use `Below`. Wider ones join two 32-bit draws and reject draws at or
    // above the largest multiple of n, so every remainder is equally likely.
    if (n <= 0xFFFFFFFFull) {
        r = random.Below(uint32_t(n));
    } else {
        const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        uint64_t x;
        do {
            x = (uint64_t(random.Next32()) << 32) | random.Next32();
        } while (x >= limit);
        r = x % n;
    }
    return tValue::Integer(double(low + int64_t(r)));
}

tValue Distance(tRunContext& ctx)
{
    // The pair wizard and any-item gives the look-ahead count in place of a distance.
    if (ctx.Code() == CmdWizard && ctx.CodeAt(ctx.pos + 1) == CmdAnyItem) {
        ctx.pos += 2;
        return tValue::Integer(ctx.evaluating ? LookAhead(ctx, tLookAhead::Count) : 0);
    }
    std::optional<int64_t> unit;
    // An optional leading number picks the unit: non-zero means pixels and zero means fields.
    // Without it, `ctx.positionInPixels` decides.
    if (StartsNumber(ctx))
        unit = ReadInteger(ctx, true);
    const int before = ctx.pos;
    const QPointF front = ctx.InFrontPixel();
    const QPointF own = ctx.WizardPixel();
    // Both points default to the pixel in front of the wizard and the wizard's own pixel.
    const tRectangleRead points = ReadTwoPoints(ctx, front, own, front, own);
    // With no unit and no points read, the bare term means the look-ahead count.
    if (!unit && ctx.pos == before)
        return tValue::Integer(ctx.evaluating ? LookAhead(ctx, tLookAhead::Count) : 0);
    if (!ctx.evaluating)
        return {};
    const bool pixels = unit ? *unit != 0 : ctx.positionInPixels;
    double x1 = points.first.x(), y1 = points.first.y(), x2 = points.second.x(), y2 = points.second.y();
    if (!pixels) {
        // In field units each pixel coordinate is truncated, divided by the item size and floored:
        // with an item width of 20, pixel x 45 gives field 2.
        x1 = std::floor(std::trunc(x1) / world::ItemWidth);
        x2 = std::floor(std::trunc(x2) / world::ItemWidth);
        y1 = std::floor(std::trunc(y1) / world::ItemHeight);
        y2 = std::floor(std::trunc(y2) / world::ItemHeight);
    }
    return tValue::Real(std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)));
}

// The time, date and stopwatch terms; the second time and date forms take a file's or
// folder's date (`fileDays`) in place of the clock's.
tValue TimeOrDate(tRunContext& ctx, tElementCode element, std::optional<double> fileDays = std::nullopt)
{
    // The time and date separator terms may be followed by a file date, which then replaces the
    // clock.
    if (!fileDays && (element == ElTimeSeparator || element == ElDateSeparator) && StartsFileDate(ctx))
        fileDays = ReadFileDate(ctx);
    std::optional<int64_t> mediaMs;
    // A stopwatch followed by a media-length element reads that medium's length in milliseconds in
    // place of the stopwatch reading.
    if (element == CmdStopwatch && IsMediaLengthElement(ctx.Code()))
        mediaMs = ReadMediaLength(ctx);
    const QDateTime now = ctx.host.CurrentDateTime();
    // The time of day as a fraction of a day, so 06:00 gives 0.25; with a file date it is the
    // fractional part of that day count.
    double timeOfDay = now.time().msecsSinceStartOfDay() / 86400000.0;
    if (fileDays)
        timeOfDay = *fileDays - std::floor(*fileDays);
    tRunErrors& errors = ctx.errors;
    const bool isTime = element == CmdTime || element == ElTimeSeparator || element == CmdStopwatch;
    std::optional<tValue> index;
    std::optional<tValue> second;
    if (StartsNumber(ctx)) {
        index = Argument(ctx);
        if (ctx.Expect(ElComma))
            second = Argument(ctx);
    }
    if (!ctx.evaluating)
        return {};
    if (index && index->IsError())
        return *index;
    if (isTime) {
        double t = timeOfDay;
        if (element == CmdStopwatch)
            t = double(mediaMs.value_or(ctx.StopwatchReading())) / 86400000.0;
        if (second) {
            if (second->IsError())
                return *second;
            // A second argument replaces the time: a real is taken as a day count and only its
            // fraction is kept (2.75 gives 18:00), while an integer counts milliseconds (3600000
            // gives one hour).
            t = IsRealKind(second->kind) ? second->number - std::trunc(second->number) : second->number / 86400000.0;
        }
        if (!index)
            return {t, ValueRealFunction, {}};
        const int i = int(SaturatedInt64(index->number));
        // Selectors outside 0..4 are reported as a wrong expression.
        if (i < 0 || i > 4)
            RaiseRunError(errors, RunErrorWrongExpression);
        // Rounded to whole milliseconds. Selector 0 gives this count itself, as milliseconds for
        // the time term and as a span for the separator and stopwatch terms.
        const double ms = std::round(t * 86400000.0);
        if (i == 0)
            return {ms, uint8_t(element == CmdTime ? ValueMilliseconds : ValueSpan), {}};
        const int64_t a = int64_t(std::fabs(ms));
        // Hours, minutes, seconds and milliseconds are taken from the absolute value: 3723004
        // gives 1, 2, 3 and 4. Only the hours carry the sign, so -3723004 gives -1 hours but 2
        // minutes.
        const int64_t parts[] = {a / 3600000, a / 60000 % 60, a / 1000 % 60, a % 1000};
        double part = double(parts[i - 1]);
        if (i == 1 && ms < 0)
            part = -part;
        return tValue::Integer(part);
    }
    // Days are counted from 30 December 1899 as day 0; a file date gives its own floored day
    // count.
    double days = std::floor(fileDays ? *fileDays : double(QDate(1899, 12, 30).daysTo(now.date())));
    if (!index)
        return {days, ValueDayCount, {}};
    if (second) {
        if (second->IsError())
            return *second;
        // For the date term an integer second argument is used as an absolute day count; any other
        // value is floored.
        if (element == CmdDate && second->kind == ValueInteger)
            days = std::fabs(second->number);
        else
            days = std::floor(second->number);
    }
    const int i = int(SaturatedInt64(index->number));
    if (i < 0 || i > 4)
        RaiseRunError(errors, RunErrorWrongExpression);
    if (i == 0)
        return {days, ValueDayCount, {}};
    // Selectors 1 to 4 give year, month, day and weekday; a day count that cannot be decoded is an
    // impossible-math error.
    const std::optional<tDateTimeParts> d = DecodeDateTime(days);
    if (!d) {
        errors.code = RunErrorImpossibleMath;
        return tValue::Error();
    }
    const int parts[] = {d->year, d->month, d->day, d->weekday};
    return tValue::Integer(parts[i - 1]);
}

tValue DateTime(tRunContext& ctx, std::optional<double> fileDays = std::nullopt)
{
    // Both commas are optional. The source is, in this order, a given file date, a file date
    // written here, or a number; without one the current date and time are used.
    ctx.Expect(ElComma);
    std::optional<QByteArray> format = OptionalStringArgument(ctx);
    ctx.Expect(ElComma);
    std::optional<tValue> source;
    if (fileDays)
        source = tValue{*fileDays, ValueRealFunction, {}};
    else if (StartsFileDate(ctx))
        source = tValue{ReadFileDate(ctx), ValueRealFunction, {}};
    else if (StartsNumber(ctx))
        source = Argument(ctx);
    if (!ctx.evaluating)
        return {};
    tValue value;
    if (source) {
        if (source->IsError())
            return *source;
        value = {source->number, ValueRealFunction, {}};
    } else {
        const QDateTime now = ctx.host.CurrentDateTime();
        // The current moment as days since 30 December 1899 plus the fraction of the day.
        value = {double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0,
                 ValueRealFunction, {}};
    }
    return DateTimePart(value, SelectorOf(format), ctx.errors);
}

tValue RealFunction(tRunContext& ctx)
{
    // The wizard element gives the wizard's state number; otherwise a selector and an argument
    // follow, each a single term.
    if (ctx.Expect(CmdWizard))
        return tValue::Integer(ctx.evaluating ? ctx.wizard.StateNumber() : 0);
    const tValue selector = Argument(ctx);
    const tValue argument = Argument(ctx);
    if (!ctx.evaluating)
        return {};
    if (selector.IsError() || argument.IsError())
        return tValue::Error();
    // A term that read nothing has kind `ValueNone`, which is reported as a missing parameter.
    if (selector.kind == ValueNone || argument.kind == ValueNone) {
        ctx.errors.code = RunErrorMissingParameter;
        return tValue::Error();
    }
    return ctx.realFunctions.Apply(selector, argument, ctx.errors);
}

// `root` comes from the inverse-power form. The exponent defaults to 2, so a single base gives its
// square or square root.
tValue PowerTerm(tRunContext& ctx, bool root)
{
    if (!StartsNumber(ctx)) {
        ctx.errors.code = RunErrorMissingParameter;
        return tValue::Error();
    }
    const bool parenthesis = ctx.Expect(ElOpenParenthesis);
    const tValue base = parenthesis ? EvaluateNumber(ctx, false) : Argument(ctx);
    tValue exponent = tValue::Integer(2);
    if (ctx.Expect(ElComma))
        exponent = parenthesis ? EvaluateNumber(ctx, false) : Argument(ctx);
    if (parenthesis && !ctx.Expect(ElCloseParenthesis)) {
        ctx.errors.code = RunErrorMissingParenthesis;
        return tValue::Error();
    }
    if (!ctx.evaluating)
        return {};
    if (base.IsError() || exponent.IsError())
        return tValue::Error();
    if (base.kind == ValueNone) {
        ctx.errors.code = RunErrorMissingParameter;
        return tValue::Error();
    }
    return Power(base, exponent, root, ctx.errors);
}

// `inverse` is set when the function followed an inverse element; the parameter is a single term.
tValue FunctionTerm(tRunContext& ctx, tElementCode function, bool inverse)
{
    if (!StartsNumber(ctx)) {
        ctx.errors.code = RunErrorMissingParameter;
        return tValue::Error();
    }
    const tValue argument = Argument(ctx);
    if (!ctx.evaluating)
        return {};
    if (argument.IsError())
        return argument;
    if (argument.kind == ValueNone) {
        ctx.errors.code = RunErrorMissingParameter;
        return tValue::Error();
    }
    return ApplyFunction(function, argument, inverse, ctx.errors);
}

// Parentheses are required. The two strings may be missing and then count as empty. An optional
// start follows, then an optional count `k` that defaults to 1.
tValue SubstringPositionTerm(tRunContext& ctx)
{
    if (!ctx.Expect(ElOpenParenthesis)) {
        ctx.errors.code = RunErrorMissingParameter;
        return tValue::Error();
    }
    const QByteArray sub = ReadString(ctx).value_or(QByteArray());
    ctx.Expect(ElComma);
    const QByteArray s = ReadString(ctx).value_or(QByteArray());
    std::optional<int64_t> start;
    int64_t k = 1;
    if (ctx.Expect(ElComma)) {
        if (StartsNumber(ctx))
            start = ReadInteger(ctx);
        if (ctx.Expect(ElComma))
            k = ReadIntegerOr(ctx, 1);
    }
    if (!ctx.Expect(ElCloseParenthesis)) {
        ctx.errors.code = RunErrorMissingParenthesis;
        return tValue::Error();
    }
    if (!ctx.evaluating)
        return {};
    return tValue::Integer(double(SubstringPosition(sub, s, start, k)));
}

// The code of the field at a position relative to the wizard: 151 outside, 0 for empty.
tElementCode FieldCodeAt(const tRunContext& ctx, QPointF p)
{
    // A position that falls off the scene's columns or rows gives `world::EdgeCode` without
    // touching the scene.
    const int64_t x = FieldColumn(p.x()), y = FieldRow(p.y());
    if (x < 0 || y < 0 || x >= world::SceneColumns || y >= world::SceneRows)
        return world::EdgeCode;
    return ctx.scene.CodeAt(int(x), int(y));
}

// Reads the term after a to-number element, which `ReadTerm` has already consumed. The `integer`
// helper gives 0 while measuring, so the cases only advance the cursor there.
tValue ToNumber(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    const int bank = world::BankOf(code);
    auto integer = [&](double v) { return tValue::Integer(ctx.evaluating ? v : 0); };
    switch (code) {
    case CmdTransparent:
        ++ctx.pos;
        return integer(ctx.drawSettings.transparencyOverride);
    case CmdToNumber:
        // Two to-number elements in a row give the code of the element after them, which is
        // consumed as well.
        ctx.pos += 2;
        return integer(ctx.CodeAt(ctx.pos - 1));
    case CmdDirection:
        ++ctx.pos;
        return integer(ctx.evaluating ? LookAhead(ctx, tLookAhead::Code) : 0);
    case CmdAnyItem: {
        // Any-item followed by a direction gives the look-ahead code, followed by a number gives
        // that number unchanged, and otherwise gives the code of the field at the position read.
        ++ctx.pos;
        if (ctx.Expect(CmdDirection))
            return integer(ctx.evaluating ? LookAhead(ctx, tLookAhead::Code) : 0);
        if (StartsNumber(ctx))
            return Argument(ctx);
        const tPositionRead p = ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
        return integer(FieldCodeAt(ctx, p.point));
    }
    case CmdAnimated:
        // Animated followed by an animation setting reads that setting; otherwise it is the
        // which-item-or-area query.
        if (IsAnimationSetting(ctx.CodeAt(ctx.pos + 1)))
            return AnimationSettingValue(ctx);
        return WhichItemOrArea(ctx);
    case CmdArea:
        return WhichItemOrArea(ctx);
    case CmdSpeed:
        ++ctx.pos;
        return integer(ctx.wizard.Speed());
    case CmdFont: {
        ++ctx.pos;
        const QByteArray s = ReadString(ctx, true).value_or(QByteArray());
        return integer(s.isEmpty() ? 0 : uint8_t(s.at(0)));
    }
    case CmdAnyKey: {
        // The current key or button event's place in the key table.
        ++ctx.pos;
        const int key = ctx.events.KeyCode();
        return integer(key != 0 ? KeyNumberOfCode(key) : 0);
    }
    case MouseAny: {
        ++ctx.pos;
        const int n = KeyNumberOfCode(ctx.events.KeyCode());
        // Key numbers 76, 77 and 78 stand for the left, middle and right buttons, as the cases
        // below show; for any other event the any-mouse form gives 0.
        return integer(n >= 76 && n <= 78 ? n : 0);
    }
    case MouseLeft: ++ctx.pos; return integer(76);
    case MouseMiddle: ++ctx.pos; return integer(77);
    case MouseRight: ++ctx.pos; return integer(78);
    case MouseNone: ++ctx.pos; return integer(0);
    case ElFile:
    case CmdFolder:
        return FileToNumber(ctx);
    default:
        break;
    }
    if (IsAnimationSetting(code))
        return AnimationSettingValue(ctx);
    if (StartsColour(ctx))
        return integer(ReadColour(ctx).value);  // the colour element takes its numbers with it
    // Key-bank elements give their code modulo 1000: a key-bank code of 1065 would give 65.
    if (bank == KeyBank && code > 0) {
        ++ctx.pos;
        return integer(code % 1000);
    }
    if (StartsString(ctx)) {
        const QByteArray s = ReadString(ctx, true).value_or(QByteArray());
        if (!ctx.evaluating)
            return {};
        // The trimmed text is read as a real literal, and a value with no fraction is returned as
        // an integer, while text that cannot be read is an impossible-math error.
        const tValue v = ReadLiteralNumber(QByteArray(1, MarkReal) + s.trimmed());
        if (v.IsError()) {
            ctx.errors.code = RunErrorImpossibleMath;
            return v;
        }
        return v.number == std::trunc(v.number) ? tValue::Integer(v.number) : v;
    }
    if (StartsNumber(ctx))
        return Argument(ctx);
    const tPositionRead p = ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
    // When no position was read and the cursor has not moved, an element of bank 200 is consumed
    // here so the term still takes it.
    if (p.result == 0 && code == ctx.Code() && world::BankOf(code) == 200)
        ++ctx.pos;
    return integer(FieldCodeAt(ctx, p.point));
}

tValue PixelColour(tRunContext& ctx)
{
    const tElementCode colour = ctx.Code();
    const bool paletteIndex = colour == CmdColour;
    // An optional colour-kind element picks the result's form: the palette element gives the
    // nearest system colour index, and the others give the colour value.
    if (paletteIndex || colour == CmdTrueColour || colour == CmdRgbColour || colour == language::ElForegroundColour ||
        colour == language::ElBackgroundColour || (colour >= CmdBackgroundColour && colour <= CmdBackgroundRgbColour))
        ++ctx.pos;
    // The pixel defaults to the one in front of the wizard; pixels off the scene give 0.
    const tPositionRead p = ReadPosition(ctx, ctx.InFrontPixel(), ctx.InFrontPixel());
    if (!ctx.evaluating)
        return {};
    const int x = SaturatedInt32(p.point.x()), y = SaturatedInt32(p.point.y());
    if (x < 0 || y < 0 || x >= world::SceneWidth || y >= world::SceneHeight)
        return tValue::Integer(0);
    // Pending drawing is flushed first so the buffer holds what has been drawn.
    ctx.surfaces.Flush();
    const QRgb rgb = ctx.surfaces.Buffer().Pixel(x, y);
    if (paletteIndex)
        return tValue::Integer(NearestSystemColour(rgb));
    return tValue::Integer(world::ColourValueOf(rgb));
}

tValue MouseCoordinate(tRunContext& ctx, bool y)
{
    QPointF point = ctx.mouse.pointer;
    const tElementCode code = ctx.Code();
    // A button element selects where that button was pressed, or released when the selector says
    // so; elements after the any-mouse code are consumed with their selector but keep the pointer
    // position.
    if (code >= MouseLeft && code <= MousePlain) {
        ++ctx.pos;
        const bool release = ReadMouseSelector(ctx);
        if (code <= MouseAny) {
            const size_t button = size_t(code - MouseLeft);
            point = release ? ctx.mouse.released[button] : ctx.mouse.pressed[button];
        }
    }
    const double v = y ? point.y() : point.x();
    // The pixel is truncated, divided by the coordinate divisor and floored.
    return tValue::Integer(std::floor(std::trunc(v) / ctx.coordinate.divisor));
}

tValue ObjectCoordinate(tRunContext& ctx, tElementCode element)
{
    const QPointF p = ObjectPosition(ctx);
    // Field forms divide by the item size and pixel forms by the coordinate divisor; the default
    // branch is the object's pixel y.
    switch (element) {
    case CmdObjectFieldX: return tValue::Integer(std::floor(std::trunc(p.x()) / world::ItemWidth));
    case CmdObjectFieldY: return tValue::Integer(std::floor(std::trunc(p.y()) / world::ItemHeight));
    case CmdObjectPixelX: return tValue::Integer(std::floor(std::trunc(p.x()) / ctx.coordinate.divisor));
    default: return tValue::Integer(std::floor(std::trunc(p.y()) / ctx.coordinate.divisor));
    }
}

}  // namespace

tValue TimeOrDateFrom(tRunContext& ctx, tElementCode element, double sourceDays)
{
    // Entry point for terms that follow a file or folder date: the date-time element goes to
    // `DateTime`, and the others to `TimeOrDate`, with `sourceDays` in place of the clock.
    return element == ElDateTime ? DateTime(ctx, sourceDays) : TimeOrDate(ctx, element, sourceDays);
}

tValue EvaluateNumber(tRunContext& ctx, bool singleTerm)
{
    // The guard holds for the whole evaluation, so nested expressions read by leaves count toward
    // the depth limit.
    tDepthGuard depth(ctx);
    const int start = ctx.pos;
    // Single-term and full parses of the same start differ, so each form has its own cache indexed
    // by start position.
    std::vector<std::unique_ptr<tRunContext::tParsedExpression>>& cache = ctx.parsedExpressions[singleTerm ? 1 : 0];
    const bool cacheable = start >= 0 && start < int(cache.size());
    tRunContext::tParsedExpression* parsed = cacheable ? cache[size_t(start)].get() : nullptr;
    std::optional<tValue> value;
    int end = 0;
    try {
        // Compiled steps are used only while evaluating; measuring and checking always go through
        // the tree.
        if (parsed && ctx.evaluating && parsed->compiled.Ready()) {
            // An expression compiled before goes straight to its steps.
            end = parsed->end;
            value = parsed->compiled.Evaluate(ctx);
        } else {
            // One tree for each nesting depth, kept for the whole run.
            std::vector<std::unique_ptr<tExpTree>>& trees = ctx.expressionTrees;
            // A leaf's read can call this function again while the outer tree is mid-evaluation,
            // so each depth needs its own tree. The depth is 1-based, so depth d uses tree d-1.
            while (int(trees.size()) < ctx.expressionDepth)
                trees.push_back(std::make_unique<tRunExpTree>(ctx));
            tRunExpTree& tree = static_cast<tRunExpTree&>(*trees[size_t(ctx.expressionDepth - 1)]);
            tree.SetEvaluate(ctx.evaluating);
            // Each start is parsed once. A start outside the cache is parsed into
            // `ctx.scratchExpression`, which the next such parse replaces.
            if (!parsed) {
                tree.Build(singleTerm);
                auto fresh = std::make_unique<tRunContext::tParsedExpression>();
                fresh->shape = tree.Shape();
                fresh->end = tree.End();
                parsed = fresh.get();
                if (cacheable)
                    cache[size_t(start)] = std::move(fresh);
                else
                    ctx.scratchExpression = std::move(fresh);
            }
            end = parsed->end;
            // The first evaluation finds which operands never change and which are plain
            // drawers; the second compiles with what it found.
            if (ctx.evaluating && cacheable && ++parsed->evaluations == 2) {
                int most = 0;
                if (const std::optional<std::vector<tExpStep>> steps = tree.Flatten(parsed->shape, most))
                    parsed->compiled.Compile(ctx, *steps, most);
            }
            value = ctx.evaluating && parsed->compiled.Ready() ? parsed->compiled.Evaluate(ctx)
                                                                : tree.Evaluate(parsed->shape);
        }
    } catch (const tError&) {
        throw;
    } catch (const std::bad_alloc&) {
        ctx.errors.code = RunErrorOutOfMemory;
        ctx.pos = start + 1;
        return tValue::Error();
    } catch (const std::exception&) {
        ctx.errors.code = RunErrorImpossibleMath;
        ctx.pos = start + 1;
        return tValue::Error();
    }
    // No value while the code is still the `ReadNumber` sentinel means the expression was
    // malformed and gets the wrong-expression code.
    if (!value) {
        if (ctx.errors.code == RunErrorUnexpected)
            ctx.errors.code = RunErrorWrongExpression;
        ctx.pos = start + 1;
        return tValue::Error();
    }
    ctx.pos = end;
    // A measuring read returns an empty value but still leaves the cursor at the expression's end.
    return ctx.evaluating ? *value : tValue{};
}

// Runs an already compiled expression directly, with the same depth limit and error mapping as
// `EvaluateNumber`. On failure it returns a value of kind `ValueError` with the cursor at start +
// 1; otherwise the cursor moves to the stored end.
tNumber EvaluateCompiled(tRunContext& ctx, const tRunContext::tParsedExpression& parsed)
{
    tDepthGuard depth(ctx);
    const int start = ctx.pos;
    tNumber value;
    try {
        value = parsed.compiled.Number(ctx);
    } catch (const tError&) {
        throw;
    } catch (const std::bad_alloc&) {
        ctx.errors.code = RunErrorOutOfMemory;
        ctx.pos = start + 1;
        return {0, ValueError};
    } catch (const std::exception&) {
        ctx.errors.code = RunErrorImpossibleMath;
        ctx.pos = start + 1;
        return {0, ValueError};
    }
    ctx.pos = parsed.end;
    return value;
}

bool StartsNumber(const tRunContext& ctx)
{
    // A number starts with a numeric token, an opening parenthesis, or any operator that can stand
    // before an operand.
    const tToken t = ctx.Scan();
    if (t.cls == tTokenClass::Number || t.cls == tTokenClass::Numeric || t.cls == tTokenClass::Open)
        return true;
    switch (t.code) {
    case OpPlus: case OpMinus: case OpUnaryMinus: case OpUnaryPlus: case OpNot: case OpBitNot: case OpToReal:
        return true;
    default:
        return false;
    }
}

// The result stays at its default when no number starts, and the cursor is not moved.
tNumberRead ReadNumber(tRunContext& ctx, bool allowTimes, bool singleTerm)
{
    tNumberRead read;
    if (!StartsNumber(ctx))
        return read;
    const int start = ctx.pos;
    // A number that begins with a parenthesis is always read in the single-term form.
    const bool parenthesis = ctx.Code() == ElOpenParenthesis;
    // The error code is set to a sentinel first, so a code that differs afterwards shows what
    // failed.
    ctx.errors.code = RunErrorUnexpected;
    return NumberRead(ctx, start, EvaluateNumber(ctx, singleTerm || parenthesis), allowTimes);
}

tNumberRead NumberRead(tRunContext& ctx, int start, const tValue& value, bool allowTimes)
{
    tNumberRead read;
    read.value = value;
    // An error is shown at its start when run errors are shown. Syntax errors are raised whether
    // running or checking, so both walks mark the same place. The result is an empty read.
    if (read.value.IsError()) {
        if (ctx.evaluating && ctx.showRunErrors)
            ctx.RaiseRunErrorAt(start, ctx.errors.code);
        // A malformed expression is a syntax error wherever it stands, so the checking walk
        // marks it where the run raises it.
        if ((ctx.evaluating || ctx.checking) && IsSyntaxRunError(ctx.errors.code))
            ctx.RaiseRunErrorAt(start, ctx.errors.code);
        return {};
    }
    // A measuring read counts as whole; if the caller allows it, a following times operator gives
    // `NumberTimes`.
    if (!ctx.evaluating) {
        read.result = NumberWhole;
        if (allowTimes && ctx.Code() == OpTimes)
            read.result = NumberTimes;
        return read;
    }
    // A term that evaluated to nothing counts as no number.
    if (read.value.kind == ValueNone)
        return {};
    read.result = IsRealKind(read.value.kind) ? NumberReal : NumberWhole;
    // Only a whole number can become `NumberTimes`; a real followed by the times operator stays
    // `NumberReal`.
    if (allowTimes && read.result == NumberWhole && ctx.Code() == OpTimes)
        read.result = NumberTimes;
    return read;
}

std::optional<int64_t> ReadInteger(tRunContext& ctx, bool singleTerm)
{
    const tNumberRead n = ReadNumber(ctx, false, singleTerm);
    if (n.result == NumberNone)
        return std::nullopt;
    // The value is clamped to the int64 range by `SaturatedInt64`.
    return SaturatedInt64(n.value.number);
}

int64_t ReadIntegerOr(tRunContext& ctx, int64_t fallback, bool singleTerm)
{
    return ReadInteger(ctx, singleTerm).value_or(fallback);
}

tValue ConstantNumber(const tRunContext& ctx, tElementCode code)
{
    const QByteArray value = ctx.program.Symbols().SymbolValue(code);
    // Constants of bank 202 are read as integers and all others as reals; a value that cannot be
    // read gives 0.
    const char mark = world::BankOf(code) == 202 ? MarkInteger : MarkReal;
    tValue v = ReadLiteralNumber(QByteArray(1, mark) + value.trimmed());
    if (v.IsError())
        return tValue::Integer(0);
    return v;
}

tVariableBlock& VariableBlockOf(tRunContext& ctx, tElementCode code, int position)
{
    // Drawers always live in `ctx.drawers`, and baskets in the current basket block.
    if (SymbolKindOf(world::BankOf(code)) == tSymbolKind::Drawer)
        return ctx.drawers;
    if (tVariableBlock* baskets = ctx.CurrentBaskets())
        return *baskets;
    // With no current baskets, the run reports a foreign basket and returns one static scratch
    // block shared by every such call, so callers always get a block.
    if (ctx.evaluating)
        ctx.RaiseRunErrorAt(position, RunErrorForeignBasket);
    static tVariableBlock scratch;
    return scratch;
}

tVariableRef ReadVariableRef(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    const int bank = world::BankOf(code);
    tVariableRef ref;
    ref.type = SymbolTypeOf(bank);
    // Variable numbers are 1-based: index 0 in the bank is number 1.
    ref.number = world::IndexOf(code) + 1;
    // The checking walk marks a basket used where no basket block is current.
    if (ctx.checking && SymbolKindOf(bank) == tSymbolKind::Basket && !ctx.CurrentBaskets())
        ctx.RaiseRunErrorAt(ctx.pos, RunErrorForeignBasket);
    ++ctx.pos;
    // A keyed list takes its key as the single term that follows, defaulting to 0.
    if (tVariableBlock::IsKeyedList(ref.number)) {
        ref.access = tVariableAccess::Key;
        ref.index = ReadIntegerOr(ctx, 0, true);
    } else if (tVariableBlock::IsArray(ref.number) && ctx.Code() == ElIndexOpen) {
        const int start = ctx.pos;
        ++ctx.pos;
        std::vector<int64_t> indices;
        do {
            indices.push_back(ReadIntegerOr(ctx, 0));
        } while (ctx.Expect(ElComma));
        if (!ctx.Expect(ElIndexClose) && ctx.evaluating)
            ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
        ref.access = tVariableAccess::Element;
        // The flat element index is computed only while evaluating; the error code is reset to the
        // sentinel so a changed code marks a failed lookup at the array element.
        if (ctx.evaluating) {
            tVariableBlock& block = VariableBlockOf(ctx, code, start - 1);
            tRunErrors& errors = ctx.errors;
            errors.code = RunErrorUnexpected;
            const int64_t index = AtElement(ctx, start - 1, [&] {
                return block.ElementIndex(ref.type, ref.number, indices, errors);
            });
            if (errors.code != RunErrorUnexpected)
                ctx.RaiseRunErrorAt(start - 1, errors.code);
            ref.index = index;
        }
    }
    return ref;
}

tValue ReadTerm(tRunContext& ctx)
{
    const int start = ctx.pos;
    // A plain numeric drawer read here before, or a number written with digits, a number
    // literal or a constant (they never change their value): straight to the value.
    if (tValue remembered; ReadRememberedTerm(ctx, remembered))
        return remembered;
    const tToken token = ctx.Scan();
    const tElementCode code = token.code;
    const tElementCode raw = ctx.Code();
    const int bank = world::BankOf(raw);

    // Records where a constant term ended and its value, so the next read at this start jumps
    // straight there through `ReadRememberedTerm`; error values and measuring reads are not
    // recorded.
    auto constant = [&](const tValue& v) {
        if (ctx.evaluating && !v.IsError() && start < int(ctx.constantTermEnd.size())) {
            ctx.constantTermEnd[size_t(start)] = ctx.pos;
            ctx.constantTermValue[size_t(start)] = v;
        }
        return v;
    };
    if (IsDigitLike(raw)) {
        // Digits are read from the elements up to the scan end, and at least one element is
        // consumed even if none was used.
        const tDigitNumber n = ReadDigitNumber(ctx.program.Elements().first(size_t(ctx.scanEnd)), start, ctx.errors);
        ctx.pos += std::max(n.used, 1);
        return constant(ContinueTimeOrDate(ctx, n.value));
    }
    if (IsLiteral(raw) && token.cls == tTokenClass::Number) {
        ++ctx.pos;
        return constant(ContinueTimeOrDate(ctx, ReadLiteralNumber(ctx.LiteralText(raw))));
    }
    // Numeric symbols other than two-part and four-part ones: constants are read from the symbol
    // table, and variables through their block.
    if (raw > 0 && IsSymbolBank(bank) && SymbolTypeOf(bank) != tSymbolType::String && !IsTwoPart(raw) &&
        !IsFourPart(raw)) {
        if (IsConstantBank(bank)) {
            ++ctx.pos;
            return constant(ContinueTimeOrDate(ctx, ConstantNumber(ctx, raw)));
        }
        const tVariableRef ref = ReadVariableRef(ctx);
        if (!ctx.evaluating)
            return {};
        tVariableBlock& block = VariableBlockOf(ctx, raw, start);
        const tValue v = AtElement(ctx, start, [&] { return block.Read(ref, ctx.errors); });
        // A drawer read is remembered only when it is a plain numeric slot taking one element and
        // not followed by a time or date separator. The remembered path skips
        // `ContinueTimeOrDate`, so a drawer that starts a literal must always take the full path.
        if (ref.access == tVariableAccess::Slot && &block == &ctx.drawers &&
            SymbolKindOf(bank) == tSymbolKind::Drawer && !tVariableBlock::IsKeyedList(ref.number) &&
            !tVariableBlock::IsArray(ref.number) && ctx.pos == start + 1 &&
            (ref.type == tSymbolType::Integer || ref.type == tSymbolType::Real) &&
            ctx.Code() != ElTimeSeparator && ctx.Code() != ElDateSeparator &&
            start < int(ctx.drawerTermNumber.size()))
            ctx.drawerTermNumber[size_t(start)] =
                int16_t(ref.type == tSymbolType::Integer ? ref.number : -ref.number);
        // Only an integer value can go on into a time or date literal.
        return v.kind == ValueInteger ? ContinueTimeOrDate(ctx, v) : v;
    }
    if (code == ElOpenParenthesis)
        return EvaluateNumber(ctx, true);

    // The element is consumed before the dispatch; elements that are not numeric terms put the
    // cursor back and give an empty value.
    ++ctx.pos;
    switch (code) {
    case CmdWizardX:
    case CmdWizardY: {
        const QPoint f = ctx.scene.WizardField();
        // The wizard's field coordinate is scaled by `ctx.coordinate.inner`.
        return tValue::Integer(double(code == CmdWizardX ? f.x() : f.y()) * ctx.coordinate.inner);
    }
    case CmdDirection: {
        // Direction followed by a wizard coordinate gives the coordinate of the field in front; a
        // bare direction gives the scene's direction.
        if (ctx.Code() == CmdWizardX || ctx.Code() == CmdWizardY) {
            const bool x = ctx.Code() == CmdWizardX;
            ++ctx.pos;
            const QPoint f = ctx.scene.FieldInFront();
            return tValue::Integer(double(x ? f.x() : f.y()) * ctx.coordinate.inner);
        }
        return tValue::Integer(ctx.scene.direction);
    }
    case FnRealSet:
        return RealFunction(ctx);
    case CmdObjectFieldX:
    case CmdObjectFieldY:
    case CmdObjectPixelX:
    case CmdObjectPixelY:
        return ObjectCoordinate(ctx, code);
    case CmdMouseX:
    case CmdMouseY:
        return MouseCoordinate(ctx, code == CmdMouseY);
    case CmdDistance:
        return Distance(ctx);
    case CmdRandom:
        return Random(ctx);
    case CmdPixel:
        return PixelColour(ctx);
    case CmdEscExit:
        return tValue::Integer(ctx.escEnds ? 1 : 0);
    case CmdScanCode:
        return tValue::Integer(ctx.events.ScanCode());
    case CmdErrorNumber:
        return tValue::Integer(ctx.errors.lastNumber);
    case CmdCharCode:
    case CmdOrd: {
        const std::optional<QByteArray> s = OptionalStringArgument(ctx);
        if (!s)
            return tValue::Integer(ctx.events.CurrentChar());  // the character of the current event
        return tValue::Integer(s->isEmpty() ? 0 : uint8_t(s->at(0)));
    }
    case CmdToDateTime: {
        ctx.Expect(ElComma);
        const std::optional<QByteArray> unit = OptionalStringArgument(ctx);
        ctx.Expect(ElComma);
        const tValue x = Argument(ctx);
        if (!ctx.evaluating)
            return {};
        if (x.IsError())
            return x;
        return NumberToDateTime(x, SelectorOf(unit), ctx.errors);
    }
    case ElDateTime:
        return DateTime(ctx);
    case CmdTime:
    case ElTimeSeparator:
    case CmdDate:
    case ElDateSeparator:
    case CmdStopwatch:
        return TimeOrDate(ctx, code);
    case OpUnaryMinus:
    case OpUnaryPlus:
    case OpMinus:
    case OpPlus: {
        const tValue v = Argument(ctx);
        if (!ctx.evaluating)
            return {};
        return ApplyUnary(code, v, ctx.errors);
    }
    case CmdToNumber:
        return ToNumber(ctx);
    case CmdHelperValue:
    case CmdHelperValue2: {
        // While measuring, or with no expression call handler, the helper call is only measured so
        // the cursor passes its label and basket list, and the value is empty.
        if (!ctx.evaluating || !ctx.expressionCalls) {
            CallHelper(ctx, ctx.pos, true);  // measures the label and the basket list
            return {};
        }
        return ctx.expressionCalls->CallFromExpression(ctx, ctx.pos);
    }
    case CmdStringLength: {
        const std::optional<QByteArray> s = OptionalStringArgument(ctx);
        // A missing string gives length 0.
        return tValue::Integer(s ? double(s->size()) : 0);
    }
    case CmdSubstringPosition:
        return SubstringPositionTerm(ctx);
    case FnSine:
    case FnCosine:
    case FnTangent:
    case FnAbsolute:
    case FnIntegerPart:
    case FnLogarithm:
    case FnToReal:
        return FunctionTerm(ctx, code, false);
    case FnInverse: {
        // Inverse followed by power gives a root. Only sine, cosine, tangent and logarithm have
        // other inverses; any other element is an impossible-math error, with the cursor just
        // after the inverse element.
        const tElementCode function = ctx.Code();
        if (function == FnPower) {
            ++ctx.pos;
            return PowerTerm(ctx, true);
        }
        if (function != FnSine && function != FnCosine && function != FnTangent && function != FnLogarithm) {
            ctx.errors.code = RunErrorImpossibleMath;
            return tValue::Error();
        }
        ++ctx.pos;
        return FunctionTerm(ctx, function, true);
    }
    case FnPower:
        return PowerTerm(ctx, false);
    case CmdAnimX:
    case CmdAnimY: {
        const QPointF p = AnimatedItemPosition(ctx, QueriedAnimatedItem(ctx));
        return tValue::Integer(std::floor(std::trunc(code == CmdAnimX ? p.x() : p.y()) / ctx.coordinate.divisor));
    }
    case ElKeyboardInput:
        return KeyboardInputNumber(ctx);
    case ElFile:
    case CmdFileSize:
    case CmdFileRecords:
    case CmdFolder:
        return FileTerm(ctx, code, start);
    case ElStore:
        return ReadStoredNumber(ctx, start);
    default:
        break;
    }
    // Not a numeric term: the cursor returns to the start and the value is empty.
    ctx.pos = start;
    return {};
}

bool StartsString(const tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    const int bank = world::BankOf(code);
    // A literal starts a string only if its text is a string literal, and a file element only if
    // `FileReadsRecord` reports a record read.
    if (IsLiteral(code))
        return IsStringLiteral(code, ctx.program.Texts());
    if (code == ElStore)
        return StartsStoredString(ctx);
    if (code == ElKeyboardInput)
        return KeyboardInputIsText(ctx);
    if (code == ElFile)
        return FileReadsRecord(const_cast<tRunContext&>(ctx));
    if (code > 0 && IsSymbolBank(bank) && SymbolTypeOf(bank) == tSymbolType::String)
        return true;
    switch (code) {
    case ElToString: case CmdInputChar: case CmdChr: case CmdUpper: case CmdLower: case CmdEvent:
        return true;
    default:
        return false;
    }
}

QByteArray ReadStringSymbol(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    const int start = ctx.pos;
    // A constant's value comes straight from the symbol table; variables are read through their
    // block, with the error code reset to a sentinel so a failed read is raised at the start.
    if (IsConstantBank(world::BankOf(code))) {
        ++ctx.pos;
        return ctx.program.Symbols().SymbolValue(code);
    }
    const tVariableRef ref = ReadVariableRef(ctx);
    if (!ctx.evaluating)
        return {};
    tVariableBlock& block = VariableBlockOf(ctx, code, start);
    ctx.errors.code = RunErrorUnexpected;
    QByteArray s = AtElement(ctx, start, [&] { return block.ReadString(ref, ctx.errors); });
    if (ctx.errors.code != RunErrorUnexpected)
        ctx.RaiseRunErrorAt(start, ctx.errors.code);
    return s;
}

namespace {

// One string term, with the index brackets that may follow it.
QByteArray ReadStringTerm(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    const int start = ctx.pos;
    QByteArray s;
    if (IsLiteral(code)) {
        ++ctx.pos;
        // The first byte of the literal text is dropped and the rest is the string.
        s = ctx.LiteralText(code).mid(1);
    } else if (world::BankOf(code) >= 202 && world::BankOf(code) <= 210) {
        s = ReadStringSymbol(ctx);
    } else if (code == ElStore) {
        s = ReadStoredString(ctx);
    } else if (code == ElFile) {
        ++ctx.pos;
        const tFileNumber number = ReadFileNumber(ctx, start);
        const tRecordRead read = ReadDataRecord(ctx, start, number);
        if (ctx.evaluating)
            s = read.isText ? read.text : FormatNumber(read.isReal ? tValue::Real(read.number) : tValue::Integer(std::trunc(read.number)));
    } else {
        ++ctx.pos;
        switch (code) {
        case ElKeyboardInput:
            s = KeyboardInputText(ctx);
            break;
        case ElToString: {
            const bool parenthesis = ctx.Expect(ElOpenParenthesis);
            // With parentheses the number may be a full expression; without them it is a single
            // term.
            const tValue v = parenthesis ? EvaluateNumber(ctx, false) : Argument(ctx);
            if (parenthesis && !ctx.Expect(ElCloseParenthesis) && ctx.evaluating)
                ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
            if (ctx.evaluating) {
                if (v.IsError())
                    ctx.RaiseRunErrorAt(start, ctx.errors.code);
                s = FormatNumber(v);
            }
            break;
        }
        case CmdInputChar:
        case CmdChr:
            // With a code argument the character is built from it; otherwise, while evaluating, it
            // is the current event's character, or empty when there is none.
            if (StartsNumber(ctx)) {
                const tValue v = Argument(ctx);
                if (ctx.evaluating)
                    s = CharacterFromCode(v.number);
            } else if (ctx.evaluating && ctx.events.CurrentChar() != 0) {
                s = QByteArray(1, char(ctx.events.CurrentChar()));  // the character entered
            }
            break;
        case CmdEvent:
            // The event taken last: a timer's name, or the letter of its kind ("D" a key
            // pressed, "U" released, "C" a character); empty when there is none.
            if (ctx.evaluating) {
                switch (ctx.events.Current().kind) {
                case EventPressed: s = "D"; break;
                case EventReleased: s = "U"; break;
                case EventCharacter: s = "C"; break;
                case EventTimer: s = ctx.CurrentTimerName(); break;
                default: break;
                }
            }
            break;
        case CmdUpper:
        case CmdLower: {
            const QByteArray inner = OptionalStringArgument(ctx).value_or(QByteArray());
            s = code == CmdUpper ? ToUpper(inner) : ToLower(inner);
            break;
        }
        default:
            break;
        }
    }
    // Indexing: [ part, part, ... ] where a part is a position or a range.
    if (ctx.Code() == ElIndexOpen) {
        ++ctx.pos;
        std::vector<tStringPart> parts;
        do {
            tStringPart part;
            // A part is a position or a range: the position defaults to 1 and a range's end
            // defaults to its start, so `[2 interval 4, 7]` gives parts 2..4 and 7..7.
            part.first = part.last = ReadIntegerOr(ctx, 1);
            if (ctx.Expect(CmdInterval))
                part.last = ReadIntegerOr(ctx, part.first);
            parts.push_back(part);
        } while (ctx.Expect(ElComma));
        if (!ctx.Expect(ElIndexClose) && ctx.evaluating)
            ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
        if (ctx.evaluating)
            s = IndexString(s, parts, ctx.errors);
    }
    return s;
}

}  // namespace

std::optional<QByteArray> ReadString(tRunContext& ctx, bool singleTerm)
{
    // Returns nothing, without moving the cursor, when no string term starts here.
    if (!StartsString(ctx))
        return std::nullopt;
    QByteArray s = ReadStringTerm(ctx);
    // Adjacent string terms are joined directly, and a plus joins only when a string follows it;
    // otherwise the cursor steps back so the plus stays for the numeric reader.
    while (!singleTerm) {
        if (StartsString(ctx)) {
            s += ReadStringTerm(ctx);
        } else if (ctx.Code() == OpPlus) {
            ++ctx.pos;
            if (!StartsString(ctx)) {
                --ctx.pos;
                break;
            }
            s += ReadStringTerm(ctx);
        } else {
            break;
        }
        // A string grown past `MaxStringLength` is reported as out of memory while evaluating and
        // emptied, and reading carries on with the terms that follow.
        if (s.size() > MaxStringLength) {
            if (ctx.evaluating)
                ctx.RaiseRunErrorAt(ctx.pos, RunErrorOutOfMemory);
            s.clear();
        }
    }
    return s;
}

}  // namespace kortie::runtime
