/*
 * Tests a value as a condition against a given moment: times compare to the clock, dates to the
 * calendar, and anything else must be non-zero.
 */
#include "language/condition.h"

#include "language/operators.h"
#include "language/run_errors.h"

#include <cmath>

namespace kortie::language {

bool ConditionHolds(const tValue& value, const QDateTime& now, tRunErrors& errors)
{
    if (IsTimeKind(value.kind)) {
        const double ms = value.number;
        if (!std::isfinite(ms) || ms < 0 || ms >= 86400000.0)
            RaiseRunError(errors, RunErrorImpossibleMath);
        const int64_t t = int64_t(ms);
        const QTime clock = now.time();
        const int64_t units[] = {3600000, 60000, 1000, 1};
        // Time kinds index from ValueHours in the order hours, minutes, seconds, milliseconds. For
        // example, a minutes value of 37,500,000 ms gives 625, matched against the clock's minute
        // of the day.
        const int64_t unit = units[value.kind - ValueHours];
        return t / unit == int64_t(clock.msecsSinceStartOfDay()) / unit;
    }
    if (IsDateKind(value.kind)) {
        // Flooring drops the time-of-day fraction of the date number.
        const std::optional<tDateTimeParts> date = DecodeDateTime(std::floor(value.number));
        if (!date)
            RaiseRunError(errors, RunErrorImpossibleMath);
        const QDate today = now.date();
        if (date->year != today.year())
            return false;
        if (value.kind >= ValueMonth && date->month != today.month())
            return false;
        // A year value compares only the year, a month value adds the month, and a day value adds
        // the day.
        return value.kind < ValueDay || date->day == today.day();
    }
    return value.number != 0;
}

}  // namespace kortie::language
