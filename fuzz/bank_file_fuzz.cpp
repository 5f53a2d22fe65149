// Any bytes as an item bank file for the main program's reader: decoded into a bank or
// refused with its error. What is read is written back and read again unchanged, so a
// bank that loads can always be saved. Seeds: whole banks (scripts/run-fuzz makes them).
#include "base/error.h"
#include "formats/bank_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie;
    world::tItemBank bank;
    try {
        formats::DecodeBankFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), bank);
    } catch (const tError&) {
        if (bank.picture)
            std::abort();  // a refused file left part of itself behind
        return 0;
    }
    if (size < size_t(formats::BankFileSize) || !bank.picture)
        std::abort();
    world::tItemBank back;
    formats::DecodeBankFile(formats::EncodeBankFile(bank), back);
    if (back.transparent != bank.transparent)
        std::abort();
    for (int y = 0; y < bank.picture->Height(); ++y)
        if (std::memcmp(back.picture->Row(y), bank.picture->Row(y), size_t(bank.picture->Width())) != 0)
            std::abort();
    return 0;
}
