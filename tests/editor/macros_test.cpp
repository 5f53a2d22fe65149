/*
 * Tests macro playback. A tMacros maps a command code to a sequence of steps and options, and
 * Start plays those steps right after the freshly dropped command. A step that needs input pauses
 * playback and returns a request: EditText for a literal, or Pick for an item or a key. The caller
 * answers with TextDone or Picked until a Finished request comes back. The tests check what ends
 * up in the program, the block the play selects, and that the drop and the play undo together.
 */
#include "editor/macros.h"

#include "formats/program_file.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

constexpr tElementCode A = 1, B = 2;
// The command code the macros are stored under.
constexpr tElementCode Conjure = CmdCloud;
constexpr tElementCode Open = ElOpenParenthesis, Close = ElCloseParenthesis;

std::vector<tElementCode> Codes(const tProgram& p)
{
    return {p.Elements().begin(), p.Elements().end()};
}

// A program of A B with the command dropped new between them, as the grid drops it.
struct tFixture {
    tProgram program;
    tProgramEdit edit{program};
    QByteArray before;
    tMacros macros;

    // Auto-indent is off so the drop inserts only the command itself. The encoding is taken before
    // the drop, so undo is checked against the plain A B.
    tFixture()
    {
        program.SetElements({A, B});
        edit.SetAutoIndent(false);
        before = formats::EncodeProgram(program);
        // DropNew returns the index where the command went, 1, between A and B.
        EXPECT_EQ(edit.DropNew(1, false, {Conjure}), 1);
    }
};

}  // namespace

// The placeholder step inserts a new literal after Open and asks for its text at index 3, before
// Close exists. Once the text is set and TextDone accepts it, playback adds Close and returns the
// block [2, 5) over the parentheses and the literal.
TEST(Macros, ParenthesisLiteralParenthesisAsksForTheTextAndSelectsWhatItPutIn)
{
    tFixture f;
    f.macros.Store(Conjure, {Open, ElLiteralPlaceholder, Close}, 0);
    const tMacroRequest ask = f.macros.Start(f.edit, Conjure, 1);
    ASSERT_EQ(ask.kind, tMacroRequest::EditText);
    EXPECT_EQ(ask.index, 3);
    const tElementCode literal = f.program.ElementAt(3);
    ASSERT_TRUE(IsLiteral(literal));
    EXPECT_EQ(Codes(f.program), (std::vector<tElementCode>{A, Conjure, Open, literal, B}));
    f.program.Texts().FindText(TextKeyOf(literal)).text = "05";

    const tMacroRequest done = f.macros.TextDone(f.edit, true);
    EXPECT_EQ(done.kind, tMacroRequest::Finished);
    EXPECT_EQ(done.block, (tBlock{2, 5}));
    EXPECT_FALSE(f.macros.Playing());
    EXPECT_EQ(Codes(f.program), (std::vector<tElementCode>{A, Conjure, Open, literal, Close, B}));

    // One undo takes the drop and the whole play back.
    EXPECT_TRUE(UndoCommand(f.edit));
    EXPECT_EQ(formats::EncodeProgram(f.program), f.before);
}

// With options 0, a cancelled question ends playback at once. With options 1, the remaining steps
// still run, so Close goes in. A cancelled literal step removes its literal again in both cases.
TEST(Macros, ACancelledStepEndsThePlayUnlessItAlwaysCompletes)
{
    struct tCase {
        const char* name;
        std::vector<tElementCode> steps;
        int32_t options;
        bool textStep;  // the first question is a text, not a pick
        std::vector<tElementCode> expectedAfterConjure;
    };
    const std::vector<tCase> cases = {
        {"item cancelled, ends", {Open, MacroAskItem, Close}, 0, false, {Open}},
        {"item cancelled, always complete", {Open, MacroAskItem, Close}, 1, false, {Open, Close}},
        {"literal cancelled takes its element back", {Open, ElLiteralPlaceholder, Close}, 0, true, {Open}},
        {"literal cancelled, always complete", {Open, ElLiteralPlaceholder, Close}, 1, true, {Open, Close}},
    };
    for (const tCase& c : cases) {
        tFixture f;
        f.macros.Store(Conjure, c.steps, c.options);
        const tMacroRequest ask = f.macros.Start(f.edit, Conjure, 1);
        ASSERT_EQ(ask.kind, c.textStep ? tMacroRequest::EditText : tMacroRequest::Pick) << c.name;
        // A text step is cancelled through TextDone(false), a pick step through Picked with no
        // value.
        const tMacroRequest done = c.textStep ? f.macros.TextDone(f.edit, false) : f.macros.Picked(f.edit, std::nullopt);
        EXPECT_EQ(done.kind, tMacroRequest::Finished) << c.name;
        std::vector<tElementCode> expected = {A, Conjure};
        expected.insert(expected.end(), c.expectedAfterConjure.begin(), c.expectedAfterConjure.end());
        expected.push_back(B);
        EXPECT_EQ(Codes(f.program), expected) << c.name;
        EXPECT_TRUE(UndoCommand(f.edit)) << c.name;
        EXPECT_EQ(formats::EncodeProgram(f.program), f.before) << c.name;
    }
}

