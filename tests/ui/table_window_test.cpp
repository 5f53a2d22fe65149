// The table window and the area editor: the program's table changes only when the window
// is accepted, areas drawn with the mouse come back as their texts, and the editor's
// clicks, drags and copies act on the areas a child would expect.
#include "base/text.h"
#include "formats/bank_file.h"
#include "formats/wave_file.h"
#include "platform/wave_recorder.h"
#include "runtime/file_table.h"
#include "ui/area_editor.h"
#include "ui/table_window.h"
#include "ui/text_file_editor.h"
#include "world/item_bank.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::runtime;
using language::tFileTableText;
using ui::tAreaEditor;
using ui::tTableWindow;

namespace {

// Area 1 is four numbers, area 2 has its second and fourth fields empty, WAVE 3 is a name with a
// range, and FILES 200 has a space in its name. Each call returns a fresh value, so tests that
// change it stay apart.
tFileTableText SampleTable()
{
    tFileTableText t;
    SetEntryText(t, tTableCategory::Areas, 1, QStringLiteral("10,10,100,100"));
    SetEntryText(t, tTableCategory::Areas, 2, QStringLiteral("0,,585,"));
    SetEntryText(t, tTableCategory::Wave, 3, QString::fromUtf8("ptak.wav, 1000, 2000"));
    SetEntryText(t, tTableCategory::Files, 200, QString::fromUtf8("czytaj mnie.txt"));
    return t;
}

// The widget of the editor that shows the scene: the only child of the scene's size.
QWidget* Canvas(tAreaEditor& editor)
{
    // Returns the first child of exactly 585 × 290, or nullptr when no child has that size.
    for (QWidget* w : editor.findChildren<QWidget*>()) {
        if (w->size() == QSize(585, 290))
            return w;
    }
    return nullptr;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The event goes straight to the widget through sendEvent, with its global position mapped
    // from the local one, so no event loop is needed.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A whole drag with real mouse events: press, two moves, release.
void Drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to)
{
    Mouse(w, QEvent::MouseButtonPress, from, button, button);
    // The middle point uses integer division. During the moves the button is reported only as
    // held, and the release holds nothing.
    Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, button);
    Mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

}  // namespace

// The first window lives in an inner block, so it is rejected and destroyed before the table is
// compared with its copy. The second window is accepted, which must write the MIDI 5 text and the
// cleared FILES 200 into the table.
TEST(TableWindow, ShowsTheTableAndChangesItOnlyWhenAccepted)
{
    tFileTableText table = SampleTable();
    const tFileTableText before = table;
    {
        tTableWindow w(table, QStringLiteral("/projekt"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tablica"));
        EXPECT_EQ(w.CellText(tTableCategory::Wave, 3), QStringLiteral("ptak.wav, 1000, 2000"));
        EXPECT_EQ(w.CellText(tTableCategory::Files, 200), QStringLiteral("czytaj mnie.txt"));
        w.SetCellText(tTableCategory::Midi, 5, QStringLiteral("piąta.mid"));
        w.SelectEntry(tTableCategory::Areas, 1);
        w.DeleteSelection();
        EXPECT_TRUE(w.CellText(tTableCategory::Areas, 1).isEmpty());
        w.reject();
    }
    EXPECT_EQ(table, before) << "cancelling changes nothing";

    tTableWindow w(table, QStringLiteral("/projekt"));
    w.SetCellText(tTableCategory::Midi, 5, QString::fromUtf8("piąta.mid, 0, 500"));
    w.SetCellText(tTableCategory::Files, 200, QString());
    // The window is accepted through its own OK button.
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("&OK"))
            b->click();
    }
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(EntryText(table, tTableCategory::Midi, 5), QString::fromUtf8("piąta.mid, 0, 500"));
    // FILES 200 was the only file entry in SampleTable, so clearing it must leave no file entries
    // at all.
    EXPECT_TRUE(table.groups[1].empty()) << "the emptied last file entry leaves no trailing entries";
    EXPECT_EQ(EntryText(table, tTableCategory::Areas, 2), QStringLiteral("0,,585,")) << "untouched texts stay as typed";
}

