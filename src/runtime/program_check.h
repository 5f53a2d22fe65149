// The program's statements as the editor draws them: which elements make up each command,
// where a command's first error lies, and the do-nothing host a check runs on. The
// description comes from the same checking walk that `kortie-cli check` uses, with the
// statement log on and the walk going on after each error; every index in it is an
// editor index, so comments (which a run never sees) shift nothing.
#pragma once

#include "base/clock.h"
#include "base/random_source.h"
#include "language/program.h"
#include "runtime/run_host.h"

#include <cstdint>
#include <vector>

namespace kortie::runtime {

// A host for checking: nothing runs, so nothing is ever asked of it.
class tCheckHost final : public tRunHost {
public:
    const tClock& Clock() const override { return mClock; }
    tRandomSource& Random() override { return mRandom; }
    QDateTime CurrentDateTime() const override;
    void WaitUntil(int64_t) override {}
    bool AskStop(const QString&, const QString&) override { return true; }
    void ShowMessage(const QString&, const QString&) override {}
    void Beep(int) override {}
    void MovePointer(QPointF) override {}
    platform::tSoundPlayer* SoundPlayer() override { return nullptr; }
    tInputResult ReadInput(const tInputRequest&) override { return {QString(), true}; }
    std::optional<QPoint> JoystickPosition(int) override { return std::nullopt; }
    void Launch(const tLaunch&) override {}

private:
    tManualClock mClock;
    tSeededRandom mRandom{1};
};

// Editor indices [start, end).
struct tStatementSpan {
    int start = 0;
    int end = 0;
};

struct tProgramDescription {
    // Every statement, the inner ones before the one that holds them.
    std::vector<tStatementSpan> statements;
    // Per editor element: the index in `statements` of the innermost statement holding it;
    // −1 for none (blanks, line ends, comments, stray marks).
    std::vector<int> owner;
    // Per editor element: 1 for blanks, line ends, block marks and comments, which are
    // never joined to their neighbours.
    std::vector<uint8_t> apart;
    // The editor indices where a command's first error lies, ascending, each once.
    std::vector<int> errors;

    // The element continues the command before it.
    bool JoinsPrevious(int index) const;
    bool JoinsNext(int index) const { return JoinsPrevious(index + 1); }
    // The innermost statement holding the element; {index, index} when none.
    tStatementSpan StatementAround(int index) const;
};

// Describes the program's statements. Never throws: a program of any codes is described
// as far as it can be read, its mistakes marked.
tProgramDescription DescribeProgram(const language::tProgram& program);

}  // namespace kortie::runtime
