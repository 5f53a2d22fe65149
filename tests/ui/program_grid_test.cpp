// The program grid as a user drives it: panel clicks and drops build the program, the
// mouse moves and copies elements, keys select, delete, undo and use the clipboard; the
// saved bytes are what the user would get.
#include "base/cp1250.h"
#include "editor/undo.h"
#include "formats/program_file.h"
#include "ui/command_panel.h"
#include "language/element_catalogue.h"
#include "language/program_text.h"
#include "ui/format_dialog.h"
#include "ui/program_grid.h"
#include "world/element_pictures.h"
#include "world/system_palette.h"
#include "support/test_files.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QMouseEvent>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace kortie;
using language::tElementCode;

namespace {

constexpr tElementCode Step = 200001;
constexpr tElementCode TurnLeft = 200002;
constexpr tElementCode TurnRight = 200003;

QByteArray BytesOf(const std::vector<tElementCode>& codes)
{
    language::tProgram program;
    EXPECT_TRUE(program.SetElements(codes));
    return formats::EncodeProgram(program);
}

std::vector<tElementCode> Elements(const language::tProgram& program)
{
    return {program.Elements().begin(), program.Elements().end()};
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(w, &release);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint pos)
{
    Mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Press on `from`, move past the drag threshold, release on `to`.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    Mouse(w, QEvent::MouseMove, from + QPoint(6, 0), Qt::NoButton, Qt::LeftButton, modifiers);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

// A new element dropped from outside the grid, as the command panel's drag delivers it.
bool Deliver(ui::tProgramGrid& grid, const QMimeData& data, QPoint pos)
{
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &move);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &drop);
    return drop.isAccepted();
}
bool DropNew(ui::tProgramGrid& grid, tElementCode code, QPoint pos)
{
    QMimeData data;
    data.setData(ui::NewElementMimeType, QByteArray::number(code));
    return Deliver(grid, data, pos);
}

// The right half of an element's cell: a drop there goes after it.
QPoint RightHalf(const ui::tProgramGrid& grid, int index)
{
    const QRect r = grid.CellRect(index);
    return QPoint(r.left() + 25, r.center().y());
}
QPoint LeftHalf(const ui::tProgramGrid& grid, int index)
{
    const QRect r = grid.CellRect(index);
    return QPoint(r.left() + 5, r.center().y());
}

struct tGridFixture : ::testing::Test {
    language::tProgram program;
    editor::tProgramEdit edit{program};
    world::tBankTable banks{world::tBankTable::EditingLastBank};
    ui::tProgramGrid grid;
    int modified = 0;

    void SetUp() override
    {
        grid.resize(640, 300);
        grid.SetProgram(&edit, &banks);
        grid.show();
        QObject::connect(&grid, &ui::tProgramGrid::Modified, [this] { ++modified; });
    }
};

using ProgramGrid = tGridFixture;

TEST_F(ProgramGrid, APanelClickCarriesTheCommandUntilAClickOnTheGridPutsItDown)
{
    ui::tCommandPanel panel;
    panel.show();
    QObject::connect(&panel, &ui::tCommandPanel::ElementClicked, &grid, &ui::tProgramGrid::TakeNewElement);
    const auto clickCode = [&](tElementCode code) {
        for (int row = 0; row < panel.Rows(); ++row)
            for (int column = 0; column < ui::tCommandPanel::Columns; ++column)
                if (ui::tCommandPanel::CodeAt(row, column) == code)
                    return Click(&panel, panel.CellRect(row, column).center());
        FAIL() << "code not on the panel " << code;
    };
    QWidget* vp = grid.viewport();
    clickCode(Step);
    EXPECT_TRUE(grid.IsCarrying());
    ASSERT_NE(grid.HeldWindow(), nullptr);
    EXPECT_TRUE(grid.HeldWindow()->isVisible());
    EXPECT_EQ(program.Count(), 0);
    Click(vp, QPoint(5, 5));
    for (tElementCode code : {Step, Step, TurnLeft, Step}) {
        clickCode(code);
        Click(vp, RightHalf(grid, program.Count() - 1));
    }
    const std::vector<tElementCode> expected = {Step, Step, Step, TurnLeft, Step};
    EXPECT_EQ(Elements(program), expected);
    EXPECT_EQ(formats::EncodeProgram(program), BytesOf(expected));
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_FALSE(grid.HeldWindow()->isVisible());
    EXPECT_EQ(modified, 5);
    EXPECT_TRUE(edit.Modified());

    // From the keyboard, Enter puts the carried command in at the cursor.
    Key(&grid, Qt::Key_Home);
    Key(&grid, Qt::Key_Right);
    clickCode(TurnRight);
    Key(&grid, Qt::Key_Return);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, TurnRight, Step, Step, TurnLeft, Step}));

    // Esc, or a click outside the grid, gives the carried command up.
    clickCode(TurnLeft);
    Key(&grid, Qt::Key_Escape);
    EXPECT_FALSE(grid.IsCarrying());
    QWidget elsewhere;
    elsewhere.resize(50, 50);
    elsewhere.show();
    clickCode(TurnLeft);
    Click(&elsewhere, QPoint(10, 10));
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_EQ(program.Count(), 6);
}

