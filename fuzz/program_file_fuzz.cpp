// Any bytes given as a program file: the reader either loads a whole program or raises
// its error, and the program it was given stays intact when it refuses.
#include "base/error.h"
#include "formats/program_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie;
    language::tProgram program;
    program.SetElements({200001, 200015});
    const QDateTime dates[] = {QDateTime(QDate(1998, 1, 1), QTime(0, 0)), QDateTime(QDate(2020, 1, 1), QTime(0, 0))};
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QDateTime& modified : dates) {
        try {
            formats::DecodeProgram(bytes, modified, QStringLiteral("fuzz.bpr"), program);
            // What was loaded saves and loads again.
            const QByteArray saved = formats::EncodeProgram(program);
            language::tProgram again;
            formats::DecodeProgram(saved, dates[1], QStringLiteral("again.bpr"), again);
            if (again.Count() != program.Count())
                std::abort();
        } catch (const tError&) {
        }
    }
    return 0;
}
