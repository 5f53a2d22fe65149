// Element codes: one signed 32-bit number names everything that can stand on the scene or
// in a program. code = bank × 1000 + number, number 1..150, index = number − 1; 0 and −1
// are the empty field, 151 is the edge beyond the scene. An item's picture is the 39 × 29
// cell (index mod 15, index div 15) of its bank's 585 × 290 picture.
#pragma once

#include <cstdint>

namespace kortie::world {

using tElementCode = int32_t;

inline constexpr int ItemWidth = 39;
inline constexpr int ItemHeight = 29;
inline constexpr int ItemsAcross = 15;
inline constexpr int ItemsDown = 10;
inline constexpr int ItemsPerBank = 150;
inline constexpr int BankPictureWidth = ItemWidth * ItemsAcross;   // 585
inline constexpr int BankPictureHeight = ItemHeight * ItemsDown;   // 290

inline constexpr tElementCode EmptyCode = 0;
inline constexpr tElementCode ClearedCode = -1;
inline constexpr tElementCode EdgeCode = 151;

inline constexpr int LastUserBank = 199;
inline constexpr int FirstElementBank = 200;
inline constexpr int LastElementBank = 210;
inline constexpr int SpriteBankNumber = 1000;
// Sprite pictures 0..44; the mask of sprite i is item i + 45.
inline constexpr int SpriteMaskOffset = 45;

inline constexpr tElementCode WizardFirstPicture = 1000001;
inline constexpr tElementCode CloudFirstPicture = 1000031;

inline constexpr tElementCode ItemCode(int bank, int index)
{
    return bank * 1000 + index + 1;
}
// Both divide truncating toward zero, so code 0 is bank 0, index −1; any code, the
// smallest included, is taken apart without overflow.
inline constexpr int BankOf(tElementCode code)
{
    return int((int64_t(code) - 1) / 1000);
}
inline constexpr int IndexOf(tElementCode code)
{
    return int((int64_t(code) - 1) % 1000);
}

// The top-left pixel of item `index` inside its bank picture.
inline constexpr int CellX(int index)
{
    return (index % ItemsAcross) * ItemWidth;
}
inline constexpr int CellY(int index)
{
    return (index / ItemsAcross) * ItemHeight;
}

}  // namespace kortie::world