TEST_F(ProgramGrid, DropsBuildTheLineAndUndoThenDropAgainGivesTheSameBytes)
{
    ASSERT_TRUE(DropNew(grid, Step, QPoint(5, 5)));
    for (tElementCode code : {Step, Step, TurnLeft})
        ASSERT_TRUE(DropNew(grid, code, RightHalf(grid, program.Count() - 1)));
    // A drop into the left half of a cell goes in front of it.
    ASSERT_TRUE(DropNew(grid, Step, RightHalf(grid, program.Count() - 1)));
    const std::vector<tElementCode> expected = {Step, Step, Step, TurnLeft, Step};
    ASSERT_EQ(Elements(program), expected);
    const QByteArray bytes = formats::EncodeProgram(program);
    EXPECT_EQ(bytes, BytesOf(expected));

    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, Step, Step, TurnLeft}));
    ASSERT_TRUE(DropNew(grid, Step, RightHalf(grid, program.Count() - 1)));
    EXPECT_EQ(formats::EncodeProgram(program), bytes);

    ASSERT_TRUE(DropNew(grid, TurnRight, LeftHalf(grid, 0)));
    EXPECT_EQ(program.ElementAt(0), TurnRight);
    EXPECT_EQ(program.Count(), 6);
}

TEST_F(ProgramGrid, DropPastTheEndOfALineStartsANewLine)
{
    ASSERT_TRUE(DropNew(grid, Step, QPoint(5, 5)));
    ASSERT_TRUE(DropNew(grid, TurnLeft, QPoint(400, 5)));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, language::ElLineEnd, TurnLeft}));
    EXPECT_EQ(grid.Layout().LineCount(), 2);
    // Nonsense on the drag is refused and changes nothing.
    QMimeData junk;
    junk.setData(ui::NewElementMimeType, "not a code");
    EXPECT_FALSE(Deliver(grid, junk, QPoint(5, 5)));
    EXPECT_EQ(program.Count(), 3);
}

TEST_F(ProgramGrid, SelectAllCopyNewProgramPasteGivesTheSameBytes)
{
    for (tElementCode code : std::vector<tElementCode>{Step, Step, TurnLeft, 200124, language::ElLineEnd, TurnRight})
        ASSERT_TRUE(grid.InsertAtCursor(code));
    // The comment got a text of its own; give it words.
    const tElementCode comment = program.ElementAt(3);
    ASSERT_TRUE(language::IsTextComment(comment));
    program.Texts().FindText(language::TextKeyOf(comment)).text = ToCp1250(u"Kortie idzie do domu");
    const QByteArray bytes = formats::EncodeProgram(program);

    Key(&grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.Block(), (editor::tBlock{0, program.Count()}));
    Key(&grid, Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);

    language::tProgram fresh;
    editor::tProgramEdit freshEdit(fresh);
    grid.SetProgram(&freshEdit, &banks);
    Key(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(formats::EncodeProgram(fresh), bytes);
    // The pasted elements are selected, so a second paste replaces them (the comment gets
    // a new text key of its own, with the same words).
    Key(&grid, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(fresh.Count(), program.Count());
    EXPECT_EQ(fresh.Texts().TextOf(language::TextKeyOf(fresh.ElementAt(3))), ToCp1250(u"Kortie idzie do domu"));
    grid.SetProgram(&edit, &banks);
}

TEST_F(ProgramGrid, ShiftArrowsSelectAndDeleteRemovesTheSelectionUndoBringsItBack)
{
    for (tElementCode code : {Step, TurnLeft, TurnRight, Step})
        grid.InsertAtCursor(code);
    Key(&grid, Qt::Key_Home);
    Key(&grid, Qt::Key_Right);
    Key(&grid, Qt::Key_Right, Qt::ShiftModifier);
    Key(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit.Block(), (editor::tBlock{1, 3}));
    grid.grab().save(test::OutputPath(QStringLiteral("grid_selection.png")));

    Key(&grid, Qt::Key_Delete);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, Step}));
    EXPECT_TRUE(edit.Block().IsEmpty());
    EXPECT_EQ(grid.Cursor(), 1);

    // Without a block, Delete takes the element after the cursor, Backspace the one before.
    Key(&grid, Qt::Key_Delete);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step}));
    Key(&grid, Qt::Key_Backspace);
    EXPECT_EQ(program.Count(), 0);
    Key(&grid, Qt::Key_Backspace);  // nothing left: nothing happens
    EXPECT_EQ(program.Count(), 0);

    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step}));
}

TEST_F(ProgramGrid, MouseDragMovesCtrlCopiesEscCancelsOutsideDeletes)
{
    for (tElementCode code : {Step, TurnLeft, TurnRight})
        grid.InsertAtCursor(code);
    QWidget* vp = grid.viewport();

    Drag(vp, grid.CellRect(0).center(), RightHalf(grid, 2));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{TurnLeft, TurnRight, Step}));

    Drag(vp, grid.CellRect(0).center(), RightHalf(grid, 2), Qt::ControlModifier);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{TurnLeft, TurnRight, Step, TurnLeft}));

    // Esc while dragging: the release afterwards puts nothing down.
    Mouse(vp, QEvent::MouseButtonPress, grid.CellRect(0).center(), Qt::LeftButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseMove, RightHalf(grid, 3), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(grid.IsCarrying());
    Key(&grid, Qt::Key_Escape);
    EXPECT_FALSE(grid.IsCarrying());
    Mouse(vp, QEvent::MouseButtonRelease, RightHalf(grid, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{TurnLeft, TurnRight, Step, TurnLeft}));

    // A click picks the element up without a drag; the next click puts it down (with Ctrl,
    // or when Ctrl is pressed while carrying, a copy). Clicking it again (a double-click)
    // puts it back where it was.
    Click(vp, grid.CellRect(0).center());
    EXPECT_TRUE(grid.IsCarrying());
    EXPECT_EQ(grid.Cursor(), 0);
    Mouse(vp, QEvent::MouseMove, RightHalf(grid, 2), Qt::NoButton, Qt::NoButton);
    Click(vp, RightHalf(grid, 2));
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{TurnRight, Step, TurnLeft, TurnLeft}));
    Click(vp, grid.CellRect(0).center());
    Key(&grid, Qt::Key_Control);
    Click(vp, RightHalf(grid, 3));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{TurnRight, Step, TurnLeft, TurnLeft, TurnRight}));
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    const std::vector<tElementCode> before = {TurnRight, Step, TurnLeft, TurnLeft};
    EXPECT_EQ(Elements(program), before);
    // Put down with the right button, it is a copy, and that click opens no menu.
    Click(vp, grid.CellRect(1).center());
    Mouse(vp, QEvent::MouseButtonPress, RightHalf(grid, 3), Qt::RightButton, Qt::RightButton);
    Mouse(vp, QEvent::MouseButtonRelease, RightHalf(grid, 3), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{TurnRight, Step, TurnLeft, TurnLeft, Step}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Elements(program), before);
    Click(vp, grid.CellRect(2).center());
    Key(&grid, Qt::Key_Escape);
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_EQ(Elements(program), before);
    // A click in another window (a dialog, the help) puts it back too, and is that window's.
    QWidget dialog;
    dialog.resize(60, 40);
    dialog.show();
    Click(vp, grid.CellRect(2).center());
    Click(&dialog, QPoint(10, 10));
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_EQ(Elements(program), before);

    // Dragged out of the grid, a moved element is gone; undo brings it back.
    Drag(vp, grid.CellRect(1).center(), QPoint(vp->width() + 30, 10));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{TurnRight, TurnLeft, TurnLeft}));
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Elements(program), before);
}

