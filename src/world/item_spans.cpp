/*
 * Builds each item's data on first use: Runs takes true colours from Colours, scans each row for
 * stretches that differ from the key, and keeps up to four keyed run lists per item.
 */
#include "world/item_spans.h"

#include <algorithm>

namespace kortie::world {

tItemSpans::tItemSpans(std::shared_ptr<const gfx::tIndexedPicture> picture) : mPicture(std::move(picture)) {}

const QRgb* tItemSpans::Colours(int index)
{
    tItem& item = mItems[size_t(index)];
    // An empty colour vector marks an item not yet resolved; the first call fills all 39 × 29 =
    // 1131 pixels at once.
    if (item.colours.empty()) {
        item.colours.resize(size_t(ItemWidth) * ItemHeight);
        const gfx::tIndexedPicture& picture = *mPicture;
        const int left = CellX(index), top = CellY(index);
        for (int y = 0; y < ItemHeight; ++y)
            for (int x = 0; x < ItemWidth; ++x)
                item.colours[size_t(y) * ItemWidth + x] = picture.ColourAt(left + x, top + y);
    }
    return item.colours.data();
}

const tItemSpans::tRuns& tItemSpans::Runs(int index, QRgb key)
{
    const QRgb bits = key & 0xFFFFFFu;
    tItem& item = mItems[size_t(index)];
    for (const tRuns& r : item.runs)
        if (r.key == bits)
            return r;

    const QRgb* colours = Colours(index);
    tRuns runs;
    runs.key = bits;
    for (int y = 0; y < ItemHeight; ++y) {
        runs.rowStart[size_t(y)] = uint16_t(runs.spans.size());
        const QRgb* row = colours + size_t(y) * ItemWidth;
        int x = 0;
        while (x < ItemWidth) {
            // Skips key-coloured pixels, then collects the following non-key stretch; a row that
            // ends in key pixels adds no empty span.
            while (x < ItemWidth && (row[x] & 0xFFFFFFu) == bits)
                ++x;
            const int start = x;
            while (x < ItemWidth && (row[x] & 0xFFFFFFu) != bits)
                ++x;
            if (x > start)
                runs.spans.push_back({uint8_t(y), uint8_t(start), uint8_t(x - start)});
        }
    }
    runs.rowStart[ItemHeight] = uint16_t(runs.spans.size());

    if (item.runs.size() < KeysPerItem) {
        item.runs.push_back(std::move(runs));
        return item.runs.back();
    }
    // With all four slots taken, new keys overwrite the slots in turn: the fifth key replaces slot
    // 0, the sixth slot 1.
    tRuns& slot = item.runs[item.nextSlot];
    item.nextSlot = (item.nextSlot + 1) % KeysPerItem;
    slot = std::move(runs);
    return slot;
}

}  // namespace kortie::world