// Selecting the empty area 7 shows only the column's form hint in the status line. The grab action
// must emit one ElementGrabbed with code 200097 and the selected entry's number, 7.
TEST(TableWindow, ColumnsShowTheirFormatHintsAndGrabIconsGiveTheirElements)
{
    tFileTableText table = SampleTable();
    tTableWindow w(table, QString());
    w.SelectEntry(tTableCategory::Wave, 3);
    EXPECT_EQ(w.SelectedCategory(), tTableCategory::Wave);
    EXPECT_EQ(w.SelectedEntry(), 3);
    EXPECT_TRUE(w.StatusText().contains(QStringLiteral("\"shriek.wav, 1000, 2000\""))) << w.StatusText().toStdString();
    w.SelectEntry(tTableCategory::Areas, 7);
    EXPECT_EQ(w.StatusText(), QStringLiteral("x1,y1,x2,y2 (np. 0,0,100,200 lub 0,,585,)"));

    std::vector<std::pair<int, int>> grabbed;
    QObject::connect(&w, &tTableWindow::ElementGrabbed, [&](int code, int n) { grabbed.emplace_back(code, n); });
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->text() == QString::fromUtf8("&Chwyć"))
            a->trigger();
    }
    EXPECT_EQ(grabbed, (std::vector<std::pair<int, int>>{{200097, 7}}));
}

// A file chosen inside the project keeps only its name plus the cell's old range: dir/sowa.wav on
// "ptak.wav, 1000, 2000" gives "sowa.wav, 1000, 2000". A file elsewhere is stored as its full path
// in quotes. On an area cell a chosen file changes nothing.
TEST(TableWindow, ChosenFilesOfTheProjectAreStoredBareAndKeepTheirNumbers)
{
    QTemporaryDir dir;
    tFileTableText table = SampleTable();
    tTableWindow w(table, dir.path());
    w.SelectEntry(tTableCategory::Wave, 3);
    w.UseChosenFile(dir.filePath(QStringLiteral("sowa.wav")));
    EXPECT_EQ(w.CellText(tTableCategory::Wave, 3), QStringLiteral("sowa.wav, 1000, 2000"));
    w.SelectEntry(tTableCategory::Pictures, 1);
    w.UseChosenFile(QStringLiteral("/inne miejsce/las.bmp"));
    EXPECT_EQ(w.CellText(tTableCategory::Pictures, 1), QStringLiteral("\"/inne miejsce/las.bmp\""));
    w.SelectEntry(tTableCategory::Areas, 1);
    w.UseChosenFile(dir.filePath(QStringLiteral("sowa.wav")));
    EXPECT_EQ(w.CellText(tTableCategory::Areas, 1), QStringLiteral("10,10,100,100")) << "areas hold no files";
}

// Area 1 is 10,10,100,100. A drag inside it from (50, 50) to (70, 55) moves it by (20, 5) to
// 30,15,120,105. A drag from its new bottom-right corner (120, 105) to (200, 205) moves only that
// corner. A drag of (3, 2) counts as a click.
TEST(AreaEditor, MouseDragMovesAndResizesAndTheTableSeesTheNewText)
{
    tFileTableText table = SampleTable();
    tTableWindow w(table, QString());
    w.SelectEntry(tTableCategory::Areas, 1);
    std::unique_ptr<tAreaEditor> editor = w.MakeAreaEditor();
    EXPECT_EQ(editor->windowTitle(), QString::fromUtf8("Edytor Obszarów"));
    EXPECT_EQ(editor->CurrentArea(), 1);
    EXPECT_EQ(editor->FieldText(), QStringLiteral("10,10,100,100"));
    QWidget* canvas = Canvas(*editor);
    ASSERT_NE(canvas, nullptr);

    Drag(canvas, Qt::LeftButton, QPoint(50, 50), QPoint(70, 55));  // inside: moves
    EXPECT_EQ(editor->FieldText(), QStringLiteral("30,15,120,105"));
    Drag(canvas, Qt::LeftButton, QPoint(120, 105), QPoint(200, 205));  // the bottom-right corner
    EXPECT_EQ(editor->FieldText(), QStringLiteral("30,15,200,205"));
    // Not more than 4 pixels is a click: it selects the next area there (2, the whole scene).
    Drag(canvas, Qt::LeftButton, QPoint(100, 100), QPoint(103, 102));
    EXPECT_EQ(editor->Areas()[0], language::ParseAreaText("30,15,200,205"));
    EXPECT_EQ(editor->CurrentArea(), 2);

    // The editor works on its own areas. The window's cell changes only at ApplyAreaEditor, and
    // the table only when the window is accepted.
    EXPECT_EQ(w.CellText(tTableCategory::Areas, 1), QStringLiteral("10,10,100,100")) << "nothing before the answer";
    w.ApplyAreaEditor(*editor);
    EXPECT_EQ(w.CellText(tTableCategory::Areas, 1), QStringLiteral("30,15,200,205"));
    EXPECT_EQ(w.CellText(tTableCategory::Areas, 2), QStringLiteral("0,,585,")) << "an unchanged area keeps its text";
    EXPECT_EQ(EntryText(table, tTableCategory::Areas, 1), QStringLiteral("10,10,100,100")) << "nor before OK";
}