TEST_F(ProgramGrid, DraggingTheSelectedBlockMovesItWhole)
{
    for (tElementCode code : {Step, TurnLeft, TurnRight, Step, Step})
        grid.InsertAtCursor(code);
    QWidget* vp = grid.viewport();
    // Shift with the mouse selects from the left half of element 1 to the right half of 2.
    Mouse(vp, QEvent::MouseButtonPress, LeftHalf(grid, 1), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(vp, QEvent::MouseMove, RightHalf(grid, 2), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(vp, QEvent::MouseButtonRelease, RightHalf(grid, 2), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    ASSERT_EQ(edit.Block(), (editor::tBlock{1, 3}));

    Drag(vp, grid.CellRect(1).center(), RightHalf(grid, 4));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, Step, Step, TurnLeft, TurnRight}));
    EXPECT_EQ(edit.Block(), (editor::tBlock{3, 5}));
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, TurnLeft, TurnRight, Step, Step}));
}

TEST_F(ProgramGrid, WholeLinesMoveInAndOutWithF8AndWhenDraggedSideways)
{
    constexpr tElementCode Space = language::ElEmpty, End = language::ElLineEnd;
    for (tElementCode code : {Step, End, TurnLeft, End, TurnRight})
        grid.InsertAtCursor(code);
    const std::vector<tElementCode> start = Elements(program);
    edit.SetBlock(0, 4);
    Key(&grid, Qt::Key_F8);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Space, Step, End, Space, TurnLeft, End, TurnRight}));
    Key(&grid, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Elements(program), start);

    // Dragged two cells to the right onto itself, the block of lines moves in by two.
    ASSERT_EQ(edit.Block(), (editor::tBlock{0, 4}));
    QWidget* vp = grid.viewport();
    const QPoint from = grid.CellRect(0).center();
    Drag(vp, from, from + QPoint(2 * editor::CellWidth, 0));
    EXPECT_EQ(Elements(program),
              (std::vector<tElementCode>{Space, Space, Step, End, Space, Space, TurnLeft, End, TurnRight}));
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Elements(program), start);
}

TEST_F(ProgramGrid, LocalMenusActWhereTheRightClickWas)
{
    for (tElementCode code : {Step, TurnLeft, TurnRight})
        grid.InsertAtCursor(code);
    const auto trigger = [&](QPoint at, const QString& text) {
        QMenu* menu = grid.LocalMenuAt(at);
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                delete menu;
                return;
            }
        }
        delete menu;
        FAIL() << "no item " << text.toStdString();
    };
    // The element menu: delete acts on that element alone, undo brings it back.
    trigger(grid.CellRect(1).center(), QStringLiteral("&Skasuj"));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, TurnRight}));
    grid.Undo();
    ASSERT_EQ(Elements(program), (std::vector<tElementCode>{Step, TurnLeft, TurnRight}));
    // "Zaznacz blok" arms block selection: the next press and drag selects; the drop menu
    // then copies the block where the click was.
    trigger(grid.CellRect(0).center(), QStringLiteral("Zaznacz &blok"));
    EXPECT_TRUE(grid.BlockSelectArmed());
    QWidget* vp = grid.viewport();
    Mouse(vp, QEvent::MouseButtonPress, LeftHalf(grid, 0), Qt::LeftButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseMove, LeftHalf(grid, 1) - QPoint(0, 1), Qt::NoButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseButtonRelease, LeftHalf(grid, 1) - QPoint(0, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(grid.BlockSelectArmed());
    ASSERT_EQ(edit.Block(), (editor::tBlock{0, 1}));
    trigger(RightHalf(grid, 2), QStringLiteral("&Kopiuj zaznaczony blok tu"));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, TurnLeft, TurnRight, Step}));
    // The insert menu's key goes in where the right click was, once the picker gives one;
    // its command waits for the panel the same way.
    QObject::connect(&grid, &ui::tProgramGrid::PickRequested, &grid, [&](bool special, tElementCode) {
        EXPECT_TRUE(special);
        grid.TakeNewElement(201005);
    });
    QObject::connect(&grid, &ui::tProgramGrid::PanelRequested, &grid, [&] { grid.TakeNewElement(TurnRight); });
    edit.ClearBlock();
    QMenu* insertMenu = grid.LocalMenuAt(LeftHalf(grid, 1));
    ASSERT_NE(insertMenu, nullptr);
    for (QAction* action : insertMenu->actions())
        if (action->menu())
            for (QAction* item : action->menu()->actions())
                if (item->text() == QStringLiteral("klawisz") || item->text() == QStringLiteral("polecenie"))
                    item->trigger();
    delete insertMenu;
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, 201005, TurnRight, TurnLeft, TurnRight, Step}));
    EXPECT_FALSE(grid.IsCarrying());
    grid.Undo();
    // Inside the block, the block menu asks to run just the block.
    edit.SetBlock(1, 3);
    int runStart = -1, runEnd = -1;
    QObject::connect(&grid, &ui::tProgramGrid::RunBlockRequested, [&](int a, int b) {
        runStart = a;
        runEnd = b;
    });
    trigger(grid.CellRect(1).center(), QStringLiteral("Uruchom wybrany &blok"));
    EXPECT_EQ(runStart, 1);
    EXPECT_EQ(runEnd, 3);

    // F1 asks for the help of the element after the cursor: the step's topic.
    QString topic;
    QObject::connect(&grid, &ui::tProgramGrid::HelpRequested, [&](const QString& t) { topic = t; });
    edit.ClearBlock();
    grid.SetCursor(0);
    Key(&grid, Qt::Key_F1);
    EXPECT_EQ(topic, QString::fromLatin1(language::FindElement(Step)->helpTopic));
}

