// The system palette: the 16 colours that programs name by number 0..15 and a 17th
// near-black that never equals pure black. Every picture the system stores uses it;
// foreign colours are brought onto it by NearestPaletteIndex.
#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>

namespace kortie::world {

inline constexpr int PaletteSize = 17;
inline constexpr int NamedColours = 16;

inline constexpr std::array<QRgb, PaletteSize> SystemPalette = {
    0xFF000000u, 0xFF00AA00u, 0xFF0000FFu, 0xFF0000AAu, 0xFFAA0055u, 0xFFAA0000u,
    0xFFAAAA55u, 0xFFAAAAAAu, 0xFF555555u, 0xFF00FF00u, 0xFF00FFFFu, 0xFFAA55FFu,
    0xFFFF5555u, 0xFFFFAA00u, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFF030303u,
};

// The colour names a program uses as constants, by palette index 0..15.
extern const std::array<const char*, NamedColours> SystemColourNames;

QList<QRgb> SystemPaletteList();

// The nearest of the 16 named colours to a colour given in 6-bit components (0..63):
// the sum of absolute differences decides, and a tie goes to the higher index.
int NearestPaletteIndex(int red6, int green6, int blue6);
// The same for an 8-bit colour (each component shifted right by 2 first).
int NearestPaletteIndexRgb(QRgb colour);

// Colour values as programs hold them: 0x01000000 + n names palette entry n, 0..0xFFFFFF
// is an RGB colour with red in the lowest byte, a negative value is no colour.
using tColourValue = int32_t;
inline constexpr tColourValue PaletteColourBase = 0x01000000;
inline constexpr tColourValue PaletteColour(int n)
{
    return PaletteColourBase + n;
}
// The colour a value shows; false for no colour or a palette number beyond the palette.
bool ResolveColour(tColourValue value, QRgb* rgb);
// An RGB colour value (red in the lowest byte) for a shown colour.
tColourValue ColourValueOf(QRgb rgb);

}  // namespace kortie::world
