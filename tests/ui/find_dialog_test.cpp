// The find dialog as a user drives it: elements put down on its rows, a search that shows
// the occurrence as the grid's block, replace all with its count and one undo, and the
// questions at the end of the program answered, refused with Esc, or left by closing.
#include "formats/program_file.h"
#include "ui/element_text_editor.h"
#include "ui/find_dialog.h"
#include "ui/program_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kortie;
using language::tElementCode;

namespace {

// Three distinct command codes; the tests only need them to differ from each other and from the
// line end.
constexpr tElementCode Step = 200001, Left = 200002, Right = 200003;
// A line end takes an index of its own in the block indices below: in the replace test it sits at
// 2, which puts the second Step, Left at {4, 6}.
constexpr tElementCode E = language::ElLineEnd;

// Members are built in declaration order, so program exists before edit wraps it, and destroyed in
// reverse, so window deletes its child grid and dialog before edit and program go.
struct tFixture {
    language::tProgram program;
    editor::tProgramEdit edit{program};
    QWidget window;
    ui::tProgramGrid* grid;
    ui::tFindDialog* dialog;

    // Builds a 600 by 400 grid showing the program through edit, ties the find dialog to that
    // grid, and opens it on the shown window.
    explicit tFixture(std::vector<tElementCode> codes)
    {
        program.SetElements(std::move(codes));
        window.resize(600, 400);
        grid = new ui::tProgramGrid(&window);
        grid->resize(600, 400);
        grid->SetProgram(&edit);
        dialog = new ui::tFindDialog(grid, nullptr, &window);
        window.show();
        dialog->Open();
    }
    // Copies the elements into a vector so tests can compare them with a brace list.
    std::vector<tElementCode> Codes() const { return {program.Elements().begin(), program.Elements().end()}; }
};

// Sends one key press, without a release, straight to the widget and returns once it is handled.
void Key(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

}  // namespace

TEST(FindDialog, ACallOfAHelperGoesOnARowWithTheHelpersHeader)
{
    constexpr tElementCode Def = language::ElHelperDefinition, Call = language::ElHelperCall;
    // Row 0 holds Step; row 1 starts with the helper's header, Def 1002.
    tFixture f({Step, E, Def, 1002, Left, E});
    f.grid->TakeCall({Call, 1002});
    // Dropping the call choice on the find row takes the call the grid carries, giving the two
    // codes Call and 1002.
    f.dialog->DropInto(0, 0, language::ElCallChoice);
    EXPECT_EQ(f.dialog->State().Find().Codes(), (std::vector<tElementCode>{Call, 1002}));
    Key(f.grid, Qt::Key_Escape);
}

TEST(FindDialog, FindsThenReplacesAllWithOneUndo)
{
    tFixture f({Step, Left, E, Right, Step, Left, E, Step});
    const QByteArray before = formats::EncodeProgram(f.program);
    f.dialog->DropInto(0, 0, Step);
    // Position 5 is past the row's single element, so Left lands at index 1.
    f.dialog->DropInto(0, 5, Left);  // beyond the last icon: appended
    f.dialog->DropInto(1, 0, Right);
    ASSERT_EQ(f.dialog->State().Find().Codes(), (std::vector<tElementCode>{Step, Left}));

    // Each click finds the next occurrence and shows it as the edit's block, half open: {0, 2}
    // covers indices 0 and 1.
    f.dialog->YesBtnClick();
    EXPECT_EQ(f.edit.Block(), (editor::tBlock{0, 2}));
    f.dialog->YesBtnClick();
    EXPECT_EQ(f.edit.Block(), (editor::tBlock{4, 6}));

    // Both occurrences are replaced, including the one at 0 that lies before the current block {4,
    // 6}: Step, Left at 0 and at 4 each become Right.
    f.dialog->AllBtnClick();
    ASSERT_NE(f.dialog->PendingMessage(), nullptr);
    EXPECT_EQ(f.dialog->PendingMessage()->text(), QStringLiteral("Liczba zamienionych wystąpień: 2"));
    f.dialog->PendingMessage()->done(QMessageBox::Ok);
    EXPECT_EQ(f.Codes(), (std::vector<tElementCode>{Right, E, Right, Right, E, Step}));
    EXPECT_TRUE(f.edit.Modified());
    // One undo restores the whole replace, checked byte for byte through the encoded program.
    EXPECT_TRUE(f.grid->Undo());
    EXPECT_EQ(formats::EncodeProgram(f.program), before);
}

TEST(FindDialog, EndOfProgramAsksAndEveryAnswerLeavesTheProgramAsItWas)
{
    tFixture f({Step, Left, Step});
    f.dialog->DropInto(0, 0, Step);
    f.dialog->YesBtnClick();
    f.dialog->YesBtnClick();
    EXPECT_EQ(f.edit.Block(), (editor::tBlock{2, 3}));

    // Yes: from the beginning again.
    f.dialog->YesBtnClick();
    ASSERT_NE(f.dialog->PendingMessage(), nullptr);
    EXPECT_TRUE(f.dialog->PendingMessage()->text().contains(QStringLiteral("Kontynuować od początku?")));
    f.dialog->PendingMessage()->done(QMessageBox::Yes);
    EXPECT_EQ(f.edit.Block(), (editor::tBlock{0, 1}));

    // Esc: nothing more happens.
    f.dialog->YesBtnClick();
    f.dialog->YesBtnClick();
    ASSERT_NE(f.dialog->PendingMessage(), nullptr);
    Key(f.dialog->PendingMessage(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(f.dialog->PendingMessage(), nullptr);
    EXPECT_EQ(f.edit.Block(), (editor::tBlock{2, 3}));

    // Closing the dialog while it asks answers no.
    f.dialog->YesBtnClick();
    ASSERT_NE(f.dialog->PendingMessage(), nullptr);
    f.dialog->close();
    QApplication::processEvents();
    EXPECT_EQ(f.dialog->PendingMessage(), nullptr);
    EXPECT_EQ(f.Codes(), (std::vector<tElementCode>{Step, Left, Step}));
}

TEST(FindDialog, ANewCommentInARowIsTypedThereAndEscTakesItBack)
{
    tFixture f({Step});
    f.dialog->DropInto(0, 0, language::ElTextCommentElement);
    ASSERT_NE(f.dialog->TextEditor(), nullptr);
    f.dialog->TextEditor()->findChild<QLineEdit*>()->setText(QStringLiteral("żółw"));
    Key(f.dialog->TextEditor()->findChild<QLineEdit*>(), Qt::Key_Return);
    ASSERT_EQ(f.dialog->State().Find().Count(), 1);
    EXPECT_EQ(f.dialog->State().Find().TextAt(0), QByteArray("\xBF\xF3\xB3w"));
    EXPECT_EQ(f.program.Texts().Count(), 0);  // the program's texts are untouched

    // A literal dropped after the comment and cancelled with Esc adds nothing, so the row keeps
    // one element.
    f.dialog->DropInto(0, 1, language::ElLiteralPlaceholder);
    ASSERT_NE(f.dialog->TextEditor(), nullptr);
    Key(f.dialog->TextEditor()->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_EQ(f.dialog->State().Find().Count(), 1);

    // The command panel's pair puts its opening half in and hands the closing one to the grid.
    f.dialog->DropInto(1, 0, language::ElParenthesesPair);
    EXPECT_EQ(f.dialog->State().Replacement().Codes(), std::vector<tElementCode>{language::ElOpenParenthesis});
    EXPECT_TRUE(f.grid->IsCarrying());
}