TEST_F(ProgramGrid, AFontElementAsksForTheFontAndBringsItsLiterals)
{
    std::optional<ui::tProgramGrid::tFontChoice> answer;
    grid.SetFontAsker([&] { return answer; });
    // Cancelled: nothing goes in.
    EXPECT_FALSE(grid.InsertAtCursor(200130));
    EXPECT_TRUE(Elements(program).empty());

    answer = ui::tProgramGrid::tFontChoice{QStringLiteral("Courier New"), 14, "BI", QColor(255, 0, 0)};
    ASSERT_TRUE(grid.InsertAtCursor(200130));
    const std::vector<tElementCode> codes = Elements(program);
    ASSERT_EQ(codes.size(), 5u);
    EXPECT_EQ(codes[0], 200130);
    QStringList texts;
    for (size_t i = 1; i < codes.size(); ++i)
        texts << QString::fromLatin1(program.Texts().TextOf(language::TextKeyOf(codes[i])));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("\"Courier New"), QStringLiteral("014"), QStringLiteral("\"BI"),
                                  QStringLiteral("T255")}));
    EXPECT_EQ(grid.Cursor(), 5);

    // White is the default colour and no style says nothing: two literals only.
    answer = ui::tProgramGrid::tFontChoice{QStringLiteral("Arial"), 10, "", QColor(Qt::white)};
    ASSERT_TRUE(grid.InsertAtCursor(200130));
    EXPECT_EQ(Elements(program).size(), 8u);
}

TEST_F(ProgramGrid, AColourElementAsksForTheColourAndBringsItsNumbers)
{
    std::optional<ui::tProgramGrid::tColourChoice> answer;
    grid.SetColourAsker([&] { return answer; });
    EXPECT_FALSE(grid.InsertAtCursor(200078));  // cancelled
    EXPECT_TRUE(Elements(program).empty());

    // A palette colour: the element and its number in digits.
    answer = ui::tProgramGrid::tColourChoice{12, {}};
    ASSERT_TRUE(grid.InsertAtCursor(200078));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{200078, 200017, 200018}));
    // Any other colour: the RGB colour element with red, green and blue.
    answer = ui::tProgramGrid::tColourChoice{-1, QColor(10, 200, 3)};
    ASSERT_TRUE(grid.InsertAtCursor(200078));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{200078, 200017, 200018, 200225, 200017, 200016, 200110,
                                                            200018, 200016, 200016, 200110, 200019}));
    EXPECT_EQ(grid.Cursor(), 12);
}

TEST_F(ProgramGrid, AParametersElementBringsTheFormatTheDialogBuilt)
{
    // The dialog's number page with two decimals and thousands, centred.
    ui::tFormatDialog dialog;
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->text() == QStringLiteral("&Do środka"))
            button->setChecked(true);
    dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("&tysiące") || box->text() == QStringLiteral("Część dziesiętna") ||
            box->text() == QStringLiteral("zer&a końcowe"))
            box->setChecked(true);
    EXPECT_EQ(dialog.Format(), QByteArray("+.#,##0.00"));

    std::optional<QByteArray> answer = dialog.Format();
    grid.SetFormatAsker([&] { return answer; });
    ASSERT_TRUE(grid.InsertAtCursor(200079));
    const std::vector<tElementCode> codes = Elements(program);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], 200079);
    EXPECT_EQ(program.Texts().TextOf(language::TextKeyOf(codes[1])), QByteArray("\"+.#,##0.00"));
    answer.reset();
    EXPECT_FALSE(grid.InsertAtCursor(200079));  // cancelled
    EXPECT_EQ(Elements(program).size(), 2u);
}

TEST_F(ProgramGrid, DroppedPairHandsOverItsClosingHalf)
{
    grid.InsertAtCursor(Step);
    ASSERT_TRUE(DropNew(grid, 200211, RightHalf(grid, 0)));
    EXPECT_TRUE(grid.IsCarrying());
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, language::ElBlockBegin}));
    Click(grid.viewport(), RightHalf(grid, 1));
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, language::ElBlockBegin, language::ElBlockEnd}));

    // Esc instead leaves only the opening half.
    ASSERT_TRUE(DropNew(grid, 200211, RightHalf(grid, 2)));
    Key(&grid, Qt::Key_Escape);
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_EQ(program.Count(), 4);
    EXPECT_EQ(program.ElementAt(3), language::ElBlockBegin);

    // Taken from the panel by a click, a pair goes down by two more clicks, half by half.
    grid.TakeNewElement(200212);
    Click(grid.viewport(), LeftHalf(grid, 0));
    EXPECT_TRUE(grid.IsCarrying());
    Click(grid.viewport(), RightHalf(grid, 1));
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{language::ElOpenParenthesis, Step,
                                                             language::ElCloseParenthesis, language::ElBlockBegin,
                                                             language::ElBlockEnd, language::ElBlockBegin}));

    // Put in at the cursor from the keyboard, a pair goes in whole, the cursor between its halves.
    grid.SetCursor(0);
    grid.InsertAtCursor(200212);
    EXPECT_EQ(program.ElementAt(0), language::ElOpenParenthesis);
    EXPECT_EQ(program.ElementAt(1), language::ElCloseParenthesis);
    EXPECT_EQ(grid.Cursor(), 1);
}

