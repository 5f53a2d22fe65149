/*
 * Implements the language's string operations on raw Windows-1250 bytes. Positions from programs
 * are 1-based and are clamped before they become 0-based indexes. Every growing operation checks
 * the resulting length against MaxStringLength first and raises run error code 17 through
 * RaiseRunError. Case conversion uses two 256-entry tables built on first use from the code page
 * and Qt's case rules.
 */
#include "language/string_ops.h"

#include "base/cp1250.h"
#include "language/operators.h"
#include "language/run_errors.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kortie::language {

namespace {

// Positions beyond any string a program can hold; clamping to it keeps position arithmetic
// far from overflow.
constexpr int64_t FarPosition = int64_t(1) << 40;

int64_t Clamp(int64_t v, int64_t lo, int64_t hi)
{
    return std::min(std::max(v, lo), hi);
}

// The 0-based character index of a 1-based position; positions below 1 count as 1.
int64_t StartIndex(int64_t position)
{
    // For example, position 3 gives index 2; positions 0 and −5 both give index 0.
    return Clamp(position, 1, FarPosition) - 1;
}

void CheckLength(int64_t length, tRunErrors& errors)
{
    // Called before appending, so an oversized result is refused before any memory is allocated
    // for it.
    if (length > MaxStringLength)
        RaiseRunError(errors, RunErrorOutOfMemory);
}

bool IsAssign(tElementCode op)
{
    return op == OpAssign;
}
bool IsIncrease(tElementCode op)
{
    return op == OpIncrease || op == OpPlus;
}
bool IsDecrease(tElementCode op)
{
    return op == OpDecrease || op == OpMinus;
}

struct tCaseTables {
    std::array<char, 256> upper;
    std::array<char, 256> lower;
};

// Built from the code page and Qt's case rules; a partner outside the code page (the micro
// sign's Greek capital, say) leaves the character as it is.
const tCaseTables& CaseTables()
{
    // A function-local static, so the tables are built once on the first call; C++ makes that
    // initialisation thread-safe.
    static const tCaseTables tables = [] {
        tCaseTables t;
        auto partner = [](char byte, QChar (QChar::*convert)() const) {
            const QString original = FromCp1250(QByteArrayView(&byte, 1));
            const QString changed((original[0].*convert)());
            const QByteArray back = ToCp1250(changed);
            // The converted character must encode to a single byte that decodes back to the same
            // character; otherwise the byte keeps its original value.
            return back.size() == 1 && FromCp1250(back) == changed ? back[0] : byte;
        };
        for (int b = 0; b < 256; ++b) {
            t.upper[size_t(b)] = partner(char(b), &QChar::toUpper);
            t.lower[size_t(b)] = partner(char(b), &QChar::toLower);
        }
        return t;
    }();
    return tables;
}

QByteArray Mapped(const QByteArray& s, const std::array<char, 256>& table)
{
    QByteArray out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = table[static_cast<unsigned char>(s[i])];
    return out;
}

}  // namespace

QByteArray IndexString(const QByteArray& s, std::span<const tStringPart> parts, tRunErrors& errors)
{
    const int64_t n = s.size();
    QByteArray out;
    for (const tStringPart& part : parts) {
        // A part wholly outside the string is skipped. With n = 5, (7, 9) fails because its
        // smaller end exceeds 5, and (0, −3) fails because its larger end is below 1.
        if (std::max(part.first, part.last) < 1 || std::min(part.first, part.last) > n)
            continue;
        // Partly outside parts are clamped: with n = 5, (3, 9) becomes indexes 2..4.
        const int64_t a = Clamp(part.first, 1, n) - 1;
        const int64_t b = Clamp(part.last, 1, n) - 1;
        // The check counts this part before it is appended, so the output never exceeds the limit.
        CheckLength(out.size() + std::abs(a - b) + 1, errors);
        if (a <= b) {
            out.append(s.constData() + a, qsizetype(b - a + 1));
        } else {
            // A reversed part copies backwards: (4, 2) yields the bytes at indexes 3, 2 and 1.
            for (int64_t i = a; i >= b; --i)
                out.append(s[qsizetype(i)]);
        }
    }
    return out;
}

