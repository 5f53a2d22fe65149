// The eight shade patterns that let animated items fade in and out. Level k (1..8) shows
// a pixel of an item when the threshold at its position inside the item, repeated every
// 8 pixels in both directions, is at most k; threshold 9 shows only at full visibility.
#pragma once

#include <cstdint>

namespace kortie::gfx {

inline constexpr int FullVisibility = 9;

inline constexpr uint8_t ShadeThreshold[8][8] = {
    {1, 5, 2, 6, 1, 5, 2, 7},
    {7, 3, 9, 4, 8, 3, 9, 4},
    {2, 7, 1, 6, 3, 7, 1, 6},
    {9, 5, 8, 3, 9, 5, 8, 4},
    {1, 6, 2, 7, 1, 5, 2, 6},
    {8, 3, 9, 4, 8, 3, 9, 4},
    {3, 7, 2, 6, 2, 7, 1, 6},
    {9, 5, 8, 4, 9, 5, 8, 4},
};

// Whether the item pixel at (x, y) inside the item shows at visibility level `level`.
// Levels outside 1..8 are full visibility.
inline bool ShadeShows(int level, int x, int y)
{
    if (level < 1 || level > 8)
        return true;
    return ShadeThreshold[y & 7][x & 7] <= level;
}

}  // namespace kortie::gfx