TEST_F(ProgramGrid, NewElementsWithVariantsOpenTheChooser)
{
    // A mouse element is not kept: the variant clicked goes in its place.
    grid.InsertAtCursor(Step);
    ASSERT_TRUE(DropNew(grid, 200265, RightHalf(grid, 0)));
    EXPECT_EQ(program.Count(), 1);
    QWidget* chooser = grid.VariantChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->size(), QSize(82, 120));  // 6 variants: two columns of at most four
    chooser->grab().save(test::OutputPath(QStringLiteral("grid_variants.png")));
    Click(chooser, QPoint(2 + 39 + 10, 2 + 10));  // the fifth variant
    EXPECT_EQ(grid.VariantChooser(), nullptr);
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{Step, 200106}));

    // Esc closes it with nothing inserted.
    ASSERT_TRUE(DropNew(grid, 200290, RightHalf(grid, 1)));
    ASSERT_NE(grid.VariantChooser(), nullptr);
    Key(grid.VariantChooser(), Qt::Key_Escape);
    EXPECT_EQ(grid.VariantChooser(), nullptr);
    EXPECT_EQ(program.Count(), 2);

    // A coordinate element stays, and its variant goes after it, unless one is there already.
    grid.SetCursor(0);
    grid.InsertAtCursor(200231);
    ASSERT_NE(grid.VariantChooser(), nullptr);
    Click(grid.VariantChooser(), QPoint(12, 12));
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{200231, 200236, Step, 200106}));
    grid.SetCursor(1);
    grid.InsertAtCursor(200232);  // 200236 follows: no question
    EXPECT_EQ(grid.VariantChooser(), nullptr);
    EXPECT_EQ(program.ElementAt(1), 200232);
}

TEST_F(ProgramGrid, AnAreaChosenAsAVariantComesWithItsNumberOneAndAsksForIt)
{
    int asked = -1;
    QObject::connect(&grid, &ui::tProgramGrid::SymbolPropertiesRequested, [&](int index, bool isNew) {
        asked = index;
        EXPECT_FALSE(isNew);
    });
    grid.InsertAtCursor(200231);
    ASSERT_NE(grid.VariantChooser(), nullptr);
    Click(grid.VariantChooser(), QPoint(2 + 2 * 39 + 10, 2 + 29 + 10));  // the tenth variant: the area
    ASSERT_EQ(program.Count(), 3);
    EXPECT_EQ(program.ElementAt(1), language::CmdArea);
    ASSERT_TRUE(language::IsLiteral(program.ElementAt(2)));
    EXPECT_EQ(program.Texts().TextOf(language::TextKeyOf(program.ElementAt(2))), "01");
    EXPECT_EQ(asked, 2);
    // One undo takes the area and its number back together.
    EXPECT_TRUE(editor::UndoCommand(edit));
    EXPECT_EQ(program.Count(), 1);
}

TEST_F(ProgramGrid, DrawOnAnElementOpensWhatItsKindIsDrawnWith)
{
    // scene 05 ⏎ scene (no number yet) ⏎ anim ⏎ item 1003
    program.SetElements({language::CmdBuildScene, language::FirstLiteral + 1, language::ElLineEnd,
                         language::CmdBuildScene, language::ElLineEnd, language::CmdAnimated, language::ElLineEnd, 1003});
    program.Texts().AddText(1, "05");
    grid.SetProgram(&edit, &banks);
    std::vector<std::pair<int, int>> scenes;
    std::vector<int> animators;
    std::vector<tElementCode> painted;
    QObject::connect(&grid, &ui::tProgramGrid::SceneRequested, [&](int a, int b) { scenes.push_back({a, b}); });
    QObject::connect(&grid, &ui::tProgramGrid::AnimatorRequested, [&](int i) { animators.push_back(i); });
    QObject::connect(&grid, &ui::tProgramGrid::PainterRequested, [&](tElementCode c) { painted.push_back(c); });
    for (int i : {0, 3, 5, 7})
        grid.DrawAt(i);
    // The scene's number literal is what the chosen scene replaces; without one it goes in.
    EXPECT_EQ(scenes, (std::vector<std::pair<int, int>>{{1, 2}, {4, 4}}));
    EXPECT_EQ(animators, std::vector<int>{5});
    EXPECT_EQ(painted, std::vector<tElementCode>{1003});
}