// Areas()[i] holds area i + 1, so the editor starts with areas 1 and 2 filled and area 1 current.
TEST(AreaEditor, ClicksSelectRightDragsCopyAndTypedCoordinatesApply)
{
    tAreaRecords areas;
    areas[0] = language::ParseAreaText("10,10,100,100");
    areas[1] = language::ParseAreaText("0,,585,");
    tAreaEditor editor(areas, 1);
    QWidget* canvas = Canvas(editor);
    ASSERT_NE(canvas, nullptr);

    // A click where areas 1 and 2 lie goes to the next one, and round again.
    Drag(canvas, Qt::LeftButton, QPoint(50, 50), QPoint(51, 51));
    EXPECT_EQ(editor.CurrentArea(), 2);
    // FieldText shows an empty field as a single space between the commas.
    EXPECT_EQ(editor.FieldText(), QStringLiteral("0, ,585, "));
    // A press and release at one point is also a click. Both areas contain (50, 50), so the
    // current area goes from 2 back to 1.
    Drag(canvas, Qt::LeftButton, QPoint(50, 50), QPoint(50, 50));
    EXPECT_EQ(editor.CurrentArea(), 1);

    // A right-button drag copies the area into the next free number.
    Drag(canvas, Qt::RightButton, QPoint(50, 50), QPoint(250, 150));
    // The drag moves by (200, 100), so the copy of 10,10,100,100 becomes 210,110,300,200 as area
    // 3, the first number with no area.
    EXPECT_EQ(editor.CurrentArea(), 3);
    EXPECT_EQ(editor.FieldText(), QStringLiteral("210,110,300,200"));
    EXPECT_EQ(editor.Areas()[0], language::ParseAreaText("10,10,100,100")) << "the original stays";

    // The typed text fills the fields from the left. "-5, 7" sets x1 and y1 without the space and
    // leaves x2 and y2 empty.
    editor.EnterFieldText(QStringLiteral("-5, 7"));
    EXPECT_EQ(editor.Areas()[2], language::ParseAreaText("-5,7,,"));
    EXPECT_EQ(editor.FieldText(), QStringLiteral("-5,7, , "));

    std::vector<std::pair<int, int>> grabbed;
    QObject::connect(&editor, &tAreaEditor::AreaGrabbed, [&](int code, int n) { grabbed.emplace_back(code, n); });
    // The grab button must emit code 200097 with the current area's number, 3.
    for (QPushButton* b : editor.findChildren<QPushButton*>()) {
        if (b->text() == QString::fromUtf8("Chwyć ikonę \"Obszar\""))
            b->click();
    }
    EXPECT_EQ(grabbed, (std::vector<std::pair<int, int>>{{200097, 3}}));
}

// The action opens the area editor as a modal window, and trigger returns only once the editor is
// closed. Each answer is therefore queued before the trigger and runs inside the editor's own
// loop.
TEST(AreaEditor, OpenedFromTheWindowCancelKeepsAndOkTakesTheAreas)
{
    tFileTableText table = SampleTable();
    tTableWindow w(table, QString());
    w.SelectEntry(tTableCategory::Areas, 1);
    QAction* open = nullptr;
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->text() == QString::fromUtf8("Edytor Obszarów"))
            open = a;
    }
    ASSERT_NE(open, nullptr);

    const auto answerWith = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* editor = qobject_cast<tAreaEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editor->EnterFieldText(QStringLiteral("1,2,3,4"));
            ok ? editor->accept() : editor->reject();
        });
    };
    answerWith(false);
    open->trigger();
    // Rejected, the typed 1,2,3,4 must not reach the cell; accepted, it replaces area 1's text.
    EXPECT_EQ(w.CellText(tTableCategory::Areas, 1), QStringLiteral("10,10,100,100"));
    answerWith(true);
    open->trigger();
    EXPECT_EQ(w.CellText(tTableCategory::Areas, 1), QStringLiteral("1,2,3,4"));
}

