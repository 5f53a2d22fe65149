/*
 * Turns typed text into a literal's stored bytes: one type mark, then the text in Windows-1250,
 * and steps through the types a text permits. NextLiteralType tries each candidate through
 * LiteralText and keeps it only when LiteralText leaves that mark in place.
 */
#include "editor/literal_text.h"

#include "base/cp1250.h"
#include "language/text_store.h"

#include <cmath>
#include <cstdint>

namespace kortie::editor {

QByteArray LiteralText(const QString& typed, char chosen)
{
    const QString t = typed.trimmed();
    if (chosen == language::MarkString)
        return QByteArray(1, language::MarkString) + ToCp1250(typed);
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // Only 32-bit values count as integers: "3000000000" fails here and becomes a real.
    const bool integer = ok && n >= INT32_MIN && n <= INT32_MAX;
    QString real = t;
    // A comma works as the decimal point, so "2,5" is stored as the real "2.5".
    real.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = real.toDouble(&ok);
    // "inf" and "nan" read as numbers here but not when the program runs: they are words.
    const bool number = ok && !t.isEmpty() && std::isfinite(value);
    if (integer && chosen != language::MarkReal)
        return QByteArray(1, language::MarkInteger) + ToCp1250(t);
    if (number)
        return QByteArray(1, language::MarkReal) + ToCp1250(real);
    return QByteArray(1, language::MarkString) + ToCp1250(typed);
}

char NextLiteralType(const QString& typed, char current, int step)
{
    static constexpr char Order[] = {language::MarkInteger, language::MarkReal, language::MarkString};
    const char now = LiteralText(typed, current).front();
    int i = 0;
    while (i < 3 && Order[i] != now)
        ++i;
    for (int tries = 0; tries < 3; ++tries) {
        // Adding 3 keeps the index from going negative: i = 0 with step -1 gives (0 - 1 + 3) % 3 =
        // 2, the string. A string is always accepted, so the loop ends within three tries.
        i = (i + step % 3 + 3) % 3;
        if (LiteralText(typed, Order[i]).front() == Order[i])
            break;
    }
    return Order[i];
}

}  // namespace kortie::editor
