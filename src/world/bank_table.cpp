/*
 * Holds one slot per bank number from 0 to the last bank, with a parallel vector of prepared
 * spans. BankAvailable fills slots on demand. Banks above FirstElementBank take their built-in
 * pictures. Other banks go through the loader when one is set, and without a loader only bank 0
 * falls back to the built-in standard picture. Replace, Discard and DiscardUserBanks drop a bank's
 * spans together with its content.
 */
#include "world/bank_table.h"

#include "world/element_pictures.h"

#include <QImage>

#include <algorithm>

namespace kortie::world {

namespace {

std::shared_ptr<const gfx::tIndexedPicture> LoadBuiltInPicture(const QString& resource)
{
    QImage image(resource);
    if (image.isNull())
        return std::make_shared<const gfx::tIndexedPicture>(BlankBankPicture());
    return std::make_shared<const gfx::tIndexedPicture>(BankPictureFromImage(image));
}

}  // namespace

std::shared_ptr<const gfx::tIndexedPicture> BuiltInStandardPicture()
{
    // Loaded once on first call; every caller shares the same picture.
    static const auto picture = LoadBuiltInPicture(QStringLiteral(":/pictures/standard_bank.png"));
    return picture;
}

const tItemBank& SpriteBank()
{
    // The sprite bank is built once outside the table's slots; BankAvailable reports it without a
    // lookup.
    static const tItemBank bank = [] {
        tItemBank b(SpriteBankNumber);
        b.picture = LoadBuiltInPicture(QStringLiteral(":/pictures/sprite_bank.png"));
        return b;
    }();
    return bank;
}

tBankTable::tBankTable(int lastBank, tBankLoader* loader)
    : mLastBank(lastBank), mLoader(loader)
{
    mBanks.reserve(size_t(lastBank) + 1);
    // Each slot starts reset to its own number, and mSpans gets the same size so the indices
    // match.
    for (int b = 0; b <= lastBank; ++b)
        mBanks.emplace_back(b);
    mSpans.resize(mBanks.size());
}

bool tBankTable::BankAvailable(int bank)
{
    if (bank == SpriteBankNumber)
        return true;
    if (!InRange(bank))
        return false;
    tItemBank& slot = mBanks[size_t(bank)];
    if (slot.IsLoaded())
        return true;
    // The element banks' pictures are built in; the commands' bank 200 has none at run time.
    if (bank > FirstElementBank) {
        slot.Reset(bank);
        slot.picture = BuiltInElementPicture(bank);
        return true;
    }
    if (mLoader)
        return mLoader->LoadBank(bank, slot) && slot.IsLoaded();
    if (bank == 0) {
        slot.Reset(0);
        slot.picture = BuiltInStandardPicture();
        return true;
    }
    return false;
}

const tItemBank* tBankTable::Available(int bank)
{
    if (!BankAvailable(bank))
        return nullptr;
    return bank == SpriteBankNumber ? &SpriteBank() : &mBanks[size_t(bank)];
}

tItemBank* tBankTable::Slot(int bank)
{
    return InRange(bank) ? &mBanks[size_t(bank)] : nullptr;
}

tItemSpans& tBankTable::Spans(int bank)
{
    // The bank must lie within 0..LastBank(). The spans are rebuilt whenever the slot's picture is
    // not the one they were made for.
    std::unique_ptr<tItemSpans>& spans = mSpans[size_t(bank)];
    const auto& picture = mBanks[size_t(bank)].picture;
    if (!spans || !spans->IsFor(picture))
        spans = std::make_unique<tItemSpans>(picture);
    return *spans;
}

void tBankTable::Replace(int bank, tItemBank content)
{
    if (InRange(bank)) {
        mBanks[size_t(bank)] = std::move(content);
        mSpans[size_t(bank)].reset();
    }
}

void tBankTable::Discard(int bank)
{
    if (InRange(bank)) {
        mBanks[size_t(bank)].Reset(bank);
        mSpans[size_t(bank)].reset();
    }
}

void tBankTable::DiscardUserBanks()
{
    // The min keeps the element banks of a run-time table loaded.
    for (int b = 0; b <= std::min(mLastBank, LastUserBank); ++b) {
        mBanks[size_t(b)].Reset(b);
        mSpans[size_t(b)].reset();
    }
}

}  // namespace kortie::world