// With KORTIE_SCREENSHOTS set to a folder, the two windows are saved there as pictures.
TEST(TableWindow, DrawsBothWindows)
{
    tFileTableText table = SampleTable();
    // Area 3 spans 200..400 × 40..180, so the scene point (300, 100) checked below lies inside it.
    SetEntryText(table, tTableCategory::Areas, 3, QStringLiteral("200,40,400,180"));
    SetEntryText(table, tTableCategory::Pictures, 1, QStringLiteral("las.bmp, 10, 35, 155, 160"));
    tTableWindow w(table, QString());
    w.SelectEntry(tTableCategory::Wave, 3);
    const QImage window = w.grab().toImage();
    ASSERT_FALSE(window.isNull());
    w.SelectEntry(tTableCategory::Areas, 3);
    std::unique_ptr<tAreaEditor> editor = w.MakeAreaEditor();
    editor->adjustSize();
    const QImage areas = editor->grab().toImage();
    ASSERT_FALSE(areas.isNull());
    // The current area is shaded: its inside differs from the scene outside every area.
    QWidget* canvas = Canvas(*editor);
    ASSERT_NE(canvas, nullptr);
    const QImage scene = canvas->grab().toImage();
    EXPECT_NE(scene.pixel(300, 100), scene.pixel(500, 250));

    const QString folder = qEnvironmentVariable("KORTIE_SCREENSHOTS");
    // The pictures are saved only when the variable names a folder. Otherwise the test only checks
    // that both windows render.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window.save(QDir(folder).filePath(QStringLiteral("table_window.png"))));
        EXPECT_TRUE(areas.save(QDir(folder).filePath(QStringLiteral("area_editor.png"))));
    }
}

namespace {

// "&Graj" plays the selected WAVE and MIDI entries with their ranges, "Zatrzymaj" stops
// them, and an entry whose file is missing or no sound plays nothing.
TEST(TableWindow, PlayAndStopSoundAndMusicEntries)
{
    QTemporaryDir dir;
    QFile wave(dir.filePath(QStringLiteral("ptak.wav")));
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    QByteArray bytes("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\x40\x1f\0\0", 44);
    wave.write(bytes + QByteArray(8000, char(128)));  // one second at 8000 Hz
    wave.close();
    // The MIDI file is copied in as Walc.mid, while MIDI 1 names walc.mid and WAVE 4 names
    // PTAK.WAV. Both lookups must therefore ignore the case of the names.
    QFile::copy(QStringLiteral(KORTIE_FIXTURES "/media/tune.mid"), dir.filePath(QStringLiteral("Walc.mid")));
    tFileTableText table = SampleTable();
    SetEntryText(table, tTableCategory::Wave, 4, QStringLiteral("PTAK.WAV, 100, 300"));
    SetEntryText(table, tTableCategory::Midi, 1, QStringLiteral("walc.mid"));
    SetEntryText(table, tTableCategory::Wave, 5, QStringLiteral("czytaj mnie.txt"));
    tTableWindow window(table, dir.path());

    for (const auto& [category, n] : {std::pair(tTableCategory::Wave, 4), std::pair(tTableCategory::Midi, 1)}) {
        window.SelectEntry(category, n);
        EXPECT_TRUE(window.PlayEntry()) << int(category);
        EXPECT_TRUE(window.PlayingEntry());
        window.StopPlaying();
        EXPECT_FALSE(window.PlayingEntry());
    }
    window.SelectEntry(tTableCategory::Wave, 3);  // ptak.wav 1000..2000: past the file's end
    EXPECT_FALSE(window.PlayEntry());
    // WAVE 5 names a text file and WAVE 6 is empty. Neither plays, and after the three failures
    // nothing is playing.
    window.SelectEntry(tTableCategory::Wave, 5);
    EXPECT_FALSE(window.PlayEntry());
    window.SelectEntry(tTableCategory::Wave, 6);
    EXPECT_FALSE(window.PlayEntry());
    EXPECT_FALSE(window.PlayingEntry());
}

}  // namespace