TEST_F(ProgramGrid, NewLiteralAndCommentAreTypedInPlace)
{
    grid.InsertAtCursor(Step);
    ASSERT_TRUE(DropNew(grid, 200013, RightHalf(grid, 0)));
    QLineEdit* editor = grid.TextEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("12"));
    grid.grab().save(test::OutputPath(QStringLiteral("grid_text_editor.png")));
    Key(editor, Qt::Key_Return);
    EXPECT_EQ(grid.TextEditor(), nullptr);
    const tElementCode literal = program.ElementAt(1);
    ASSERT_TRUE(language::IsLiteral(literal));
    EXPECT_EQ(program.Texts().TextOf(language::TextKeyOf(literal)), QByteArray("012"));

    // The type follows the text: a real, then a string.
    const struct {
        QString typed;
        QByteArray stored;
    } cases[] = {{QStringLiteral("2,5"), ".2.5"}, {QStringLiteral("dom"), "\"dom"}, {QStringLiteral("-7"), "0-7"}};
    for (const auto& c : cases) {
        grid.SetCursor(1);
        Key(&grid, Qt::Key_F2);
        ASSERT_NE(grid.TextEditor(), nullptr);
        grid.TextEditor()->setText(c.typed);
        Key(grid.TextEditor(), Qt::Key_Return);
        EXPECT_EQ(program.Texts().TextOf(language::TextKeyOf(literal)), c.stored) << c.typed.toStdString();
    }

    // The type buttons (and Up and Down) choose the type: a number kept as a string, a whole
    // number as a real; a word cannot be a number, so Down passes over the number types.
    const struct {
        QString typed;
        int button;  // 0 integer, 1 real, 2 string; -1: Down pressed once
        QByteArray stored;
    } typed[] = {{QStringLiteral("12"), 2, "\"12"}, {QStringLiteral("12"), 1, ".12"}, {QStringLiteral("kot"), -1, "\"kot"},
                 {QStringLiteral("7"), -1, ".7"}};
    const auto typeButtons = [&] {
        QList<QToolButton*> shown;
        for (QToolButton* b : grid.viewport()->findChildren<QToolButton*>())
            if (b->isVisibleTo(grid.viewport()))
                shown << b;
        return shown;
    };
    for (const auto& c : typed) {
        grid.SetCursor(1);
        Key(&grid, Qt::Key_F2);
        ASSERT_NE(grid.TextEditor(), nullptr);
        grid.TextEditor()->setText(c.typed);
        const QList<QToolButton*> buttons = typeButtons();
        ASSERT_EQ(buttons.size(), 3);
        if (c.button >= 0)
            buttons[c.button]->click();
        else
            Key(grid.TextEditor(), Qt::Key_Down);
        Key(grid.TextEditor(), Qt::Key_Return);
        EXPECT_EQ(program.Texts().TextOf(language::TextKeyOf(literal)), c.stored) << c.typed.toStdString();
    }
    // Opened and closed without typing, a string of digits stays a string.
    grid.SetCursor(1);
    Key(&grid, Qt::Key_F2);
    grid.TextEditor()->setText(QStringLiteral("5"));
    typeButtons()[2]->click();
    Key(grid.TextEditor(), Qt::Key_Return);
    grid.SetCursor(1);
    Key(&grid, Qt::Key_F2);
    Key(grid.TextEditor(), Qt::Key_Return);
    EXPECT_EQ(program.Texts().TextOf(language::TextKeyOf(literal)), QByteArray("\"5"));
    grid.SetCursor(1);
    Key(&grid, Qt::Key_F2);
    grid.TextEditor()->setText(QStringLiteral("-7"));
    Key(grid.TextEditor(), Qt::Key_Return);

    // A new comment left with Esc is taken away again; an edited one keeps its old text.
    ASSERT_TRUE(DropNew(grid, 200124, RightHalf(grid, 1)));
    ASSERT_NE(grid.TextEditor(), nullptr);
    EXPECT_EQ(program.Count(), 3);
    grid.TextEditor()->setText(QStringLiteral("nic"));
    Key(grid.TextEditor(), Qt::Key_Escape);
    EXPECT_EQ(program.Count(), 2);
    grid.SetCursor(1);
    Key(&grid, Qt::Key_F2);
    grid.TextEditor()->setText(QStringLiteral("zmiana"));
    Key(grid.TextEditor(), Qt::Key_Escape);
    EXPECT_EQ(program.Count(), 2);
    EXPECT_EQ(program.Texts().TextOf(language::TextKeyOf(literal)), QByteArray("0-7"));
    // Undo takes back the last text typed, and nothing brings back the comment left with Esc.
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(program.Texts().TextOf(language::TextKeyOf(literal)), QByteArray("\"5"));
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(program.Count(), 2);
}

TEST_F(ProgramGrid, KeysMoveTheCursorByLinesAndKeepItVisible)
{
    grid.resize(300, 120);
    // 30 lines of "step, line end".
    for (int i = 0; i < 30; ++i) {
        grid.InsertAtCursor(Step);
        grid.InsertAtCursor(language::ElLineEnd);
    }
    EXPECT_EQ(grid.Layout().LineCount(), 30);
    Key(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.Cursor(), 0);
    EXPECT_EQ(grid.TopLine(), 0);
    Key(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Cursor(), 2);
    Key(&grid, Qt::Key_End);
    EXPECT_EQ(grid.Cursor(), 3);  // before the line end
    Key(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.Layout().LineOf(grid.Cursor()), 1);
    Key(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Cursor(), program.Count());
    EXPECT_GT(grid.TopLine(), 20);
    const QRect last = grid.CellRect(program.Count() - 1);
    EXPECT_TRUE(grid.viewport()->rect().intersects(last));

    // Deleting a block that is partly out of view asks first; No keeps everything.
    Key(&grid, Qt::Key_A, Qt::ControlModifier);
    Key(&grid, Qt::Key_Delete);
    auto* box = grid.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Wybrany blok zawiera nie pokazane ikony. Usunąć blok?"));
    box->button(QMessageBox::No)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program.Count(), 60);
    Key(&grid, Qt::Key_Delete);
    box = grid.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
    EXPECT_EQ(program.Count(), 0);
}

