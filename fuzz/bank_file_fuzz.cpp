// Any bytes as an item bank file: decoded into a bank or refused with its error.
#include "base/error.h"
#include "formats/bank_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie;
    world::tItemBank bank;
    try {
        formats::DecodeBankFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), bank);
        formats::EncodeBankFile(bank);
    } catch (const tError&) {
    }
    return 0;
}