namespace {

QAction* Button(QWidget& w, const char* caption)
{
    // Returns the first action whose text equals the UTF-8 caption, mnemonic ampersand included,
    // or nullptr.
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->text() == QString::fromUtf8(caption))
            return a;
    }
    return nullptr;
}

// Answers the next modal window once it is shown.
void WhenModal(std::function<void(QWidget*)> answer)
{
    // singleShot(0) runs the answer at the next turn of an event loop, which for the calls below
    // is the loop of the modal window they open. A failed ASSERT_NE returns only from this lambda.
    QTimer::singleShot(0, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        answer(modal);
    });
}

void Press(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

}  // namespace

TEST(TableWindow, BlocksOfCellsGoThroughTheClipboardAsTabAndLineText)
{
    tFileTableText table = SampleTable();
    SetEntryText(table, tTableCategory::Midi, 3, QStringLiteral("walc.mid"));
    SetEntryText(table, tTableCategory::Wave, 4, QStringLiteral("kot.wav, 0, 500"));
    tTableWindow w(table, QString());
    w.SelectEntry(tTableCategory::Wave, 3);
    QTableWidget* grid = w.findChild<QTableWidget*>();
    // Grid row r holds entry r + 1, and the Wave and MIDI columns are 3 and 4.
    grid->setRangeSelected(QTableWidgetSelectionRange(2, 3, 3, 4), true);  // WAVE and MIDI, rows 3..4
    ASSERT_NE(Button(w, "&Kopiuj"), nullptr);
    Button(w, "&Kopiuj")->trigger();
    // Cells are joined by a tab and rows by a newline, with none at the end. The empty MIDI 4
    // leaves a trailing tab on the second row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("ptak.wav, 1000, 2000\twalc.mid\nkot.wav, 0, 500\t"));

    // Pasted near the table's corner, what would fall outside it is left out.
    w.SelectEntry(tTableCategory::Avi, 199);
    // The block's first column lands at the selected AVI 199 and the row below it, AVI 200.
    Button(w, "&Wklej")->trigger();
    EXPECT_EQ(w.CellText(tTableCategory::Avi, 199), QStringLiteral("ptak.wav, 1000, 2000"));
    EXPECT_EQ(w.CellText(tTableCategory::Avi, 200), QStringLiteral("kot.wav, 0, 500"));

    grid->clearSelection();
    w.SelectEntry(tTableCategory::Wave, 3);
    grid->setRangeSelected(QTableWidgetSelectionRange(2, 3, 3, 4), true);
    Button(w, "&Wytnij")->trigger();
    EXPECT_TRUE(w.CellText(tTableCategory::Wave, 3).isEmpty());
    EXPECT_TRUE(w.CellText(tTableCategory::Midi, 3).isEmpty());
    EXPECT_TRUE(w.CellText(tTableCategory::Wave, 4).isEmpty());
    w.SelectEntry(tTableCategory::Files, 10);
    // Pasted at FILES 10, the block's first cell goes there and its second column's cell goes to
    // the next column, WAVE 10.
    Button(w, "&Wklej")->trigger();
    EXPECT_EQ(w.CellText(tTableCategory::Files, 10), QStringLiteral("ptak.wav, 1000, 2000"));
    EXPECT_EQ(w.CellText(tTableCategory::Wave, 10), QStringLiteral("walc.mid"));

    // Delete on the grid empties the selected cells.
    w.SelectEntry(tTableCategory::Files, 10);
    // With only FILES 10 selected, Delete empties that cell and leaves WAVE 10 beside it.
    Press(grid, Qt::Key_Delete);
    EXPECT_TRUE(w.CellText(tTableCategory::Files, 10).isEmpty());
    EXPECT_EQ(w.CellText(tTableCategory::Wave, 10), QStringLiteral("walc.mid"));
}

