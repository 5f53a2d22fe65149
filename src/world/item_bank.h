// One item bank in memory: the 585 × 290 picture of 150 items in the system palette, and
// per item a transparent palette index (0..16, or 255 for none) and the attribute byte
// that bank files carry. The picture is absent until the bank is loaded.
#pragma once

#include "gfx/indexed_picture.h"
#include "world/element_code.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kortie::world {

inline constexpr uint8_t NoTransparentColour = 255;

struct tItemBank {
    std::shared_ptr<const gfx::tIndexedPicture> picture;
    std::array<uint8_t, ItemsPerBank> transparent;
    std::array<uint8_t, ItemsPerBank> attribute;
    // Set when the bank came from the project's own files rather than the defaults.
    bool fromProject = false;

    explicit tItemBank(int bankNumber = 0) { Reset(bankNumber); }

    bool IsLoaded() const { return picture != nullptr; }
    // Back to an unloaded bank with its default bytes (bank 100's items start
    // transparent in colour 4).
    void Reset(int bankNumber);
    // The item's own transparent palette index, or NoTransparentColour.
    uint8_t OwnTransparent(int index) const
    {
        return index >= 0 && index < ItemsPerBank ? transparent[size_t(index)] : NoTransparentColour;
    }
};

// A blank bank picture: 585 × 290, the system palette, every pixel index 0.
gfx::tIndexedPicture BlankBankPicture();
// A bank picture from any image of 585 × 290 (larger images are cut, smaller ones padded
// with black); every colour becomes its nearest system colour, exact colours stay exact.
gfx::tIndexedPicture BankPictureFromImage(const QImage& image);

}  // namespace kortie::world
