// The variable display's cells and pages as a run leaves them, and the statement that
// blocks the display: what the pane shows, in which order, how paging moves, and that the
// check and the describer read "freeze freeze N" as the run does.
#include "runtime/debug_view.h"
#include "runtime/program_check.h"
#include "runtime/run_context.h"
#include "runtime/statement_description.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace kortie::runtime {
namespace {

using test::tRunFixture;

// "name:value" of each cell, a basket marked with "~".
std::vector<std::string> Texts(const tDebugPage& page)
{
    std::vector<std::string> out;
    for (const tDebugCell& c : page.cells)
        out.push_back(((c.basket ? QStringLiteral("~") : QString()) + c.name + QLatin1Char(':') + c.value).toStdString());
    return out;
}

TEST(DebugView, DrawersComeByTypeAndNumberWithArraysListsAndPairsShownWhole)
{
    tRunFixture run(
        "drawer.str#2 assign \"Ala\" nl"
        " drawer.real#1 assign 2.5 nl"
        " drawer.int#121 = [ 2 , 3 ] nl"
        " drawer.int#121 [ 1 , 2 ] assign 4 nl"
        " drawer.int#120 9 assign 1 nl"
        " drawer.int#120 neg 3 assign 2 nl"
        " drawer.int#145 assign pixelxy 10 , 20 nl"
        " wait drawer.int#7 nl"
        " drawer.int#3 interval drawer.int#4 assign 5 nl");
    run.Run();
    const tDebugPage page = DebugPage(run.engine->Context(), tDebugView{}, 20);
    // Named but never set (7) reads 0; set without being named (the range's 4) is listed;
    // keys in increasing order, one cell each; the array's first four elements.
    // The pair 145 stands for the single drawers 138 and 139, listed on their own too.
    const std::vector<std::string> expected = {
        "Facet:5",   "Życie:5",   "Pieniądze:0", "#120[-3]:2",  "#120[9]:1",
        "#121:0,4,0,0", "#138:10", "#139:20",   "#145:10,20", "Klawisz:2.5", "Liczba losowa:Ala",
    };
    EXPECT_EQ(Texts(page), expected);
    EXPECT_FALSE(page.more);
    ASSERT_EQ(page.cells.size(), expected.size());
    EXPECT_EQ(page.cells[0].type, language::tSymbolType::Integer);
    EXPECT_EQ(page.cells[9].type, language::tSymbolType::Real);
    EXPECT_EQ(page.cells[10].type, language::tSymbolType::String);
    EXPECT_FALSE(page.cells[0].basket);
}

TEST(DebugView, PagesMoveByAWholePageAndNeverBeforeTheFirst)
{
    tRunFixture run("drawer.int#1 interval drawer.int#5 assign 1");
    run.Run();
    const tRunContext& ctx = run.engine->Context();
    tDebugView view;
    tDebugPage page = DebugPage(ctx, view, 2);
    EXPECT_EQ(Texts(page), (std::vector<std::string>{"Klawisz:1", "Liczba losowa:1"}));
    EXPECT_TRUE(page.more);
    view.Previous(2);
    EXPECT_EQ(view.firstIndex, 1);
    view.Next(2);
    view.Next(2);
    page = DebugPage(ctx, view, 2);
    EXPECT_EQ(Texts(page), (std::vector<std::string>{"Śmierć:1"}));
    EXPECT_FALSE(page.more);
    view.leftOver = page.more;
    view.showVariables = true;
    EXPECT_TRUE(view.PreviousShown());
    EXPECT_FALSE(view.NextShown());
    view.Previous(2);
    view.Previous(2);
    view.Previous(2);
    EXPECT_EQ(view.firstIndex, 1);
    // With both kinds switched off the pane stays empty.
    view.showDrawers = false;
    view.showBaskets = false;
    EXPECT_TRUE(DebugPage(ctx, view, 8).cells.empty());
}

TEST(DebugView, TheExecutingHelpersBasketsFollowTheDrawers)
{
    // The run is cut while the helper waits: its baskets are the current ones.
    tRunFixture run("drawer.int#1 assign 1 nl call 3 nl"
                    " helper 3 basket.int#2 assign 5 nl basket.str#1 assign \"b\" nl wait 1000 nl"
                    " helper 4 basket.real#9 assign 1");
    run.Run(500);
    const tRunContext& ctx = run.engine->Context();
    tDebugView view;
    // Baskets 2 and 1 of the helper; helper 4's basket is not the executing helper's.
    EXPECT_EQ(Texts(DebugPage(ctx, view, 8)),
              (std::vector<std::string>{"Klawisz:1", "~Liczba losowa:5", "~Klawisz:b"}));
    EXPECT_TRUE(DebugPage(ctx, view, 8).cells[1].basket);
    view.showDrawers = false;
    EXPECT_EQ(Texts(DebugPage(ctx, view, 8)), (std::vector<std::string>{"~Liczba losowa:5", "~Klawisz:b"}));
    view.showDrawers = true;
    view.showBaskets = false;
    EXPECT_EQ(Texts(DebugPage(ctx, view, 8)), (std::vector<std::string>{"Klawisz:1"}));
}

TEST(DebugView, FreezeWrittenTwiceBlocksTheDisplayAndLeavesTheGraphicsOn)
{
    struct tCase {
        const char* program;
        bool blocked;
    };
    const tCase cases[] = {
        {"freeze freeze 1", true},
        {"freeze freeze", true},
        {"freeze freeze 1 nl freeze freeze 0", false},
        {"drawer.int#1 assign 2 nl freeze freeze drawer.int#1 - 2", false},
        {"freeze 1", false},
    };
    for (const tCase& c : cases) {
        tRunFixture run(c.program);
        EXPECT_EQ(run.Run().status, tRunStatus::Normal) << c.program;
        EXPECT_EQ(run.engine->Context().debugBlocked, c.blocked) << c.program;
        const tProgramDescription walk = DescribeProgram(run.program);
        EXPECT_TRUE(walk.errors.empty()) << c.program;
    }
    // Graphics stay on: the rectangle drawn after the block reaches the scene's picture.
    tRunFixture run("freeze freeze 1 nl rect fill colour 4 pixelxy 0 , 0 pixelxy 20 , 20");
    run.Run();
    const QImage scene = run.engine->Context().surfaces.Buffer().Image();
    EXPECT_NE(scene.pixel(10, 10), scene.pixel(100, 100));
    // A new run starts with the display allowed.
    run.engine->Start();
    EXPECT_FALSE(run.engine->Context().debugBlocked);
}

TEST(DebugView, TheDescriberNamesTheBlockOfTheDisplay)
{
    const language::tProgram program = language::AssembleProgram(QStringLiteral(
        "kortie-program 1\nfreeze freeze 1 nl freeze freeze 0 nl freeze 1 nl freeze freeze drawer.int#1"));
    const tProgramDescription walk = DescribeProgram(program);
    const tStatementDescriber describer(program, walk);
    EXPECT_EQ(describer.DescribeAt(1).toStdString(), "zablokuj podgląd zmiennych");
    EXPECT_EQ(describer.DescribeAt(4).toStdString(), "odblokuj podgląd zmiennych");
    EXPECT_EQ(describer.StatementBounds(5).start, 4);
    EXPECT_EQ(describer.StatementBounds(5).end, 6);
    EXPECT_NE(describer.DescribeAt(8).toStdString(), "zablokuj podgląd zmiennych");
    EXPECT_EQ(describer.DescribeAt(12).toStdString(), "ustaw blokadę podglądu zmiennych na Klawisz");
}

}  // namespace
}  // namespace kortie::runtime
