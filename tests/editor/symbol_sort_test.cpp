// Sorting the constants and variables renumbers slots and occurrences together: the sorted
// program runs exactly as before, the names come in Polish order (or by tags), the slots
// with fixed meanings stay, and one undo gives back the program as it was.
#include "editor/symbol_sort.h"

#include "base/cp1250.h"
#include "editor/undo.h"
#include "language/program_text.h"
#include "runtime/run_summary.h"
#include "support/run_fixture.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using editor::tSymbolOrder;

// The run summary of a program, its changed drawers keyed by the codes `renumbered` maps
// them to (none: as they are).
QJsonObject Summary(const QString& text, const std::map<language::tElementCode, language::tElementCode>& renumbered = {})
{
    tRunFixture run(text);
    language::tVariableBlock start;
    start.LoadInitialValues(run.program.Symbols());
    run.Run();
    QJsonObject summary = runtime::RunSummary(*run.engine, run.host, start);
    QJsonObject drawers;
    const QJsonObject changed = summary.value(QStringLiteral("drawers")).toObject();
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        const language::tElementCode code = it.key().toInt();
        const auto to = renumbered.find(code);
        drawers[QString::number(to == renumbered.end() ? code : to->second)] = it.value();
    }
    summary[QStringLiteral("drawers")] = drawers;
    return summary;
}

const char* const Programs[] = {
    // Drawers used in arithmetic, a loop and a condition, named out of order.
    "drawer.int#5 assign const.int#4 nl\n"
    "for drawer.int#2 assign 1 , 10 , 1 begin drawer.int#9 inc drawer.int#2 end nl\n"
    "if drawer.int#9 = 55 begin step end nl\n"
    "drawer.str#7 assign \"Kortie\" nl drawer.str#3 assign drawer.str#7 nl\n"
    "[symbols]\n"
    "drawer.int#2 \"zebra\"\ndrawer.int#5 \"ala=7\"\ndrawer.int#9 \"Łódka\" tag 1\n"
    "const.int#4 \"ćma=3\"\nconst.int#1 \"beta=2\"\n"
    "drawer.str#7 \"imię\"\ndrawer.str#3 \"Imie2\"\n",
    // A helper with its own drawer, called twice; the wizard walks as a drawer says.
    "drawer.int#40 assign 2 nl call 3 nl call 3 nl\n"
    "helper 3 nl drawer.int#40 begin step end nl drawer.int#12 inc 1 nl\n"
    "[symbols]\n"
    "drawer.int#40 \"a kroki\"\ndrawer.int#12 \"licznik\"\n",
};

TEST(SymbolSort, ASortedProgramRunsAsBefore)
{
    for (const char* source : Programs) {
        for (const tSymbolOrder order : {tSymbolOrder::Names, tSymbolOrder::Tags}) {
            language::tProgram program = language::AssembleProgram(QStringLiteral("kortie-program 1\n") + QString::fromUtf8(source));
            const QString before = language::DisassembleProgram(program);
            editor::tProgramEdit edit(program);
            const editor::tSymbolSortResult result = editor::SortSymbols(edit, order);
            if (order == tSymbolOrder::Names) {
                EXPECT_FALSE(result.renumbered.empty()) << source;
            }
            const QString after = language::DisassembleProgram(program);
            EXPECT_EQ(Summary(after, {}), Summary(before, result.renumbered)) << after.toStdString();
            if (!result.renumbered.empty()) {
                EXPECT_NE(after, before);
                // One undo: the program as it was, symbols and elements alike.
                EXPECT_TRUE(editor::UndoCommand(edit));
                EXPECT_EQ(language::DisassembleProgram(program), before);
            }
        }
    }
}

// By names: Polish order ignoring case, free slots after the named ones, the system's
// constants and the fixed slots where they were. A name keeps its tag: sorting by tags
// afterwards gives what sorting the original by tags gives.
TEST(SymbolSort, NamesComeInPolishOrderAndTagsTravelWithTheirNames)
{
    language::tProgram program = language::AssembleProgram(QString::fromUtf8(
        "kortie-program 1\ndrawer.int#40 assign 1 nl drawer.int#130 assign 1 nl\n[symbols]\n"
        "drawer.int#40 \"Żyrafa\"\ndrawer.int#41 \"łabędź\"\ndrawer.int#42 \"Lis\"\ndrawer.int#43 \"ćma\"\n"
        "drawer.int#44 \"Cis\"\ndrawer.int#130 \"tablica\"\ndrawer.int#140 \"punkt\"\n"));
    const QString original = language::DisassembleProgram(program);
    editor::tProgramEdit edit(program);
    editor::SortSymbols(edit, tSymbolOrder::Names);
    const language::tSymbolTable& symbols = program.Symbols();
    const int bank = language::SymbolBank(language::tSymbolType::Integer, language::tSymbolKind::Drawer);
    QStringList named;
    for (int n = 1; n <= 119; ++n) {
        if (const QByteArray name = symbols.SymbolName(world::ItemCode(bank, n - 1)); !name.isEmpty()) {
            named << FromCp1250(name);
        } else if (n < 119) {
            EXPECT_TRUE(symbols.SymbolText(world::ItemCode(bank, n)).isEmpty()) << n;  // free slots last
        }
    }
    const QStringList polish = {QStringLiteral("Cis"), QStringLiteral("ćma"), QStringLiteral("Lis"),
                                QStringLiteral("łabędź"), QStringLiteral("Żyrafa")};
    for (qsizetype i = 0; i + 1 < polish.size(); ++i)
        EXPECT_LT(named.indexOf(polish[i]), named.indexOf(polish[i + 1])) << polish[i].toStdString();
    EXPECT_EQ(named.last(), QStringLiteral("Żyrafa"));
    EXPECT_EQ(symbols.SymbolName(world::ItemCode(bank, 129)), QByteArray("tablica"));  // an array stays
    EXPECT_EQ(symbols.SymbolName(world::ItemCode(bank, 139)), QByteArray("punkt"));    // fixed slots stay
    const language::tElementCode giraffe = language::CodeBits(program.ElementAt(0));
    EXPECT_EQ(symbols.SymbolName(giraffe), ToCp1250(u"Żyrafa"));  // the occurrence followed its name

    editor::SortSymbols(edit, tSymbolOrder::Tags);
    language::tProgram byTags = language::AssembleProgram(original);
    editor::tProgramEdit direct(byTags);
    editor::SortSymbols(direct, tSymbolOrder::Tags);
    EXPECT_EQ(language::DisassembleProgram(program), language::DisassembleProgram(byTags));
    EXPECT_NE(language::DisassembleProgram(program), original);  // the gap before slot 40 is closed
    // The integer constants of the system (106..134) never move.
    const int constants = language::SymbolBank(language::tSymbolType::Integer, language::tSymbolKind::Constant);
    EXPECT_EQ(editor::SortableNumbers(constants).back(), 105);
    EXPECT_EQ(editor::SortableNumbers(bank).back(), 119);
}

}  // namespace
}  // namespace kortie::test
