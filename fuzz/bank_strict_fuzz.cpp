// Any bytes as an item bank file for the painter's strict reader. Each input is read once
// keeping the file's colours, which must give the pixels the main program's reader gives,
// and once under the setting and answer its last byte picks (match, or ask and answer
// match, keep or cancel). A read gives a bank whose pixels and transparent colours are
// system colours, or is refused or cancelled with the bank untouched, and the question
// comes at most once. Seeds: whole banks (scripts/run-fuzz makes them) and short ones.
#include "base/error.h"
#include "formats/bank_file.h"
#include "world/item_bank.h"
#include "world/system_palette.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace kortie;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

bool SamePixels(const gfx::tIndexedPicture& a, const gfx::tIndexedPicture& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), size_t(a.Width())) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    world::tItemBank fast;
    bool fastRead = true;
    try {
        formats::DecodeBankFile(bytes, fast);
    } catch (const tError&) {
        fastRead = false;
    }

    struct tTry {
        formats::tPaletteMatching matching;
        formats::tPaletteAnswer answer;
    };
    static const tTry picked[] = {
        {formats::tPaletteMatching::Match, formats::tPaletteAnswer::Cancel},
        {formats::tPaletteMatching::Ask, formats::tPaletteAnswer::Match},
        {formats::tPaletteMatching::Ask, formats::tPaletteAnswer::Keep},
        {formats::tPaletteMatching::Ask, formats::tPaletteAnswer::Cancel},
    };
    // Every read decodes all 150 items, so one input tries two settings, not all of them.
    const tTry tries[] = {{formats::tPaletteMatching::Keep, formats::tPaletteAnswer::Cancel},
                          picked[size == 0 ? 0 : data[size - 1] % 4]};
    for (const tTry& t : tries) {
        world::tItemBank bank;
        int asked = 0;
        bool cancelled = false;
        try {
            cancelled = formats::DecodeBankFileStrictly(bytes, bank, t.matching, [&] {
                ++asked;
                return t.answer;
            });
        } catch (const tError&) {
            Check(!bank.picture && asked == 0);
            continue;
        }
        Check(asked <= (t.matching == formats::tPaletteMatching::Ask ? 1 : 0));
        Check(cancelled == (asked == 1 && t.answer == formats::tPaletteAnswer::Cancel));
        if (cancelled) {
            Check(!bank.picture);
            continue;
        }
        // The strict reader accepts only what the main program's reader accepts.
        Check(fastRead && bank.picture != nullptr);
        for (uint8_t c : bank.transparent)
            Check(c < world::NamedColours || c == world::NoTransparentColour);
        // Below 16 everywhere exactly when the bits of all pixels together are.
        uint8_t bits = 0;
        for (int y = 0; y < bank.picture->Height(); ++y)
            for (int x = 0; x < bank.picture->Width(); ++x)
                bits |= bank.picture->Row(y)[x];
        Check(bits < world::NamedColours);
        const bool kept = t.matching == formats::tPaletteMatching::Keep ||
                          (asked == 1 && t.answer == formats::tPaletteAnswer::Keep);
        if (kept)
            Check(SamePixels(*bank.picture, *fast.picture));
    }
    return 0;
}
