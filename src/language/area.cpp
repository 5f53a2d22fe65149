/*
 * Converts between area texts and tArea records: parsing strips spaces and reads up to four
 * comma-separated integers into fixed positions, and formatting writes all four back, with a space
 * for each unset coordinate.
 */
#include "language/area.h"

#include <QList>

namespace kortie::language {

bool tArea::Complete() const
{
    for (int32_t c : coordinates)
        if (c == AreaUnset)
            return false;
    return defined;
}

tArea ParseAreaText(const QByteArray& text)
{
    tArea area;
    QByteArray compact = text;
    // With spaces removed, a text of blanks only is no area.
    compact.replace(' ', QByteArray());
    if (compact.isEmpty())
        return area;
    area.defined = true;
    const QList<QByteArray> parts = compact.split(',');
    // Parts past the fourth are ignored. An empty or non-numeric part fails toLongLong and leaves
    // its coordinate unset.
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const qlonglong value = parts[i].toLongLong(&ok);
        // Values beyond 32 bits are as good as unset: no scene reaches them.
        if (ok && value > INT32_MIN && value < AreaUnset)
            area.coordinates[size_t(i)] = int32_t(value);
    }
    return area;
}

QByteArray FormatAreaText(const tArea& area)
{
    if (!area.defined)
        return {};
    QByteArray text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            text += ',';
        const int32_t c = area.coordinates[size_t(i)];
        // A space stands for unset, so parsing the output strips it back to an empty, unset part.
        text += c == AreaUnset ? QByteArray(" ") : QByteArray::number(c);
    }
    return text;
}

}  // namespace kortie::language
