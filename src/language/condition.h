// When a condition holds. A plain value holds when it is not zero; a time of day holds
// while the clock shows it, to the time's own precision (the hour, the minute, the
// second or the millisecond), and a date while the calendar shows it (the year, the
// month or the day).
#pragma once

#include "language/value.h"

#include <QDateTime>

namespace kortie::language {

// Raises a syntax error ("Błędne wyrażenie.", run error code 6) for a time or date that
// cannot be decoded.
bool ConditionHolds(const tValue& value, const QDateTime& now, tRunErrors& errors);

}  // namespace kortie::language
