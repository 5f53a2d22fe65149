// Commands this version does not carry out yet: running one stops the run with the "not
// available" message at its element, after its arguments; a condition that never holds
// passes over it with the same reader, so the run goes on with the statement after it.
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using runtime::tRunStatus;

struct tPendingCase {
    const char* command;
    const char* arguments;
};

TEST(StatementsPending, ACommandNotBuiltYetStopsTheRunButIsPassedOverUnderAFalseCondition)
{
    const char* notAvailable = "To polecenie nie jest jeszcze dostępne w tej wersji Kortiego.";
    // Arguments a stray reader would stop at: a comma, or a string, alone, is no statement.
    const char* any = "1 , \"a\" , 2";
    const tPendingCase cases[] = {
        {"animrepeat", any}, {"animplay", any}, {"animtime", any}, {"animvisible", any}, {"animend", any},
        {"animtrail", any}, {"animstyle", any}, {"animphase", any}, {"animforward", any}, {"animstart", any},
        {"table", any}, {"table2", any}, {"fileprops", any},
        {"area", any}, {"store", "\"a\" , 2"}, {"sceneitems", "3"},
        {"fieldx", any}, {"fieldy", any}, {"fieldxy", any}, {"pixelx", any}, {"pixely", any}, {"pixelxy", any},
        {"mouseleft", any}, {"mousemiddle", any}, {"mouseright", any}, {"mouseany", any}, {"mousenone", any},
        {"mouseplain", any}, {"mouse", any}, {"anykey", any}, {"joystick", any},
        {"colour", any}, {"truecolour", any}, {"rgbcolour", any}, {"bgcolour", any}, {"bgtruecolour", any},
        {"bgrgbcolour", any}, {"fgany", any}, {"bgany", any},
        {"<=", any}, {">=", any}, {"<>", any}, {"shl", any}, {"sar", any}, {"shr", any}, {"bitops", any},
        {"textcomment", any}, {"newsymbol", any}, {"paintobject", any}, {"blockpair", any}, {"parenpair", any},
        {"commentpair", any}, {"bracketpair", any}, {"sign", any}, {"unavailable", any}, {"continuation", any},
        {"whilechoice", any},
    };
    for (const tPendingCase& c : cases) {
        const QString statement = QString::fromUtf8(c.command) + u' ' + QString::fromUtf8(c.arguments);
        tRunFixture run(QStringLiteral("speed infinity ") + statement + QStringLiteral(" nl step"));
        const runtime::tRunOutcome& ran = run.Run();
        EXPECT_EQ(ran.status, tRunStatus::Error) << c.command;
        EXPECT_EQ(ran.message, QString::fromUtf8(notAvailable)) << c.command;
        EXPECT_EQ(ran.element, 2) << c.command;

        // In a block, so that an operator is not read as part of the condition.
        for (const QString& skipped : {QStringLiteral("speed infinity if 0 begin ") + statement + QStringLiteral(" end step"),
                                       QStringLiteral("speed infinity if 1 begin end else begin ") + statement +
                                           QStringLiteral(" end step"),
                                       QStringLiteral("speed infinity while 0 begin ") + statement + QStringLiteral(" end step")}) {
            tRunFixture r(skipped);
            const runtime::tRunOutcome& outcome = r.Run();
            EXPECT_EQ(outcome.status, tRunStatus::Normal) << skipped.toStdString() << ": " << outcome.message.toStdString();
            EXPECT_EQ(r.engine->Context().scene.wizardX, 2) << skipped.toStdString();
        }
    }
}

}  // namespace
}  // namespace kortie::test
