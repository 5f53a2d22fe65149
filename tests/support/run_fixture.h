// A program run without a window, for tests: the program is written in the program text
// form (the "kortie-program 1" header may be left out), the run uses the headless host
// with seed 1 and the calendar at 2000-01-01 12:00, and the bank table holds only the
// built-in banks unless a test adds some.
#pragma once

#include "language/program_text.h"
#include "runtime/headless_host.h"
#include "runtime/run_engine.h"

#include <memory>

namespace kortie::test {

class tRunFixture {
public:
    explicit tRunFixture(const QString& text, runtime::tRunOptions options = {})
        : host(1, QDateTime(QDate(2000, 1, 1), QTime(12, 0))), banks(world::tBankTable::RunTimeLastBank)
    {
        QString source = text;
        if (!source.trimmed().startsWith(QStringLiteral("kortie-program")))
            source = QStringLiteral("kortie-program 1\n") + source;
        program = language::AssembleProgram(source);
        engine = std::make_unique<runtime::tRunEngine>(host, program, banks, std::move(options));
        host.SetEngine(engine.get());
    }

    // The run's context, started: the world reset and the cursor on the first element.
    runtime::tRunContext& Started()
    {
        if (!mStarted) {
            engine->Start();
            mStarted = true;
        }
        return engine->Context();
    }

    // Runs the program to its end (or `maxMs` of virtual time).
    const runtime::tRunOutcome& Run(int64_t maxMs = 10 * 60 * 1000)
    {
        host.Run(*engine, maxMs);
        mStarted = true;
        return engine->Outcome();
    }

    language::tProgram program;
    runtime::tHeadlessHost host;
    world::tBankTable banks;
    std::unique_ptr<runtime::tRunEngine> engine;

private:
    bool mStarted = false;
};

}  // namespace kortie::test
