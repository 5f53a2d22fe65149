// Areas: rectangles of the scene that a program refers to by number 1..200. The table of
// areas and files holds them as texts ("0,0,100,200", "0,,585,"), up to four integers in
// scene pixels; a coordinate not given is unset. The records a running program uses are
// parsed from those texts, and written back in the same form.
#pragma once

#include <QByteArray>
#include <array>
#include <climits>
#include <cstdint>

namespace kortie::language {

inline constexpr int32_t AreaUnset = INT32_MAX;

struct tArea {
    bool defined = false;
    std::array<int32_t, 4> coordinates{AreaUnset, AreaUnset, AreaUnset, AreaUnset};  // x1, y1, x2, y2

    // All four coordinates given.
    bool Complete() const;
    bool operator==(const tArea&) const = default;
};

// Up to four integers separated by commas; spaces are ignored, each may start with "-";
// an empty or non-numeric position leaves its coordinate unset. An empty text is no area.
tArea ParseAreaText(const QByteArray& text);
// The four values joined by ","; an unset one is a single space. An undefined area is "".
QByteArray FormatAreaText(const tArea& area);

}  // namespace kortie::language
