/*
 * Holds the names of the sixteen system colours and converts between palette indices, stored
 * colour values and Qt colours.
 */
#include "world/system_palette.h"

#include <cstdlib>

namespace kortie::world {

const std::array<const char*, NamedColours> SystemColourNames = {
    "czarny", "zielony", "błekitny", "granatowy", "truskawkowy", "bordowy", "kremowy", "srebrny",
    "szary", "jasno zielony", "niebieksozielony", "fioletowy", "różowy", "pomarańczowy", "żółty", "biały",
};

QList<QRgb> SystemPaletteList()
{
    return QList<QRgb>(SystemPalette.begin(), SystemPalette.end());
}

int NearestPaletteIndex(int red6, int green6, int blue6)
{
    // The largest possible distance is 3 × 63 = 189, so starting at 192 means some index is always
    // chosen. Scanning downward with a strict comparison lets the higher index keep a tie: for
    // (63, 0, 0), entry 5 wins at distance 21.
    int best = 192;
    int bestIndex = 0;
    for (int i = NamedColours - 1; i >= 0; --i) {
        const QRgb p = SystemPalette[i];
        const int d = std::abs(red6 - (qRed(p) >> 2)) + std::abs(green6 - (qGreen(p) >> 2)) +
                      std::abs(blue6 - (qBlue(p) >> 2));
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

int NearestPaletteIndexRgb(QRgb colour)
{
    return NearestPaletteIndex(qRed(colour) >> 2, qGreen(colour) >> 2, qBlue(colour) >> 2);
}

bool ResolveColour(tColourValue value, QRgb* rgb)
{
    if (value < 0)
        return false;
    if (value >= PaletteColourBase) {
        const int n = value - PaletteColourBase;
        if (n >= PaletteSize)
            return false;
        *rgb = SystemPalette[n];
        return true;
    }
    *rgb = qRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    return true;
}

tColourValue ColourValueOf(QRgb rgb)
{
    return tColourValue(qRed(rgb)) | (tColourValue(qGreen(rgb)) << 8) | (tColourValue(qBlue(rgb)) << 16);
}

}  // namespace kortie::world