TEST(TableWindow, TypedTextsThatBreakTheirColumnsFormAreHintedAtAndKept)
{
    tFileTableText table;
    SetEntryText(table, tTableCategory::Wave, 2, QStringLiteral("sowa.wav, 900, 100"));
    tTableWindow w(table, QString());
    // WAVE 2's range runs from 900 down to 100, and the window gives its hint as soon as it opens.
    EXPECT_EQ(w.CellHint(tTableCategory::Wave, 2), Text(TextFormTimesOrder)) << "a stored text is checked too";
    w.SelectEntry(tTableCategory::Areas, 1);
    // A malformed area keeps its text as typed, while both its cell hint and the status line show
    // the area form. "10,,20," with empty fields passes, so the hint clears and the status goes
    // back to the column's hint.
    w.SetCellText(tTableCategory::Areas, 1, QStringLiteral("10,x,20"));
    EXPECT_EQ(w.CellHint(tTableCategory::Areas, 1), Text(TextFormArea));
    EXPECT_EQ(w.StatusText(), Text(TextFormArea));
    EXPECT_EQ(w.CellText(tTableCategory::Areas, 1), QStringLiteral("10,x,20")) << "the text stays as typed";
    w.SetCellText(tTableCategory::Areas, 1, QStringLiteral("10,,20,"));
    EXPECT_TRUE(w.CellHint(tTableCategory::Areas, 1).isEmpty());
    EXPECT_EQ(w.StatusText(), w.ColumnHint(tTableCategory::Areas));
    // Five numbers after the picture name give the picture form hint.
    w.SetCellText(tTableCategory::Pictures, 5, QStringLiteral("las.bmp, 1, 2, 3, 4, 5"));
    EXPECT_EQ(w.CellHint(tTableCategory::Pictures, 5), Text(TextFormPicture));
}

TEST(TableWindow, UseAndGrabChooseTheSelectedEntryAndTakeTheTable)
{
    // transparent tells whether the transparency button is pressed before the choice. grab tells
    // whether "&Chwyć" or "&Użyj" makes the choice, and chosen is the reference the window must
    // then report.
    struct tCase {
        tTableCategory category;
        int n;
        bool transparent;  // "&Przezroczysty" pressed
        bool grab;
        tTableReference chosen;
    };
    // In these cases transparency reaches the chosen reference only for the picture chosen with
    // "&Użyj". The MIDI entry chosen by grab reports it as off.
    const tCase cases[] = {
        {tTableCategory::Wave, 3, false, false, {tTableCategory::Wave, 3, false, 0}},
        {tTableCategory::Pictures, 12, true, false, {tTableCategory::Pictures, 12, true, 0}},
        {tTableCategory::Midi, 7, true, true, {tTableCategory::Midi, 7, false, 0}},
        {tTableCategory::Files, 200, false, true, {tTableCategory::Files, 200, false, 0}},
    };
    for (const tCase& c : cases) {
        tFileTableText table = SampleTable();
        tTableWindow w(table, QString());
        // AVI 1 is set only in the window, so finding it in the table afterwards shows that the
        // choice also accepted the table.
        w.SetCellText(tTableCategory::Avi, 1, QStringLiteral("film.avi"));
        w.SelectEntry(c.category, c.n);
        w.SetTransparent(c.transparent);
        Button(w, c.grab ? "&Chwyć" : "&Użyj")->trigger();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.ChosenReference(), c.chosen) << int(c.category);
        EXPECT_EQ(w.ChosenByGrab(), c.grab);
        EXPECT_EQ(EntryText(table, tTableCategory::Avi, 1), QStringLiteral("film.avi")) << "the table is taken too";
    }
    tFileTableText table = SampleTable();
    tTableWindow w(table, QString());
    // EditReference selects PICTURES 9 with transparency on. Rejecting the window afterwards
    // leaves no chosen reference.
    w.EditReference({tTableCategory::Pictures, 9, true, 3});
    EXPECT_TRUE(w.EditsReference());
    EXPECT_EQ(w.SelectedCategory(), tTableCategory::Pictures);
    EXPECT_EQ(w.SelectedEntry(), 9);
    EXPECT_TRUE(w.Transparent());
    w.reject();
    EXPECT_EQ(w.ChosenReference(), std::nullopt) << "cancelled, nothing is chosen";
}

