// Macros as a user meets them: the definition dialog's palette and line, and a macro played
// in the main window after its command is put in, its item asked for by the picker and its
// literal typed in the grid without an event loop of its own, Esc at either ending the play.
#include "platform/sound_player.h"
#include "ui/helpers_window.h"
#include "ui/item_picker.h"
#include "ui/macro_dialog.h"
#include "ui/main_window.h"
#include "ui/program_grid.h"
#include "ui/programming_page.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace kortie;
using language::tElementCode;

namespace {

// Sends one key press, with no release, to the widget.
void Key(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

std::vector<tElementCode> Codes(const language::tProgram& p)
{
    return {p.Elements().begin(), p.Elements().end()};
}

// The play opens the picker as a visible child of the main window; returns null when no picker is
// showing.
ui::tItemPicker* OpenPicker(QWidget* window)
{
    for (auto* picker : window->findChildren<ui::tItemPicker*>())
        if (picker->isVisible())
            return picker;
    return nullptr;
}

}  // namespace

TEST(MacroDialog, TheLineStartsWithTheCommandAndHoldsTwelveIcons)
{
    // A stored macro for the cloud command with 1 as its options and one element after the
    // command.
    editor::tMacro stored{language::CmdCloud, 1, {language::ElOpenParenthesis}};
    ui::tMacroDialog dialog(language::CmdCloud, &stored, nullptr, nullptr);
    // Elements lists the line without its leading command.
    EXPECT_EQ(dialog.Elements(), std::vector<tElementCode>{language::ElOpenParenthesis});
    EXPECT_EQ(dialog.Options(), 1);
    dialog.Back();
    dialog.Back();  // the command stays
    EXPECT_TRUE(dialog.Elements().empty());
    // Each click appends palette entry i. With the command, eleven elements fill the line's twelve
    // icons, so click 11 is refused.
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(dialog.ClickPalette(i));
    EXPECT_FALSE(dialog.ClickPalette(11));
    // The palette has twelve entries, so the line matches it without its last one.
    std::vector<tElementCode> eleven = editor::MacroPalette();
    eleven.pop_back();
    EXPECT_EQ(dialog.Elements(), eleven);
}

TEST(MacroDialog, APlayAsksForAnItemAndOneUndoTakesItAllBack)
{
    ui::tMainWindow window(std::make_unique<platform::tRecordingSoundPlayer>());
    // Every question the window asks is answered No, so no dialog waits for a user.
    window.SetQuestion([](const QString&, const QString&) { return ui::tMainWindow::tAnswer::No; });
    window.show();
    ASSERT_TRUE(window.SetPage(ui::tMainWindow::ProgrammingPage));
    ui::tProgramGrid* grid = window.Programming()->Grid();
    // The cloud command's macro is opening parenthesis, ask for an item, closing parenthesis,
    // stored with 0 as its last argument.
    window.Macros().Store(language::CmdCloud,
                          {language::ElOpenParenthesis, editor::MacroAskItem, language::ElCloseParenthesis}, 0);

    ASSERT_TRUE(grid->InsertAtCursor(language::CmdCloud));
    // Putting the command in starts the play; events run so the play reaches its item step and
    // opens the picker.
    QApplication::processEvents();
    ui::tItemPicker* picker = OpenPicker(&window);
    ASSERT_NE(picker, nullptr);
    Key(picker->Grid(), Qt::Key_Return);
    QApplication::processEvents();
    const tElementCode item = picker->Result();
    ASSERT_GT(item, 0);
    EXPECT_EQ(Codes(window.Program()), (std::vector<tElementCode>{language::CmdCloud, language::ElOpenParenthesis, item,
                                                                  language::ElCloseParenthesis}));
    // The block holds what the macro added, indices 1 to 3, and leaves out the command at 0.
    EXPECT_EQ(grid->Edit()->Block(), (editor::tBlock{1, 4}));
    // One undo removes the command and all three played elements, leaving an empty program.
    EXPECT_TRUE(grid->Undo());
    EXPECT_EQ(window.Program().Count(), 0);

    // Esc in the picker ends a play that need not complete: what went in stays.
    ASSERT_TRUE(grid->InsertAtCursor(language::CmdCloud));
    QApplication::processEvents();
    picker = OpenPicker(&window);
    ASSERT_NE(picker, nullptr);
    Key(picker->Grid(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(window.Macros().Playing());
    // Only the command and the opening parenthesis, which went in before the item step, remain.
    EXPECT_EQ(Codes(window.Program()), (std::vector<tElementCode>{language::CmdCloud, language::ElOpenParenthesis}));

    // The dialog's OK stores the line in place of the old one.
    QDialog* dialog = window.DefineMacro(language::CmdCloud);
    auto* macro = static_cast<ui::tMacroDialog*>(dialog);
    // Three Backs remove the three stored elements; the command stays.
    macro->Back();
    macro->Back();
    macro->Back();
    macro->ClickPalette(10);  // a line end
    dialog->accept();
    ASSERT_NE(window.Macros().Find(language::CmdCloud), nullptr);
    EXPECT_EQ(window.Macros().Find(language::CmdCloud)->elements, std::vector<tElementCode>{language::ElLineEnd});
    window.close();
}

TEST(MacroDialog, ALiteralStepOpensTheGridsEditorAndEscTakesItsElementBack)
{
    ui::tMainWindow window(std::make_unique<platform::tRecordingSoundPlayer>());
    window.SetQuestion([](const QString&, const QString&) { return ui::tMainWindow::tAnswer::No; });
    window.show();
    ASSERT_TRUE(window.SetPage(ui::tMainWindow::ProgrammingPage));
    ui::tProgramGrid* grid = window.Programming()->Grid();
    // Here the middle step is a literal, typed in the grid's own editor.
    window.Macros().Store(language::CmdCloud,
                          {language::ElOpenParenthesis, language::ElLiteralPlaceholder, language::ElCloseParenthesis}, 0);

    ASSERT_TRUE(grid->InsertAtCursor(language::CmdCloud));
    QApplication::processEvents();
    ASSERT_NE(grid->TextEditor(), nullptr);
    grid->TextEditor()->setText(QStringLiteral("7"));
    Key(grid->TextEditor(), Qt::Key_Return);
    QApplication::processEvents();
    const language::tProgram& p = window.Program();
    ASSERT_EQ(p.Count(), 4);
    // Typed 7 is stored as 07: the program keeps one character in front of the typed text, as with
    // the helper name below.
    EXPECT_EQ(p.Texts().TextOf(language::TextKeyOf(p.ElementAt(2))), QByteArray("07"));
    EXPECT_EQ(p.ElementAt(3), language::ElCloseParenthesis);
    // As before, the block covers the three played elements, 1 to 3.
    EXPECT_EQ(grid->Edit()->Block(), (editor::tBlock{1, 4}));

    // Esc: the literal goes, and without "always complete" so does the rest of the play.
    grid->SetCursor(p.Count());
    ASSERT_TRUE(grid->InsertAtCursor(language::CmdCloud));
    QApplication::processEvents();
    ASSERT_NE(grid->TextEditor(), nullptr);
    Key(grid->TextEditor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(window.Macros().Playing());
    // Six elements: the earlier four, then the command and the opening parenthesis. The literal
    // was taken back and the closing parenthesis never went in.
    EXPECT_EQ(p.Count(), 6);
    EXPECT_EQ(p.ElementAt(5), language::ElOpenParenthesis);
    window.close();
}

TEST(MacroDialog, ANewHelperFromTheHelpersWindowPlaysTheMacroOfHelperDefinitions)
{
    ui::tMainWindow window(std::make_unique<platform::tRecordingSoundPlayer>());
    window.SetQuestion([](const QString&, const QString&) { return ui::tMainWindow::tAnswer::No; });
    window.show();
    ASSERT_TRUE(window.SetPage(ui::tMainWindow::ProgrammingPage));
    ui::tProgramGrid* grid = window.Programming()->Grid();
    // A first element makes the definition land at index 1, after it.
    ASSERT_TRUE(grid->InsertAtCursor(language::CmdStep));
    // The macro of helper definitions is a literal for the name, then a line end.
    window.Macros().Store(language::ElHelperDefinition, {language::ElLiteralPlaceholder, language::ElLineEnd}, 0);
    ui::tHelpersWindow* helpers = window.OpenHelpersWindow(-1);
    ASSERT_NE(helpers, nullptr);
    helpers->NewHelperClicked();
    QApplication::processEvents();
    // The definition went in at the end, and the macro asks for its name in place.
    ASSERT_NE(grid->TextEditor(), nullptr);
    grid->TextEditor()->setText(QStringLiteral("Kwadrat"));
    Key(grid->TextEditor(), Qt::Key_Return);
    QApplication::processEvents();
    const language::tProgram& p = window.Program();
    // Step, the definition, its name literal and the line end.
    ASSERT_EQ(p.Count(), 4);
    EXPECT_EQ(p.ElementAt(1), language::ElHelperDefinition);
    // The name is stored with a quote in front of the typed text.
    EXPECT_EQ(p.Texts().TextOf(language::TextKeyOf(p.ElementAt(2))), QByteArray("\"Kwadrat"));
    EXPECT_EQ(p.ElementAt(3), language::ElLineEnd);
    window.close();
}