void AssignString(QByteArray& target, tElementCode op, const QByteArray& value, const tStringPosition& position,
                  tRunErrors& errors)
{
    const int64_t n = target.size();
    const int64_t m = value.size();
    if (IsAssign(op)) {
        if (!position.given) {
            target = value;
            return;
        }
        // Overwrite: with target "abc" and value "XY", position 2 (p = 1) removes "bc" and gives
        // "aXY". Position 5 (p = 4) removes nothing, pads to "abc " and gives "abc XY".
        const int64_t p = StartIndex(position.position);
        CheckLength(std::max(p, n) + m, errors);
        if (p < n)
            target.remove(qsizetype(p), qsizetype(std::min(m, n - p)));
        if (target.size() < p)
            target.append(QByteArray(qsizetype(p - target.size()), ' '));
        target.insert(qsizetype(p), value);
    } else if (IsIncrease(op)) {
        CheckLength(n + m, errors);
        if (!position.given)
            target.append(value);
        else
            target.insert(qsizetype(Clamp(StartIndex(position.position), 0, n)), value);
    } else if (IsDecrease(op)) {
        // Nothing can be removed when the value is empty or longer than the target, and an empty
        // target has nothing to remove.
        if (m == 0 || n == 0 || m > n)
            return;
        qsizetype found = -1;
        if (!position.backward) {
            const int64_t p = position.given ? StartIndex(position.position) : 0;
            // The forward search runs only if a match starting at p can still fit.
            if (p <= n - m)
                found = target.indexOf(value, qsizetype(p));
        } else {
            // The last occurrence that ends at or before p, so it begins at or before p − m + 1.
            const int64_t p = position.given ? std::min(StartIndex(position.position), n - 1) : n - 1;
            // For example, with n = 6, m = 2 and position 4, p = 3 and from = 2, so the match
            // found ends at index 3 or earlier.
            const int64_t from = p - m + 1;
            if (from >= 0)
                found = target.lastIndexOf(value, qsizetype(from));
        }
        if (found >= 0)
            target.remove(found, qsizetype(m));
    }
}

int64_t AssignStringGrowth(int64_t targetSize, tElementCode op, int64_t valueSize, const tStringPosition& position)
{
    if (IsIncrease(op))
        return valueSize;
    if (!IsAssign(op))
        return 0;
    if (!position.given)
        return std::max<int64_t>(valueSize - targetSize, 0);
    // The bound for an overwrite: with targetSize 3, valueSize 2 and position 5, growth is max(4,
    // 3) + 2 − 3 = 3.
    return std::max(StartIndex(position.position), targetSize) + valueSize - targetSize;
}

void AssignStringNumber(QByteArray& target, tElementCode op, double count, const tStringPosition& position)
{
    if (!IsDecrease(op))
        return;
    // Saturating and clamping keep the negation below and the range arithmetic from overflowing.
    int64_t k = Clamp(SaturatedInt64(count), -FarPosition, FarPosition);
    if (k == 0)
        return;
    bool backward = position.backward;
    if (k < 0) {
        k = -k;
        backward = !backward;
    }
    const int64_t n = target.size();
    int64_t first, last;
    if (position.given) {
        const int64_t p = StartIndex(position.position);
        // For example, with position 5 (p = 4) and k = 3, forward removes indexes 4..6 and
        // backward removes indexes 2..4.
        first = backward ? p - k + 1 : p;
        last = backward ? p : p + k - 1;
    } else {
        // Without a position, backward removes the last k bytes: with n = 10 and k = 3, indexes
        // 7..9.
        first = backward ? n - k : 0;
        last = backward ? n - 1 : k - 1;
    }
    // A range wholly outside the string removes nothing; a partly outside range is clamped to the
    // string.
    if (last < 0 || first > n - 1)
        return;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, n - 1);
    target.remove(qsizetype(first), qsizetype(last - first + 1));
}

int64_t SubstringPosition(const QByteArray& sub, const QByteArray& s, std::optional<int64_t> start, int64_t k)
{
    const int64_t m = sub.size();
    const int64_t n = s.size();
    if (m == 0 || n == 0 || k == 0 || m > n)
        return 0;
    int64_t found = 0;
    if (k > 0) {
        // A start below 1 searches from the beginning.
        int64_t i = start ? StartIndex(*start) : 0;
        while (i <= n - m) {
            const qsizetype j = s.indexOf(sub, qsizetype(i));
            if (j < 0)
                break;
            if (++found == k)
                return j + 1;
            // The next search begins after this match, so occurrences never overlap: "aa" in
            // "aaaa" is found at positions 1 and 3 only.
            i = j + m;
        }
    } else {
        // Negating INT64_MIN would overflow, so that k asks for the largest possible count
        // instead.
        const int64_t wanted = k == INT64_MIN ? INT64_MAX : -k;
        if (start && *start < 1)
            return 0;
        // i is the highest index where a match may begin: the start's index, capped so the
        // substring still fits.
        int64_t i = std::min(start ? std::min(*start, n) - 1 : n - 1, n - m);
        while (i >= 0) {
            const qsizetype j = s.lastIndexOf(sub, qsizetype(i));
            if (j < 0)
                break;
            if (++found == wanted)
                return j + 1;
            // The next match must begin at j − m or earlier, so it ends before this one begins.
            i = j - m;
        }
    }
    return 0;
}

QByteArray CharacterFromCode(double n)
{
    // For example, −300.7 truncates to −300; its absolute value 300 gives code 44. NaN and
    // infinities give code 0.
    const double code = std::isfinite(n) ? std::fmod(std::fabs(std::trunc(n)), 256.0) : 0.0;
    return QByteArray(1, char(int(code)));
}

QByteArray ToUpper(const QByteArray& s)
{
    return Mapped(s, CaseTables().upper);
}

QByteArray ToLower(const QByteArray& s)
{
    return Mapped(s, CaseTables().lower);
}

int CompareStrings(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter sorts first: "ab" comes before "abc".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace kortie::language
