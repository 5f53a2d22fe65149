// The programming page's options menu and the tutorial: the fonts menu edits the twenty
// slots, the table of characters puts a character into the text being typed or onto the
// clipboard, sorting is one undoable change offered at the advanced level, and the
// tutorial runs from its path or asks where it is.
#include "base/text.h"
#include "formats/program_file.h"
#include "language/program_text.h"
#include "platform/sound_player.h"
#include "shell/app_settings.h"
#include "ui/char_table.h"
#include "ui/fonts_menu.h"
#include "ui/main_window.h"
#include "ui/program_grid.h"
#include "ui/programming_page.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using ui::tMainWindow;

namespace {

QStringList Captions(const QMenu& menu)
{
    QStringList captions;
    for (QAction* action : menu.actions())
        captions << action->text();
    return captions;
}

TEST(FontsMenu, ListsTheSlotsAddsIntoTheLowestFreeOneAndRemoves)
{
    editor::tOptions options;
    ui::tFontsMenu menu(options, nullptr);
    std::optional<QString> answer;
    QStringList asked;
    menu.SetFontChooser([&](const QString& face) {
        asked << face;
        return answer;
    });
    int changes = 0;
    QObject::connect(&menu, &ui::tFontsMenu::Changed, [&] { ++changes; });
    const QString remove = Text(TextDeleteFontMenu), add = Text(TextNewFontMenu);
    EXPECT_EQ(Captions(menu), (QStringList{remove, QStringLiteral("&1. Arial"), QStringLiteral("&2. Times New Roman"),
                                           QStringLiteral("&3. Courier"), add}));
    EXPECT_FALSE(menu.RemoveMenu()->isEnabled());

    // Cancelled dialogs change nothing.
    EXPECT_FALSE(menu.AddFont());
    EXPECT_FALSE(menu.ChooseFont(2));
    EXPECT_EQ(asked, (QStringList{QString(), QStringLiteral("Times New Roman")}));
    EXPECT_EQ(changes, 0);

    answer = QStringLiteral("DejaVu Sans");
    EXPECT_TRUE(menu.AddFont());
    answer = QStringLiteral("DejaVu Serif");
    EXPECT_TRUE(menu.AddFont());
    answer = QStringLiteral("Liberation Mono");
    EXPECT_TRUE(menu.ChooseFont(2));
    EXPECT_EQ(options.fonts[3], QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(options.fonts[4], QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(options.FontName(2), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(menu.RemoveMenu()->isEnabled());
    EXPECT_EQ(Captions(*menu.RemoveMenu()), (QStringList{QStringLiteral("&4. DejaVu Sans"), QStringLiteral("&5. DejaVu Serif")}));

    // Removing slot 4 frees it for the next new font; slots 1..3 cannot be removed.
    menu.RemoveMenu()->actions()[0]->trigger();
    menu.RemoveFont(2);
    EXPECT_TRUE(options.fonts[3].isEmpty());
    EXPECT_EQ(options.FontName(2), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(menu.FreeSlot(), 4);
    EXPECT_EQ(changes, 4);

    // With every slot taken there is nothing new to add.
    for (int slot = 4; slot <= editor::tOptions::FontCount; ++slot)
        options.fonts[size_t(slot - 1)] = QStringLiteral("F%1").arg(slot);
    menu.Rebuild();
    EXPECT_FALSE(Captions(menu).contains(add));
    EXPECT_EQ(Captions(menu).size(), 1 + editor::tOptions::FontCount);
    EXPECT_FALSE(menu.AddFont());
}

TEST(CharTable, HoldsTheCodePagesCharacters)
{
    EXPECT_EQ(ui::tCharTable::CharacterOf('A'), QChar(u'A'));
    EXPECT_EQ(ui::tCharTable::CharacterOf(0xB9), QChar(u'ą'));
    EXPECT_EQ(ui::tCharTable::CharacterOf(0x8C), QChar(u'Ś'));
    EXPECT_EQ(ui::tCharTable::CharacterOf(0x80), QChar(u'€'));
    EXPECT_TRUE(ui::tCharTable::CharacterOf(0x81).isNull());  // undefined in the code page
    EXPECT_TRUE(ui::tCharTable::CharacterOf(31).isNull());
    ui::tCharTable table(nullptr);
    EXPECT_EQ(table.CodeAt(table.CellRect(0xB9).center()), 0xB9);
    EXPECT_EQ(table.CodeAt(QPoint(-5, 3)), -1);
}

void Click(QWidget* w, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

struct tWindow {
    tWindow() : window(std::make_unique<platform::tRecordingSoundPlayer>())
    {
        window.SetQuestion([this](const QString& first, const QString&) {
            questions << first;
            return answer;
        });
    }
    tMainWindow window;
    tMainWindow::tAnswer answer = tMainWindow::tAnswer::No;
    QStringList questions;
};

// A click in the table goes into the literal being typed, which stays open; with nothing
// being typed the character goes to the clipboard.
TEST(CharTable, AClickTypesIntoTheOpenTextOrCopies)
{
    tWindow w;
    w.window.Program() = language::AssembleProgram(QStringLiteral("kortie-program 1\n\"ab\""));
    ASSERT_TRUE(w.window.SetPage(tMainWindow::ProgrammingPage));
    w.window.show();
    ui::tProgramGrid* grid = w.window.Programming()->Grid();
    grid->Reload();
    ui::tCharTable* table = w.window.CharTable();
    table->show();

    ASSERT_TRUE(grid->EditText(0));
    grid->TextEditor()->end(false);
    Click(table, table->CellRect(0xB9).center());
    ASSERT_NE(grid->TextEditor(), nullptr);
    EXPECT_TRUE(grid->TextEditor()->text().endsWith(QStringLiteral("abą"))) << grid->TextEditor()->text().toStdString();

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->TextEditor(), &esc);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->TextEditor(), nullptr);
    QGuiApplication::clipboard()->clear();
    Click(table, table->CellRect(0x8C).center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ś"));
    // An undefined byte gives nothing.
    Click(table, table->CellRect(0x81).center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ś"));
}

// Sorting is offered at the advanced level only; it renumbers the symbols and their
// occurrences, and one undo from the Edit menu puts everything back.
TEST(OptionsMenu, SortingIsAdvancedAndOneUndoTakesItBack)
{
    tWindow w;
    const QString source = QStringLiteral("kortie-program 1\ndrawer.int#40 assign 1 nl drawer.int#41 assign drawer.int#40\n"
                                          "[symbols]\ndrawer.int#40 \"zebra\"\ndrawer.int#41 \"antylopa\"\n");
    w.window.Program() = language::AssembleProgram(source);
    const QString before = language::DisassembleProgram(w.window.Program());
    ASSERT_TRUE(w.window.SetPage(tMainWindow::ProgrammingPage));
    w.window.Programming()->Grid()->Reload();
    QMenu* sort = nullptr;
    QAction* undo = nullptr;
    for (QMenu* menu : w.window.findChildren<QMenu*>())
        if (menu->title() == Text(TextSortMenu))
            sort = menu;
    for (QAction* action : w.window.findChildren<QAction*>())
        if (action->text() == Text(TextUndo))
            undo = action;
    ASSERT_TRUE(sort && undo);
    w.window.SetLevel(0);
    EXPECT_FALSE(sort->isEnabled());
    w.window.SortSymbols(0);
    EXPECT_EQ(language::DisassembleProgram(w.window.Program()), before);

    w.window.SetLevel(1);
    EXPECT_TRUE(sort->isEnabled());
    sort->actions()[0]->trigger();  // by names
    const QString sorted = language::DisassembleProgram(w.window.Program());
    EXPECT_NE(sorted, before);
    EXPECT_TRUE(w.window.ProgramModified());
    // "antylopa" now comes before "zebra", and the second statement still reads the zebra.
    const language::tSymbolTable& symbols = w.window.Program().Symbols();
    const world::tElementCode first = language::CodeBits(w.window.Program().ElementAt(0));
    EXPECT_EQ(symbols.SymbolName(first), QByteArray("zebra"));
    EXPECT_EQ(language::CodeBits(w.window.Program().ElementAt(6)), first);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(language::DisassembleProgram(w.window.Program()), before);
}

// The tutorial runs from the path in the settings; a missing one is asked about, and the
// file the user then picks runs and becomes the tutorial.
TEST(OptionsMenu, TheTutorialRunsOrIsLookedFor)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("NAUKA.BPR"));
    language::tProgram steps = language::AssembleProgram(QStringLiteral("kortie-program 1\nstep"));
    ASSERT_TRUE(formats::SaveProgram(steps, program).ok);
    tWindow w;
    shell::tAppSettings settings;
    settings.options.tutorial = dir.filePath(QStringLiteral("TUTOR/TUTOR.BPR"));
    w.window.ApplySettings(settings);
    int chosen = 0;
    auto choose = [&] {
        ++chosen;
        return program;
    };
    w.answer = tMainWindow::tAnswer::No;
    EXPECT_FALSE(w.window.RunTutorial(choose));
    ASSERT_EQ(w.questions.size(), 1);
    EXPECT_EQ(w.questions[0], Text(TextTutorialMissing).arg(QDir::toNativeSeparators(settings.options.tutorial)));
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(w.window.ProgramRunning());

    w.answer = tMainWindow::tAnswer::Yes;
    EXPECT_TRUE(w.window.RunTutorial(choose));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(w.window.Page(), tMainWindow::ProgrammingPage);
    EXPECT_EQ(QFileInfo(w.window.ProgramPath()).fileName().toUpper(), QStringLiteral("NAUKA.BPR"));
    QElapsedTimer t;
    t.start();
    while (w.window.ProgramRunning() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w.window.ProgramRunning());
    // Found once, it is the tutorial from then on: no more questions.
    shell::tAppSettings stored;
    w.window.StoreSettings(stored);
    EXPECT_EQ(stored.options.tutorial, QFileInfo(program).absoluteFilePath());
    EXPECT_TRUE(w.window.RunTutorial(choose));
    EXPECT_EQ(w.questions.size(), 2) << w.questions.join(u'|').toStdString();
    EXPECT_EQ(chosen, 1);
    while (w.window.ProgramRunning() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace
