// The run-time readers of operands: the number readers that every command uses for its
// arguments, the numeric term reader that gives the value of one operand element with the
// arguments it consumes, and the string reader. Expressions are parsed by the language's
// expression engine, whose operands come from here. Each reader leaves the cursor after
// what it consumed; while the run only measures, the readers move the cursor the same way
// and raise nothing.
#pragma once

#include "runtime/run_context.h"

#include <exception>
#include <new>
#include <optional>

namespace kortie::runtime {

// Nested expression evaluations (function arguments inside arguments, helpers called from
// expressions) stop here with "Za dużo zagnieżdżonych bloków poleceń." instead of growing
// the stack without bound.
inline constexpr int MaxExpressionDepth = 200;

// The expression at the cursor (a single term in single-term mode). Kind 2 with the run
// error code set when it fails; a malformed expression also steps over one element.
tValue EvaluateNumber(tRunContext& ctx, bool singleTerm);

// The expression at the cursor, compiled before at that element: what EvaluateNumber gives
// for it, by the shortest way (executing only).
language::tNumber EvaluateCompiled(tRunContext& ctx, const tRunContext::tParsedExpression& parsed);
// The expression parsed at `start` (single-term forms apart) when its compiled steps are
// ready, or null.
inline const tRunContext::tParsedExpression* CompiledAt(const tRunContext& ctx, int start, bool singleTerm)
{
    const auto& cache = ctx.parsedExpressions[singleTerm ? 1 : 0];
    if (size_t(start) >= cache.size())
        return nullptr;
    const tRunContext::tParsedExpression* parsed = cache[size_t(start)].get();
    return parsed && parsed->compiled.Ready() ? parsed : nullptr;
}

// A plain compiled expression (tCompiledExpression::Plain) evaluated as EvaluateCompiled
// evaluates it, when one more nested evaluation fits: nothing in it reads the depth.
inline language::tNumber EvaluatePlain(tRunContext& ctx, const tCompiledExpression& compiled, int end)
{
    if (compiled.IsWholePair()) {
        ctx.pos = end;
        return compiled.WholePair(ctx.errors);
    }
    const int start = ctx.pos;
    language::tNumber value;
    try {
        value = compiled.Number(ctx);
    } catch (const tError&) {
        throw;
    } catch (const std::bad_alloc&) {
        ctx.errors.code = language::RunErrorOutOfMemory;
        ctx.pos = start + 1;
        return {0, language::ValueError};
    } catch (const std::exception&) {
        ctx.errors.code = language::RunErrorImpossibleMath;
        ctx.pos = start + 1;
        return {0, language::ValueError};
    }
    ctx.pos = end;
    return value;
}

// How much ReadNumber found.
enum tNumberResult : int {
    NumberNone = 0,    // nothing, or an error while measuring
    NumberWhole = 1,   // integer, time and date kinds
    NumberReal = 2,    // reals and date-times
    NumberTimes = 6,   // a whole repetition count followed by the times element
};
struct tNumberRead {
    int result = NumberNone;
    tValue value;
};

// Whether the element at the cursor starts a number: a digit, a numeric term, a sign or
// unary operator, "not", the conversion to real or an opening parenthesis.
bool StartsNumber(const tRunContext& ctx);
// An operand expression at the cursor. A failure raises "Błędne wyrażenie." with the run
// error code at the element where the expression starts (never while measuring).
tNumberRead ReadNumber(tRunContext& ctx, bool allowTimes = false, bool singleTerm = false);
// What ReadNumber makes of the value of the expression that started at `start`, with the
// cursor after it.
tNumberRead NumberRead(tRunContext& ctx, int start, const tValue& value, bool allowTimes);
// ReadNumber truncated toward zero (saturating at 64 bits).
std::optional<int64_t> ReadInteger(tRunContext& ctx, bool singleTerm = false);
int64_t ReadIntegerOr(tRunContext& ctx, int64_t fallback, bool singleTerm = false);

// The value of the numeric term at the cursor (kind 1 when the element is none).
tValue ReadTerm(tRunContext& ctx);
// A time, date or date-and-time element (the cursor past it) whose source is `sourceDays`
// (a file's date) instead of the clock, with the index and format that follow it.
tValue TimeOrDateFrom(tRunContext& ctx, tElementCode element, double sourceDays);

// Whether the element at the cursor starts a string term.
bool StartsString(const tRunContext& ctx);
// A string expression: string terms written next to each other or joined by plus; one
// term only in single-term mode. Nothing when the cursor is at no string term.
std::optional<QByteArray> ReadString(tRunContext& ctx, bool singleTerm = false);

// The number of a constant symbol's value (banks 202 and 205).
tValue ConstantNumber(const tRunContext& ctx, tElementCode code);
// The string value of a string symbol (constants, drawers, baskets) at the cursor, with
// its key or array indices; the cursor moves past them.
QByteArray ReadStringSymbol(tRunContext& ctx);

// The variable block of a drawer or basket code: the drawers, the current helper's
// baskets, or (for a basket outside any helper) run error code 2 at `position`.
language::tVariableBlock& VariableBlockOf(tRunContext& ctx, tElementCode code, int position);
// A drawer or basket reference at the cursor with its key or array indices, the cursor
// moved past them. While measuring the indices are only stepped over.
language::tVariableRef ReadVariableRef(tRunContext& ctx);

}  // namespace kortie::runtime