TEST(TableWindow, ViewShowsPicturesAndBanksInAWindowOfItsOwnThatEscCloses)
{
    QTemporaryDir dir;
    // A 60 × 40 picture saved as Las.bmp and a blank bank saved as prog.b01 are named las.bmp and
    // PROG.B01 in the table. The third entry names a file that does not exist.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Las.bmp"))));
    world::tItemBank bank;
    bank.picture = std::make_shared<gfx::tIndexedPicture>(world::BlankBankPicture());
    ASSERT_TRUE(formats::SaveBankFile(bank, dir.filePath(QStringLiteral("prog.b01"))).ok);
    tFileTableText table;
    SetEntryText(table, tTableCategory::Pictures, 1, QStringLiteral("las.bmp, 10, 35"));
    SetEntryText(table, tTableCategory::Pictures, 2, QStringLiteral("PROG.B01"));
    SetEntryText(table, tTableCategory::Pictures, 3, QStringLiteral("\"nie ma.bmp\""));
    tTableWindow w(table, dir.path());

    struct tCase {
        int n;
        QSize size;
    };
    for (const tCase& c : {tCase{1, QSize(60, 40)}, tCase{2, QSize(585, 290)}}) {
        w.SelectEntry(tTableCategory::Pictures, c.n);
        const QPointer<QWidget> viewer = w.ViewEntry();
        ASSERT_NE(viewer.data(), nullptr) << c.n;
        EXPECT_EQ(viewer->parentWidget(), &w) << "the table window owns it";
        const QLabel* shown = viewer->findChild<QLabel*>();
        ASSERT_NE(shown, nullptr);
        // The picture is shown at its own 60 × 40, the bank at 585 × 290.
        EXPECT_EQ(shown->pixmap().size(), c.size);
        Press(viewer, Qt::Key_Escape);
        QApplication::processEvents();
        // Pending DeferredDelete events are sent explicitly, so the closed viewer is deleted
        // before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(viewer.isNull()) << "Esc closes the viewer";
    }
    // A file that is missing says so and shows nothing.
    w.SelectEntry(tTableCategory::Pictures, 3);
    QString said;
    // WhenModal records the missing file's message and closes the box, and ViewEntry must then
    // return nullptr.
    WhenModal([&said](QWidget* box) {
        said = static_cast<QMessageBox*>(box)->text();
        box->close();
    });
    EXPECT_EQ(w.ViewEntry(), nullptr);
    EXPECT_TRUE(said.contains(QStringLiteral("nie ma.bmp"))) << said.toStdString();
}

