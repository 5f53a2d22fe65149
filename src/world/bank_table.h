// A table of item banks, indexed by bank number: the editing table holds banks 0..199,
// the run-time table banks 0..210 (200..210 are the element banks of the language).
// Banks load lazily, the first time one of their items is needed, through the table's
// loader; a bank that failed to load is tried again at its next lookup. Bank 0 always has
// the built-in standard items to fall back on, the element banks 200..210 always come from
// their built-in pictures, and the sprite bank (1000) of the wizard and the cloud is built
// in and shared by every table.
#pragma once

#include "world/item_bank.h"
#include "world/item_spans.h"

#include <memory>
#include <vector>

namespace kortie::world {

// Fills a bank slot from wherever banks come from (the project's files, the defaults).
class tBankLoader {
public:
    virtual ~tBankLoader() = default;
    // Loads bank `bank` into `slot`; true when the slot now holds a picture.
    virtual bool LoadBank(int bank, tItemBank& slot) = 0;
};

class tBankTable {
public:
    static constexpr int EditingLastBank = LastUserBank;
    static constexpr int RunTimeLastBank = LastElementBank;

    // Without a loader, only bank 0 loads (from the built-in standard items).
    explicit tBankTable(int lastBank, tBankLoader* loader = nullptr);

    int LastBank() const { return mLastBank; }
    bool InRange(int bank) const { return bank >= 0 && bank <= mLastBank; }
    void SetLoader(tBankLoader* loader) { mLoader = loader; }

    // True when the bank's picture is in memory, loading it now if need be. Bank 1000 is
    // always available.
    bool BankAvailable(int bank);
    // The bank when available, else nullptr.
    const tItemBank* Available(int bank);
    // The slot itself (loaded or not), or nullptr outside the table.
    tItemBank* Slot(int bank);
    // The items of an available bank of this table (not the sprite bank) made ready for
    // copying; made again whenever the bank's picture is another than last time.
    tItemSpans& Spans(int bank);

    // Replaces a bank's content (a painted bank, a bank a program wrote).
    void Replace(int bank, tItemBank content);
    // Forgets a loaded bank so that it loads again on next use.
    void Discard(int bank);
    // Forgets banks 0..199, e.g. when the document's name changes; element banks stay.
    void DiscardUserBanks();

private:
    int mLastBank;
    tBankLoader* mLoader;
    std::vector<tItemBank> mBanks;
    std::vector<std::unique_ptr<tItemSpans>> mSpans;
};

// The built-in standard bank 0: 150 items, all without a transparent colour.
std::shared_ptr<const gfx::tIndexedPicture> BuiltInStandardPicture();
// The sprite bank: the wizard's 20 pictures at 0..19, the cloud's at 30..37, masks at +45.
const tItemBank& SpriteBank();

}  // namespace kortie::world
