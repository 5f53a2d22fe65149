// The run copy of a program: comments taken out, marks cleared, and every element mapped
// back to where the user wrote it.
#include "runtime/run_program.h"

#include "language/program_text.h"

#include <gtest/gtest.h>

namespace kortie::runtime {
namespace {

using namespace language;

tProgram Assemble(const char* body)
{
    return AssembleProgram(QStringLiteral("kortie-program 1\n") + QString::fromUtf8(body));
}

TEST(RunProgram, CommentsAreTakenOutAndElementsMapBack)
{
    // 0 step, 1 rem, 2 left, 3 nl, 4 /*, 5 step, 6 /*, 7 step, 8 */, 9 */, 10 right, 11 comment
    const tProgram program = Assemble("step rem left nl /* step /* step */ */ right comment\"opis\" left");
    const tRunProgram run(program);
    ASSERT_EQ(run.Count(), 4);
    const tElementCode expected[] = {200001, 200015, 200003, 200002};
    const int editor[] = {0, 3, 10, 12};
    for (int i = 0; i < run.Count(); ++i) {
        EXPECT_EQ(run.At(i), expected[i]) << i;
        EXPECT_EQ(run.EditorIndex(i), editor[i]) << i;
    }
    EXPECT_EQ(run.EditorIndex(run.Count()), program.Count());
    EXPECT_EQ(run.RunIndex(5), 2);  // a selection starting inside a comment starts after it
}

TEST(RunProgram, AnUnclosedBlockCommentRunsToTheEndAndMarksAreCleared)
{
    tProgram program = Assemble("step /* left right");
    program.SetElementAt(0, 200001 | (3 << 24));  // an editor mark in the top bits
    const tRunProgram run(program);
    ASSERT_EQ(run.Count(), 1);
    EXPECT_EQ(run.At(0), 200001);
    EXPECT_EQ(program.ElementAt(0), 200001 | (3 << 24));  // the user's program keeps its marks
}

TEST(RunProgram, ALineCommentStopsAtAHelperDefinition)
{
    const tRunProgram run(Assemble("rem step helper 1 step"));
    ASSERT_EQ(run.Count(), 3);
    EXPECT_EQ(run.At(0), 200047);
}

}  // namespace
}  // namespace kortie::runtime