TEST_F(ProgramGrid, CommandsAreJoinedMistakesMarkedAndADoubleClickSelectsTheCommand)
{
    // 0 if, 1 wizardx, 2 =, 3 0, 4 begin, 5 beep, 6 3, 7 end, 8 nl, 9 step, 10 else
    program = language::AssembleProgram(
        QStringLiteral("kortie-program 1\nif wizardx = 0 begin beep 3 end nl step else"));
    edit.ClearBlock();
    editor::tOptions options;
    options.wholeCommands = true;
    options.showErrors = true;
    grid.SetOptions(options);
    grid.Reload();
    const editor::tGridLayout& layout = grid.Layout();
    EXPECT_TRUE(layout.Cell(1).joinsPrevious && layout.Cell(3).joinsPrevious && layout.Cell(5).joinsNext);
    EXPECT_FALSE(layout.Cell(4).joinsPrevious || layout.Cell(5).joinsPrevious || layout.Cell(9).joinsNext);
    EXPECT_EQ(grid.Description().errors, std::vector<int>{10});
    // The mark is drawn: red shows in the mistaken element's corner, and nowhere in the step's.
    const QImage shot = grid.grab().toImage();
    const auto reddish = [&](int index) {
        const QRect r = grid.CellRect(index);
        for (int y = r.top(); y < r.top() + 14; ++y)
            for (int x = r.right() - 14; x <= r.right(); ++x)
                if (const QRgb c = shot.pixel(x, y); qRed(c) > 200 && qGreen(c) < 40 && qBlue(c) < 40)
                    return true;
        return false;
    };
    EXPECT_TRUE(reddish(10));
    EXPECT_FALSE(reddish(9));

    // A double-click on the number selects the beep with it; on the condition, the whole if
    // with its block; on a block mark, through its matching mark. The program stays as it was.
    const std::vector<tElementCode> before = Elements(program);
    const auto doubleClick = [&](int index) {
        const QPoint at = grid.CellRect(index).center();
        Click(grid.viewport(), at);
        Mouse(grid.viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(grid.viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(grid.IsCarrying());
        return edit.Block();
    };
    EXPECT_EQ(doubleClick(6), (editor::tBlock{5, 7}));
    edit.ClearBlock();
    EXPECT_EQ(doubleClick(2), (editor::tBlock{0, 8}));
    edit.ClearBlock();
    EXPECT_EQ(doubleClick(7), (editor::tBlock{4, 8}));
    EXPECT_EQ(Elements(program), before);
}

TEST_F(ProgramGrid, ScreenshotOfAChildsProgram)
{
    // Items of bank 0, a block with marks, a comment, a literal, an error mark, a selection.
    grid.resize(560, 240);
    const std::vector<tElementCode> codes = {
        200131, 200016, 200018, language::ElBlockBegin, language::ElLineEnd,
        language::ElEmpty, Step, Step, 5, language::ElLineEnd,
        language::ElEmpty, TurnLeft, 200012, language::ElBlockBegin, Step, language::ElBlockEnd, language::ElLineEnd,
        language::ElBlockEnd, language::ElLineEnd,
        200124, language::ElLineEnd,
        200005, 200013, language::ElLineEnd, 200006, 200007, 200008};
    for (tElementCode code : codes)
        ASSERT_TRUE(grid.InsertAtCursor(code)) << code;
    for (int i = 0; i < program.Count(); ++i) {
        const tElementCode c = program.ElementAt(i);
        if (language::IsTextComment(c))
            program.Texts().FindText(language::TextKeyOf(c)).text = ToCp1250(u"Kortie chodzi dookoła");
        if (language::IsLiteral(c))
            program.Texts().FindText(language::TextKeyOf(c)).text = "\"dom";
    }
    grid.Reload();
    edit.SetBlock(6, 8);
    const QImage shot = grid.grab().toImage();
    shot.save(test::OutputPath(QStringLiteral("grid_program.png")));
    // The item of bank 0 is drawn from its bank picture, so its cell is not all black.
    const QRect item = grid.CellRect(8);
    bool coloured = false;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x)
            coloured |= qGray(shot.pixel(x, y)) > 40;
    EXPECT_TRUE(coloured);
    // The comment is drawn as text, wider than one cell.
    EXPECT_GT(grid.Layout().Cell(19).width, 1);
}

TEST_F(ProgramGrid, ColourLiteralsShowTheirColourAndUnnamedValuesTheirIcon)
{
    // Each literal is one cell: the icon of its kind, with its colour inside the swatch
    // mask; the icon is kept everywhere else. A value without a name is its own icon.
    struct tCase {
        QByteArray text;
        tElementCode icon;
        std::optional<QRgb> colour;  // none: the icon as it stands
        bool Background() const { return icon == 200247 || icon == 200249; }
    };
    const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255);
    const std::vector<tCase> cases = {
        {"C4", 200246, world::SystemPalette[4]},
        {"c12", 200247, world::SystemPalette[12]},
        {"T65280", 200248, Green},
        {"t16711680", 200249, Blue},
        {"R255,0,0", 200248, Red},
        {"r0,0,255", 200249, Blue},
        {"C0", 200246, qRgb(0, 0, 0)},
        {"C99", 200246, std::nullopt},  // past the sixteen: nothing to show
        {"", 200217, std::nullopt},
    };
    std::vector<tElementCode> codes;
    for (size_t i = 0; i < cases.size(); ++i) {
        codes.push_back(tElementCode(language::FirstLiteral + 1 + int(i)));
        program.Texts().AddText(language::TextKeyOf(codes.back()), cases[i].text);
    }
    codes.push_back(Step);
    ASSERT_TRUE(program.SetElements(codes));
    editor::tOptions plain;  // no marks drawn over the cells
    plain.wholeCommands = false;
    plain.showErrors = false;
    grid.SetOptions(plain);
    grid.Reload();
    grid.SetCursor(program.Count());
    const QImage shot = grid.viewport()->grab().toImage();
    shot.save(test::OutputPath(QStringLiteral("grid_colour_literals.png")));

    // The unnamed value's icon is drawn, not left as an unused cell.
    EXPECT_NE(world::ElementIcon(200217), world::ElementIcon(200218));
    const QRgb Black = qRgb(0, 0, 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        const tCase& c = cases[i];
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(grid.Layout().Cell(int(i)).width, 1);
        const QRect r = grid.CellRect(int(i));
        ASSERT_EQ(r.size(), QSize(39, 29));
        EXPECT_NE(shot.pixel(r.topLeft() + QPoint(2, 2)), Black) << "drawn as a black cell";
        const QImage icon = world::ElementIcon(c.icon);
        const QImage mask = world::ElementIcon(c.Background() ? 200251 : 200250);
        int swatch = 0, wrong = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 39; ++x) {
                const QRgb shown = shot.pixel(r.left() + x, r.top() + y) & 0xFFFFFFu;
                const bool inSwatch = c.colour && (mask.pixel(x, y) & 0xFFFFFFu) == 0;
                swatch += inSwatch;
                wrong += shown != ((inSwatch ? *c.colour : icon.pixel(x, y)) & 0xFFFFFFu);
            }
        EXPECT_EQ(wrong, 0);
        if (c.colour) {
            EXPECT_GT(swatch, 200);
        }
    }
}