// Each pick step returns a Pick request naming its step code, and the picked code is inserted as
// given, in step order.
TEST(Macros, APickedItemGoesInAndTheKeyStepAsksForKeys)
{
    tFixture f;
    f.macros.Store(Conjure, {MacroAskItem, MacroAskKey}, 0);
    tMacroRequest r = f.macros.Start(f.edit, Conjure, 1);
    ASSERT_EQ(r.kind, tMacroRequest::Pick);
    EXPECT_EQ(r.pick, MacroAskItem);
    r = f.macros.Picked(f.edit, 7005);
    ASSERT_EQ(r.kind, tMacroRequest::Pick);
    EXPECT_EQ(r.pick, MacroAskKey);
    r = f.macros.Picked(f.edit, 201013);
    EXPECT_EQ(r.kind, tMacroRequest::Finished);
    EXPECT_EQ(Codes(f.program), (std::vector<tElementCode>{A, Conjure, 7005, 201013, B}));
}

// Deleting element 0 while the play waits makes the next answer end it. The picked code is not
// inserted, and Close is not added even with options 1, leaving {Conjure, Open, B}.
TEST(Macros, AnEditElsewhereOrAFullProgramEndsThePlay)
{
    tFixture f;
    f.macros.Store(Conjure, {Open, MacroAskItem, Close}, 1);
    ASSERT_EQ(f.macros.Start(f.edit, Conjure, 1).kind, tMacroRequest::Pick);
    f.edit.DeleteElement(0);
    EXPECT_EQ(f.macros.Picked(f.edit, 7005).kind, tMacroRequest::Finished);
    EXPECT_FALSE(f.macros.Playing());
    EXPECT_EQ(Codes(f.program), (std::vector<tElementCode>{Conjure, Open, B}));

    // With two free places, the drop takes one and Open the other. Start then finishes at once
    // with block [1, 2), and the program stands exactly at ProgramCapacity.
    tProgram full;
    full.SetElements(std::vector<tElementCode>(ProgramCapacity - 2, A));
    tProgramEdit edit(full);
    edit.SetAutoIndent(false);
    ASSERT_EQ(edit.DropNew(0, false, {Conjure}), 0);
    tMacros macros;
    macros.Store(Conjure, {Open, B, Close}, 0);
    EXPECT_EQ(macros.Start(edit, Conjure, 0).block, (tBlock{1, 2}));
    EXPECT_EQ(full.Count(), ProgramCapacity);
    EXPECT_EQ(full.ElementAt(1), Open);
}

// Storing under a command that already has a macro replaces its steps and options rather than
// adding an entry. Starting a command with no macro finishes at once without playing.
TEST(Macros, StoringAgainReplacesTheCommandsMacro)
{
    tMacros macros;
    macros.Store(Conjure, {Open}, 0);
    macros.Store(200001, {Close}, 0);
    macros.Store(Conjure, {Close, Close}, 1);
    EXPECT_EQ(macros.Count(), 2);
    ASSERT_NE(macros.Find(Conjure), nullptr);
    EXPECT_EQ(macros.Find(Conjure)->elements, (std::vector<tElementCode>{Close, Close}));
    EXPECT_TRUE(macros.Find(Conjure)->AlwaysComplete());
    EXPECT_EQ(macros.Find(200002), nullptr);
    tProgram p;
    tProgramEdit edit(p);
    EXPECT_EQ(macros.Start(edit, 200002, 0).kind, tMacroRequest::Finished);
    EXPECT_FALSE(macros.Playing());
}
