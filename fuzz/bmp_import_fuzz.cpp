// Any bytes as a BMP file for the painter's import, and as a bank file for its strict
// reader (once as they are, once laid over a valid bank file so the palette question and
// the record decoding are reached): each is read into a bank or refused with its error.
#include "base/error.h"
#include "formats/bank_file.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    world::tItemBank bank;
    try {
        formats::DecodeBankBitmap(bytes, bank, size % 2 == 0);
        formats::EncodeBankBitmap(bank);
    } catch (const tError&) {
    }

    const auto answer = formats::tPaletteAnswer(size == 0 ? 0 : data[size - 1] % 3);
    const auto ask = [answer] { return answer; };
    try {
        formats::DecodeBankFileStrictly(bytes, bank, formats::tPaletteMatching::Ask, ask);
    } catch (const tError&) {
    }
    static const QByteArray validBank = formats::EncodeBankFile(world::tItemBank());
    QByteArray overlaid = validBank;
    std::copy_n(data, std::min<size_t>(size, size_t(overlaid.size() - 4)), overlaid.begin() + 4);
    try {
        formats::DecodeBankFileStrictly(overlaid, bank, formats::tPaletteMatching::Ask, ask);
    } catch (const tError&) {
    }
    return 0;
}
