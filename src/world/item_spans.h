// The items of one bank picture made ready for copying: each item's colours resolved once
// to true colour, and for each transparent colour it is drawn in, the runs of its pixels
// that show, row by row. A copied item is then drawn run by run, with no test per pixel.
// Entries are made on first use. A bank picture never changes once a bank holds it (it is
// held as const), so the entries stay right for as long as this object keeps its picture;
// the bank table makes a new one when a bank gets another picture.
#pragma once

#include "gfx/indexed_picture.h"
#include "world/element_code.h"

#include <QRgb>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kortie::world {

class tItemSpans {
public:
    // Columns start .. start + length − 1 of one row of an item.
    struct tSpan {
        uint8_t row;
        uint8_t start;
        uint8_t length;
    };
    // The runs of one item for one transparent colour, top to bottom and left to right:
    // row y's runs are spans[rowStart[y] .. rowStart[y + 1]).
    struct tRuns {
        QRgb key = 0;
        std::array<uint16_t, ItemHeight + 1> rowStart{};
        std::vector<tSpan> spans;
    };

    explicit tItemSpans(std::shared_ptr<const gfx::tIndexedPicture> picture);

    bool IsFor(const std::shared_ptr<const gfx::tIndexedPicture>& picture) const { return picture == mPicture; }

    // Item `index` (0..149) in true colour, ItemWidth pixels a row: the palette colours as
    // they stand, black for an index past the palette.
    const QRgb* Colours(int index);
    // The runs of item `index` whose colour differs from `key` in its 24 colour bits.
    const tRuns& Runs(int index, QRgb key);

private:
    // Transparent colours kept per item; a program that draws one item in ever new colours
    // reuses the slots in turn.
    static constexpr size_t KeysPerItem = 4;

    struct tItem {
        std::vector<QRgb> colours;
        std::vector<tRuns> runs;
        size_t nextSlot = 0;
    };

    std::shared_ptr<const gfx::tIndexedPicture> mPicture;
    std::array<tItem, ItemsPerBank> mItems;
};

}  // namespace kortie::world