TEST_F(ProgramGrid, ACarriedLiteralLooksAsItDoesInTheGrid)
{
    // A colour or an unnamed value picked up shows the same cell under the mouse; a named
    // value shows the start of its box in its type's colour.
    struct tCase {
        QByteArray text;
        bool sameCell;
    };
    const std::vector<tCase> cases = {{"R255,0,0", true}, {"c12", true}, {"", true}, {"\"dom", false}};
    std::vector<tElementCode> codes;
    for (size_t i = 0; i < cases.size(); ++i) {
        codes.push_back(tElementCode(language::FirstLiteral + 1 + int(i)));
        program.Texts().AddText(language::TextKeyOf(codes.back()), cases[i].text);
    }
    ASSERT_TRUE(program.SetElements(codes));
    editor::tOptions plain;
    plain.wholeCommands = false;
    plain.showErrors = false;
    grid.SetOptions(plain);
    grid.Reload();
    grid.SetCursor(program.Count());
    const QImage shot = grid.viewport()->grab().toImage();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text.toStdString());
        const QRect r = grid.CellRect(int(i));
        Click(grid.viewport(), r.topLeft() + QPoint(10, 14));
        ASSERT_TRUE(grid.IsCarrying());
        // The carrying window frames its picture by two pixels.
        const QImage held = grid.HeldWindow()->grab().toImage().copy(2, 2, 39, 29);
        EXPECT_NE(QColor(held.pixel(2, 2)), QColor(Qt::black));
        if (cases[i].sameCell)
            EXPECT_EQ(held.convertToFormat(QImage::Format_RGB32), shot.copy(r).convertToFormat(QImage::Format_RGB32));
        else
            EXPECT_EQ(QColor(held.pixel(36, 3)), QColor(255, 255, 0));
        Key(&grid, Qt::Key_Escape);
        ASSERT_FALSE(grid.IsCarrying());
    }
}

TEST_F(ProgramGrid, EmptyOrDetachedGridDrawsBlackAndIgnoresKeys)
{
    const QImage empty = grid.grab().toImage();
    EXPECT_EQ(empty.pixel(100, 100), qRgb(0, 0, 0));
    grid.SetProgram(nullptr);
    Key(&grid, Qt::Key_Delete);
    Key(&grid, Qt::Key_V, Qt::ControlModifier);
    Click(grid.viewport(), QPoint(10, 10));
    EXPECT_FALSE(grid.InsertAtCursor(Step));
    EXPECT_EQ(program.Count(), 0);
}

}  // namespace

// The status line's statement text starts with "line:icon" only while ShowPosition is on;
// the words after it are the same either way.
TEST_F(ProgramGrid, TheStatusShowsLineAndIconOnlyWithShowPosition)
{
    program.SetElements({language::ElLineEnd, 200001, 200001});
    grid.SetProgram(&edit, &banks);
    const QString with = grid.StatementHint(2);
    ASSERT_TRUE(with.startsWith(QStringLiteral("2:2\t"))) << with.toStdString();
    editor::tOptions options;
    options.showPosition = false;
    grid.SetOptions(options);
    EXPECT_EQ(grid.StatementHint(2), with.section(QLatin1Char('\t'), 1));
    EXPECT_FALSE(grid.StatementHint(2).isEmpty());
}

TEST_F(ProgramGrid, F2OnATableReferenceAsksForTheTableAndAReferenceIsCarriedWhole)
{
    using namespace language::codes;
    // WAVE 3 ⏎ step
    program.SetElements({CmdWave, ElDigit0 + 3, ElLineEnd, Step});
    grid.SetProgram(&edit, &banks);
    std::vector<int> asked;
    QObject::connect(&grid, &ui::tProgramGrid::TableEntryRequested, [&](int i) { asked.push_back(i); });
    grid.SetCursor(1);  // between WAVE and its number
    Key(&grid, Qt::Key_F2);
    grid.SetCursor(2);  // after the number
    Key(&grid, Qt::Key_F2);
    grid.SetCursor(4);  // after the step: no reference there
    Key(&grid, Qt::Key_F2);
    EXPECT_EQ(asked, (std::vector<int>{0, 0}));

    // "picture - 12" carried from the table, shown as the picture element, goes in whole.
    grid.TakeElements({CmdPicture, OpMinus, ElDigit0 + 1, ElDigit0 + 2});
    EXPECT_TRUE(grid.IsCarrying());
    Click(grid.viewport(), RightHalf(grid, 3));
    EXPECT_FALSE(grid.IsCarrying());
    EXPECT_EQ(Elements(program), (std::vector<tElementCode>{CmdWave, ElDigit0 + 3, ElLineEnd, Step, CmdPicture, OpMinus,
                                                            ElDigit0 + 1, ElDigit0 + 2}));
    EXPECT_TRUE(grid.Undo());
    EXPECT_EQ(program.Count(), 4) << "one undoable change";
}
