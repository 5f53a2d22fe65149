/*
 * Resets banks to their unloaded defaults and builds bank pictures in the system palette, either
 * blank or converted from an image that is first padded or cut to 585 × 290.
 */
#include "world/item_bank.h"

#include "world/system_palette.h"

#include <algorithm>


namespace kortie::world {

void tItemBank::Reset(int bankNumber)
{
    picture.reset();
    // Only bank 100 starts with its items transparent in palette index 4; other banks start with
    // no transparent colour.
    transparent.fill(bankNumber == 100 ? 4 : NoTransparentColour);
    attribute.fill(1);
    fromProject = false;
}

gfx::tIndexedPicture BlankBankPicture()
{
    return gfx::tIndexedPicture(BankPictureWidth, BankPictureHeight, SystemPaletteList());
}

gfx::tIndexedPicture BankPictureFromImage(const QImage& image)
{
    QImage sized = image.convertToFormat(QImage::Format_RGB32);
    // Copies from the top-left corner onto black, so a 600 × 300 image loses its right 15 columns
    // and bottom 10 rows.
    if (sized.size() != QSize(BankPictureWidth, BankPictureHeight)) {
        QImage canvas(BankPictureWidth, BankPictureHeight, QImage::Format_RGB32);
        canvas.fill(0xFF000000u);
        for (int y = 0; y < std::min(sized.height(), BankPictureHeight); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(sized.constScanLine(y)),
                        std::min(sized.width(), BankPictureWidth),
                        reinterpret_cast<QRgb*>(canvas.scanLine(y)));
        sized = canvas;
    }
    return gfx::tIndexedPicture::FromImage(sized, SystemPaletteList(), [](QRgb c) -> uint8_t {
        for (int i = 0; i < PaletteSize; ++i) {
            if ((SystemPalette[i] & 0xFFFFFFu) == (c & 0xFFFFFFu))
                return uint8_t(i);
        }
        return uint8_t(NearestPaletteIndexRgb(c));
    });
}

}  // namespace kortie::world
