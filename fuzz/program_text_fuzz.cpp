// Any text as a program in its text form: it is refused with an error, or it assembles to
// a program whose own text assembles to the same program file.
#include "base/error.h"
#include "formats/program_file.h"
#include "language/program_text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    language::tProgram program;
    try {
        program = language::AssembleProgram(text);
    } catch (const tError&) {
        return 0;
    }
    const QByteArray first = formats::EncodeProgram(program);
    language::tProgram again;
    try {
        again = language::AssembleProgram(language::DisassembleProgram(program));
    } catch (const tError&) {
        std::abort();  // what disasm writes must always assemble
    }
    if (formats::EncodeProgram(again) != first)
        std::abort();
    return 0;
}
