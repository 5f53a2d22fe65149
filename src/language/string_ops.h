// Operations on the language's strings: byte strings in Windows-1250, positions counted from
// 1 for the first character. Indexing, assignment with a position and a direction, the
// position of a substring, character codes, case conversion and comparison. Everything is
// byte-exact; no operation reads or writes outside a string, whatever the positions given.
#pragma once

#include "language/element_codes.h"
#include "language/value.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <span>

namespace kortie::language {

// No string that a program builds may grow beyond this many bytes: a longer result is run
// error code 17 ("Brak pamięci."), never an attempt to allocate it.
inline constexpr int64_t MaxStringLength = 64 * 1024 * 1024;

// One part of an index: a position, or a range from first to last (reversed when last is
// smaller than first).
struct tStringPart {
    int64_t first = 1;
    int64_t last = 1;
};
// The concatenation of the parts. Each part is clamped to the string; a part lying wholly
// outside it yields nothing. A result longer than MaxStringLength is run error code 17.
QByteArray IndexString(const QByteArray& s, std::span<const tStringPart> parts, tRunErrors& errors);

// The position and direction that may follow a string assignment target in index brackets.
struct tStringPosition {
    bool given = false;    // brackets with a position were written
    int64_t position = 1;  // 1 is the first character; smaller values count as 1
    bool backward = false; // a negative direction
};

// A string assignment with a string value: 200085 assign (with a position: overwrite from
// there, padding with spaces), 200094 or 200042 increase (append, or insert at the
// position), 200095 or 200043 decrease (remove one occurrence, searched from the position in
// the direction). Other operators leave the target unchanged. A result longer than
// MaxStringLength sets run error code 17 and raises "Błędne wyrażenie.".
void AssignString(QByteArray& target, tElementCode op, const QByteArray& value, const tStringPosition& position,
                  tRunErrors& errors);
// The most that AssignString with these operands can lengthen a target of `targetSize`
// bytes (0 for the operators that never lengthen it).
int64_t AssignStringGrowth(int64_t targetSize, tElementCode op, int64_t valueSize, const tStringPosition& position);
// A string assignment with a number k: only a decrease does anything; it removes k
// characters from the position (or the start) forward, or up to the position (or the end)
// backward. k is truncated toward zero; 0 removes nothing and a negative k removes |k|
// characters in the opposite direction.
void AssignStringNumber(QByteArray& target, tElementCode op, double count, const tStringPosition& position);

// The 1-based position of the k-th occurrence of `sub` in `s`, searching forward from
// `start` (1 when absent), or for a negative k the |k|-th occurrence beginning at or before
// `start` (the end when absent), searching backward. Occurrences do not overlap. 0 when
// there is none, when k is 0 or when either string is empty.
int64_t SubstringPosition(const QByteArray& sub, const QByteArray& s, std::optional<int64_t> start, int64_t k);

// The one-character string whose code is |n| mod 256 (n truncated toward zero).
QByteArray CharacterFromCode(double n);

// Upper and lower case in Windows-1250, Polish and the code page's other letters included;
// characters without a case partner in the code page stay as they are.
QByteArray ToUpper(const QByteArray& s);
QByteArray ToLower(const QByteArray& s);

// Exact comparison, byte by byte, unsigned; an absent string equals the empty string.
// Negative, 0 or positive as a sorts before, equal to or after b.
int CompareStrings(const QByteArray& a, const QByteArray& b);

}  // namespace kortie::language
