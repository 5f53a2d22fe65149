// Any program text run headless: the engine ends every run (normally, with a message, or
// at its limits) and never crashes, overreads or grows without bound, whatever the
// elements are and in whatever order they stand.
#include "base/error.h"
#include "language/program_text.h"
#include "runtime/headless_host.h"
#include "runtime/run_engine.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie;
    static int argc = 1;
    static char name[] = "run_program_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    language::tProgram program;
    try {
        program = language::AssembleProgram(
            QStringLiteral("kortie-program 1\n") +
            QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 4096))));
    } catch (const tError&) {
        return 0;
    }
    runtime::tHeadlessHost host(1, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    runtime::tRunOptions options;
    options.maxStatements = 20000;
    runtime::tRunEngine engine(host, program, banks, options);
    host.SetKeys({{10, false}, {20, false}, {5000, true}});
    host.Run(engine, 60000);
    if (engine.Running())
        std::abort();  // a run always ends
    return 0;
}
