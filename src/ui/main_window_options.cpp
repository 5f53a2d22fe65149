// The main window's options menu of the programming page (the fonts a program may use, the
// table of characters, sorting the constants and variables, the environment's options) and
// the tutorial of the help menu.
#include "ui/main_window.h"

#include "base/paths.h"
#include "base/text.h"
#include "editor/symbol_sort.h"
#include "ui/char_table.h"
#include "ui/fonts_menu.h"
#include "ui/program_grid.h"
#include "ui/programming_page.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <algorithm>

namespace kortie::ui {

// Builds the options menu in this order: the fonts submenu, the character table, the sort submenu
// with its two orders, a separator, and the environment dialog.
QMenu* tMainWindow::OptionsMenu()
{
    auto* menu = new QMenu(Text(TextOptionsMenu), this);
    // The fonts menu is given `mOptions`, and its `Changed` signal leads to a save.
    mFontsMenu = new tFontsMenu(mOptions, this);
    // A font chosen is kept at once, like every other option.
    connect(mFontsMenu, &tFontsMenu::Changed, this, [this] {
        // `mSaveSettings` is tested before the call, so a window that never set it just skips
        // saving.
        if (mSaveSettings)
            mSaveSettings();
    });
    menu->addMenu(mFontsMenu);
    // `CharTable()` creates the table on first use. `raise()` brings a table that is already open
    // to the front.
    menu->addAction(Action(TextCharTableMenu, TextCharTableHint, {}, {}, [this] {
        CharTable()->show();
        CharTable()->raise();
    }));
    mSortMenu = new QMenu(Text(TextSortMenu), this);
    // Only the second '|'-separated field of the hint becomes the submenu's status tip: for
    // "a|b|c" it is "b".
    mSortMenu->menuAction()->setStatusTip(Text(TextSortHint).section(QLatin1Char('|'), 1));
    // The action passes 0 for names; `SortSymbols` maps 1 to tags and any other value to names.
    mSortMenu->addAction(Action(TextSortByNames, TextSortHint, {}, {}, [this] { SortSymbols(0); }));
    mSortMenu->addAction(Action(TextSortByTags, TextSortHint, {}, {}, [this] { SortSymbols(1); }));
    menu->addMenu(mSortMenu);
    menu->addSeparator();
    menu->addAction(Action(TextEnvironment, 0, {}, {}, [this] { EditOptions(); }));
    return menu;
}

// The table is created once, with the window as parent, and the same one is returned afterwards.
tCharTable* tMainWindow::CharTable()
{
    if (!mCharTable) {
        mCharTable = new tCharTable(this);
        connect(mCharTable, &tCharTable::CharacterChosen, this, &tMainWindow::PutCharacter);
        // First shown beside the window's right edge, where it hides little of the grid.
        const QRect frame = frameGeometry();
        // The table's right edge is aligned with the frame's right edge, 80 pixels below the
        // frame's top; y is never adjusted to the screen.
        QPoint at(frame.right() - mCharTable->width(), frame.top() + 80);
        // x is clamped so the table stays inside the available area of the window's screen.
        if (const QScreen* screen = this->screen())
            at.setX(std::clamp(at.x(), screen->availableGeometry().left(),
                               screen->availableGeometry().right() - mCharTable->width()));
        mCharTable->move(at);
    }
    return mCharTable;
}

// On the programming page, when the grid returns a line editor, the character is inserted at its
// cursor. Otherwise the character goes to the clipboard and a status message is shown.
void tMainWindow::PutCharacter(QChar character)
{
    if (QLineEdit* typing = mPage == ProgrammingPage ? mProgramming->Grid()->TextEditor() : nullptr) {
        typing->insert(QString(character));
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString(character));
    ShowStatus(Text(TextCharTableCopied).arg(QString(character)));
}

void tMainWindow::SortSymbols(int order)
{
    tProgramGrid* grid = mProgramming->Grid();
    // Nothing is sorted below level 1, without an edit, while the grid is carrying something, or
    // while a program runs.
    if (mLevel < 1 || !grid->Edit() || grid->IsCarrying() || ProgramRunning())
        return;
    const editor::tSymbolSortResult result =
        editor::SortSymbols(*grid->Edit(), order == 1 ? editor::tSymbolOrder::Tags : editor::tSymbolOrder::Names);
    // An empty renumbering list means nothing moved, so the grid is not told of any change.
    if (result.renumbered.empty()) {
        ShowStatus(Text(TextSortNothing));
        return;
    }
    // The grid learns its symbols changed outside it, then the edit actions are brought up to
    // date.
    grid->ChangedElsewhere();
    UpdateEditActions();
}

// `choose`, when given, supplies the file instead of the open dialog. The result is true only if a
// program is running at the end.
bool tMainWindow::RunTutorial(std::function<QString()> choose)
{
    if (ProgramRunning())
        return false;
    const QString path = mOptions.TutorialPath(shell::DataFolder());
    // An empty result means no file matched the tutorial path, compared case-insensitively.
    QString found = FindPathCaseInsensitive(path);
    if (found.isEmpty()) {
        if (Ask(Text(TextTutorialMissing).arg(QDir::toNativeSeparators(path)), QString(), tButtons::YesNo,
                Text(TextTutorialTitle)) != tAnswer::Yes)
            return false;
        const QString filter = Text(TextProgramOpenFilter);
        // Rebuilds the filter as "label (patterns)": the label is the first '|' field up to '(',
        // trimmed, and the patterns are the second field.
        const QString projects = QStringLiteral("%1 (%2)").arg(filter.section(u'|', 0, 0).section(u'(', 0, 0).trimmed(),
                                                                filter.section(u'|', 1, 1));
        found = choose ? choose()
                       : QFileDialog::getOpenFileName(this, Text(TextTutorialTitle), QFileInfo(path).absolutePath(), projects);
        if (found.isEmpty())
            return false;
        // The tutorial found is the tutorial from now on.
        mOptions.tutorial = QFileInfo(found).absoluteFilePath();
    }
    // If opening fails, the page and the running state are left as they were.
    if (!OpenProgramFile(found))
        return false;
    SetPage(ProgrammingPage);
    StartProgram();
    // Gives the running state after `StartProgram` rather than a fixed true.
    return ProgramRunning();
}

}  // namespace kortie::ui