TEST(TableWindow, EditOpensTextFilesAndAsksFirstForFilesNotMarkedAsText)
{
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("Lista.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The file uses a one-byte encoding and CRLF line ends. The editor must show it with LF ends
    // and write it back in the same form.
    text.write("jab\xb3ko\r\ngruszka\r\n");  // Windows-1250, as the program's own files are
    text.close();
    tFileTableText table;
    SetEntryText(table, tTableCategory::Files, 1, QStringLiteral("lista.txt"));
    SetEntryText(table, tTableCategory::Files, 2, QStringLiteral("lista.txt LL"));
    tTableWindow w(table, dir.path());

    // A text entry opens at once; the changed text is saved in the file's own form.
    w.SelectEntry(tTableCategory::Files, 1);
    QString shown;
    WhenModal([&shown](QWidget* modal) {
        auto* editor = qobject_cast<ui::tTextFileEditor*>(modal);
        ASSERT_NE(editor, nullptr);
        shown = editor->Editor()->toPlainText();
        editor->Editor()->moveCursor(QTextCursor::End);
        editor->Editor()->insertPlainText(QString::fromUtf8("śliwka"));
        for (QPushButton* b : editor->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("&Zapisz"))
                b->click();
        }
    });
    w.EditEntryFile();
    EXPECT_EQ(shown, QString::fromUtf8("jabłko\ngruszka\n"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The appended word is written in the file's one-byte encoding, with no line end after it
    // since none was typed.
    EXPECT_EQ(text.readAll(), QByteArray("jab\xb3ko\r\ngruszka\r\n\x9cliwka"));
    text.close();

    // A record format of numbers: the question first; "Nie" opens nothing.
    w.SelectEntry(tTableCategory::Files, 2);
    QString asked;
    WhenModal([&asked](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    // Answering No must close the question and open no editor, so no modal window is left.
    w.EditEntryFile();
    EXPECT_EQ(asked, Text(TextNotMarkedAsText));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Esc on a changed text asks whether to save; "Nie" leaves the file as it was.
    w.SelectEntry(tTableCategory::Files, 1);
    const QByteArray before = [&] { text.open(QIODevice::ReadOnly); const QByteArray b = text.readAll(); text.close(); return b; }();
    WhenModal([](QWidget* modal) {
        auto* editor = qobject_cast<ui::tTextFileEditor*>(modal);
        ASSERT_NE(editor, nullptr);
        editor->Editor()->insertPlainText(QStringLiteral("x"));
        // The inner answer is queued from inside the editor's loop, so it runs in the loop of the
        // save question that Esc raises.
        WhenModal([](QWidget* question) { static_cast<QMessageBox*>(question)->button(QMessageBox::No)->click(); });
        Press(editor, Qt::Key_Escape);
    });
    w.EditEntryFile();
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), before);
}

TEST(TableWindow, ARecordingIsSavedWhenStoppedAndItsCellGetsTheBareName)
{
    QTemporaryDir dir;
    // At 2 bytes a sample and 8000 samples a second, 1600 bytes make 100 ms.
    QByteArray samples(1600, '\x20');  // 100 ms at 8000 Hz, 16-bit mono
    QBuffer input(&samples);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    tFileTableText table = SampleTable();
    tTableWindow w(table, dir.path());
    w.SelectEntry(tTableCategory::Wave, 3);
    const QString path = dir.filePath(QStringLiteral("mój głos.wav"));
    // Samples come from the given buffer. Recording into WAVE 3 replaces the cell's whole text,
    // range included.
    ASSERT_TRUE(w.StartRecording(path, &input));
    EXPECT_TRUE(w.Recording());
    EXPECT_EQ(w.StatusText(), Text(TextRecording));
    Button(w, "Zatrzymaj")->trigger();
    EXPECT_FALSE(w.Recording());
    EXPECT_EQ(formats::ReadWaveInfo(path).LengthMs(), 100);
    EXPECT_EQ(w.CellText(tTableCategory::Wave, 3), QString::fromUtf8("\"mój głos.wav\"")) << "the old range is gone";

    // Recording wants a WAVE cell.
    w.SelectEntry(tTableCategory::Midi, 1);
    // Recording into a MIDI cell shows a message, closed here, and creates no file.
    WhenModal([](QWidget* box) { box->close(); });
    EXPECT_FALSE(w.StartRecording(dir.filePath(QStringLiteral("inny.wav")), &input));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("inny.wav"))));

    // "&OK" while recording ends the recording, and the table takes its name.
    QBuffer again(&samples);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    w.SelectEntry(tTableCategory::Wave, 9);
    ASSERT_TRUE(w.StartRecording(dir.filePath(QStringLiteral("drugi.wav")), &again));
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("&OK"))
            b->click();
    }
    EXPECT_FALSE(w.Recording());
    // drugi.wav is stored without quotes, unlike "mój głos.wav" above.
    EXPECT_EQ(EntryText(table, tTableCategory::Wave, 9), QStringLiteral("drugi.wav"));
}

TEST(TableWindow, RecordingWithoutASoundInputSaysSoInPolish)
{
    // Runs only where no sound input is found. "&Nagraj" must then show the no-input message and
    // leave nothing recording.
    if (platform::tWaveRecorder::HasInput())
        GTEST_SKIP() << "this machine has a sound input";
    tFileTableText table;
    tTableWindow w(table, QString());
    w.SelectEntry(tTableCategory::Wave, 1);
    QString said;
    WhenModal([&said](QWidget* box) {
        said = static_cast<QMessageBox*>(box)->text();
        box->close();
    });
    Button(w, "&Nagraj")->trigger();
    EXPECT_EQ(said, Text(TextNoSoundInput));
    EXPECT_FALSE(w.Recording());
}

TEST(TableWindow, ZoomFillsTheScreenAndShrinksToTheTablesCorner)
{
    tFileTableText table;
    tTableWindow w(table, QString());
    // The window is shown before the zoom actions change its state.
    w.show();
    Button(w, "Po&większ")->trigger();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    Button(w, "U&mniejsz")->trigger();
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    // After "U&mniejsz" the window must no longer be maximized, and must be under 1000 wide and at
    // most 300 high.
    EXPECT_LT(w.width(), 1000);
    EXPECT_LE(w.height(), 300);
}
