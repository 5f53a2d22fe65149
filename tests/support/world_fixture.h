// A small bank with known pixels, for tests that look at what drawing produced.
//   item 0: violet (11) everywhere, no transparent colour;
//   item 1: green (1) left of x = 20, orange (13) from there on, blue (2) at (5, 5),
//           strawberry (4) at its lower-left corner (0, 28); transparent colour orange;
//   every other item black.
#pragma once

#include "world/bank_table.h"
#include "world/system_palette.h"

namespace kortie::test {

inline constexpr int FixtureBank = 7;

inline world::tItemBank FixtureBankContent()
{
    using namespace world;
    auto picture = std::make_shared<gfx::tIndexedPicture>(BlankBankPicture());
    picture->FillRect(CellX(0), CellY(0), ItemWidth, ItemHeight, 11);
    picture->FillRect(CellX(1), CellY(1), 20, ItemHeight, 1);
    picture->FillRect(CellX(1) + 20, CellY(1), ItemWidth - 20, ItemHeight, 13);
    picture->SetPixel(CellX(1) + 5, CellY(1) + 5, 2);
    picture->SetPixel(CellX(1), CellY(1) + 28, 4);
    tItemBank bank(FixtureBank);
    bank.picture = picture;
    bank.transparent[1] = 13;
    return bank;
}

inline QRgb Palette(int i)
{
    return world::SystemPalette[size_t(i)];
}

}  // namespace kortie::test
