// Any bytes as a variables file: it is read whole, refused with a message, or not ours;
// what is read writes back to the same records and stores into variable blocks without
// a crash, whatever codes, kinds and indices it names.
#include "base/error.h"
#include "formats/variables_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie;
    using namespace kortie::formats;
    std::optional<std::vector<tVariableRecord>> records;
    try {
        records = DecodeVariables(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                                  QStringLiteral("f.V00"));
    } catch (const tError& e) {
        if (e.Kind() != tErrorKind::File || e.Message().isEmpty())
            std::abort();
        return 0;
    }
    if (!records)
        return 0;
    const std::optional<std::vector<tVariableRecord>> again =
        DecodeVariables(EncodeVariables(*records), QStringLiteral("f.V00"));
    if (!again || *again != *records)
        std::abort();
    language::tVariableBlock drawers, baskets;
    language::tRunErrors errors;
    PrepareArrays(*records, {}, drawers, &baskets);
    StoreRecords(*records, drawers, &baskets, errors);
    for (const tVariableRecord& r : *records) {
        const bool drawer = r.code > 0 && language::IsSymbolBank(world::BankOf(r.code)) &&
                            language::SymbolKindOf(world::BankOf(r.code)) == language::tSymbolKind::Drawer;
        language::tVariableBlock& block = drawer ? drawers : baskets;
        RecordOf(block, r.code, r.index);
    }
    return 0;
}
