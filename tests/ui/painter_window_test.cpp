// The painter window: drawing with the mouse on the picture, the bank flows (titles for
// missing and internal banks, bank numbers wrapping round, the save question, a failed
// save that keeps everything), and the main window taking a saved bank into its scene.
#include "base/text.h"
#include "formats/bank_file.h"
#include "formats/scene_file.h"
#include "world/system_palette.h"
#include "platform/sound_player.h"
#include "ui/main_window.h"
#include "ui/paint_canvas.h"
#include "ui/paint_dlg.h"
#include "ui/paint_text_dialog.h"
#include "ui/painter_window.h"
#include "world/element_code.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kortie;
using ui::tPainterWindow;

namespace {

// On release no button is held any more; on a move the event's button is NoButton while the held
// buttons still include the button, as in a real drag.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A drag on the canvas with the left button, in picture pixels.
void Drag(tPainterWindow& w, QPoint from, QPoint to)
{
    // The canvas works in screen pixels, so picture points are scaled by the zoom. From (10,10) to
    // (30,20) at zoom 2: press at (20,20), moves to (40,30) and (60,40), release at (60,40).
    QWidget* canvas = w.Canvas();
    const int z = w.Zoom();
    Mouse(canvas, QEvent::MouseButtonPress, from * z, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, (from + to) / 2 * z, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, to * z, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, to * z, Qt::LeftButton);
}

world::tItemBank ReadBank(const QString& path)
{
    world::tItemBank bank;
    // The load result is ignored; a failed load leaves a default bank for the checks to fail on.
    formats::LoadBankFile(bank, path, formats::tPaletteMatching::Keep, {});
    return bank;
}

// Saves are recorded through the bankSaved hook, and each question is recorded as "title:text" and
// answered with answer; the file chooser returns an empty path.
struct tPainter {
    QTemporaryDir dir;
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    std::vector<QString> saved;
    std::unique_ptr<tPainterWindow> window;

    tPainter()
    {
        ui::tPainterHooks hooks;
        hooks.bankSaved = [this](const QString& file, const world::tItemBank&) { saved.push_back(file); };
        window = std::make_unique<tPainterWindow>(hooks);
        window->SetDefaultBanks(dir.filePath(QStringLiteral("KORTIE")));
        window->SetAsk([this](const QString& title, const QString& text, QMessageBox::StandardButtons) {
            asked << title + QLatin1Char(':') + text;
            return answer;
        });
        window->SetChooseFile([](const QString&, const QString&, bool) { return QString(); });
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST(PainterWindow, AFilledRectangleDrawnWithTheMouseIsSavedToTheBankFile)
{
    tPainter p;
    world::tItemBank blank;
    blank.picture = std::make_shared<const gfx::tIndexedPicture>(world::BlankBankPicture());
    ASSERT_TRUE(formats::SaveBankFile(blank, p.Path("PARK.B03")).ok);
    ASSERT_TRUE(p.window->OpenBank(p.Path("PARK.B03")));
    EXPECT_EQ(p.window->windowTitle(), QStringLiteral("PARK.B03 - QZT Paint"));
    p.window->Engine().SetForeground(12);
    p.window->Engine().SetBackground(14);
    p.window->Engine().SetTool(painter::tTool::FilledRectangle);
    p.window->SetZoom(2);
    Drag(*p.window, QPoint(10, 10), QPoint(30, 20));
    EXPECT_TRUE(p.window->Modified());
    ASSERT_TRUE(p.window->Save());
    EXPECT_FALSE(p.window->Modified());
    ASSERT_EQ(p.saved.size(), 1u);
    const world::tItemBank bank = ReadBank(p.Path("PARK.B03"));
    // The rectangle covers x 10..29 and y 10..19: its edge at (10,10) and (29,19) is in the
    // foreground colour 12 and its inside at (20,15) in the background colour 14, while the end
    // point (30,20) stays 0.
    EXPECT_EQ(bank.picture->Pixel(10, 10), 12);
    EXPECT_EQ(bank.picture->Pixel(29, 19), 12);
    EXPECT_EQ(bank.picture->Pixel(20, 15), 14);
    EXPECT_EQ(bank.picture->Pixel(30, 20), 0);
    // Closing an unchanged bank asks nothing.
    p.window->close();
    // The save just before the close leaves nothing unsaved, so no question is asked.
    EXPECT_TRUE(p.asked.isEmpty());
}

TEST(PainterWindow, BankNumbersWrapRoundAndMissingBanksAreBlack)
{
    tPainter p;
    ASSERT_TRUE(p.window->OpenBank(p.Path("park.C99")));
    EXPECT_EQ(p.window->windowTitle(), QStringLiteral("PARK.C99 (nie istnieje) - QZT Paint"));
    // A bank that does not exist opens as a black picture, index 0.
    EXPECT_EQ(p.window->Engine().Picture().Pixel(100, 100), 0);
    // One past bank 199 (C99) wraps to 0, which the file name writes as B00; the base name keeps
    // its lower case.
    p.window->GoToBank((199 + 1) % 200);
    EXPECT_EQ(QFileInfo(p.window->FileName()).fileName(), QStringLiteral("park.B00"));
    p.window->GoToBank(45);
    EXPECT_EQ(p.window->FileName(), p.Path("park.B45"));
    // A folder with points keeps its name; only the file name is cut.
    QDir(p.dir.path()).mkdir(QStringLiteral("my.banks"));
    // A name with no extension is given one by GoToBank; only the file name changes, and the
    // folder's point is kept.
    ASSERT_TRUE(p.window->OpenBank(p.Path("my.banks/zoo")));
    p.window->GoToBank(7);
    EXPECT_EQ(p.window->FileName(), p.Path("my.banks/zoo.B07"));
}

TEST(PainterWindow, TheHostSuppliesBuiltInBanksAndRedirectsToTheDefaultFile)
{
    tPainter p;
    world::tItemBank defaults;
    defaults.picture = std::make_shared<const gfx::tIndexedPicture>(world::BlankBankPicture());
    ASSERT_TRUE(formats::SaveBankFile(defaults, p.Path("KORTIE.B02")).ok);
    ui::tPainterHooks hooks;
    // Names ending in .B00 get a built-in picture, which the window marks as internal. Any other
    // name missing on disk is rewritten through the reference to KORTIE.B02, and nullopt makes the
    // window load from the rewritten name.
    hooks.bankFastLoad = [&p](QString& name) -> std::optional<world::tItemBank> {
        if (name.endsWith(QLatin1String(".B00"))) {
            world::tItemBank b;
            b.picture = world::BuiltInStandardPicture();
            return b;
        }
        if (!QFile::exists(name))
            name = p.Path("KORTIE.B02");
        return std::nullopt;
    };
    tPainterWindow w(hooks);
    w.SetAsk([&p](const QString& title, const QString&, QMessageBox::StandardButtons) {
        p.asked << title;
        return QMessageBox::Save;  // the file the content came from
    });
    ASSERT_TRUE(w.OpenBank(p.Path("PARK.B00")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PARK.B00 (wewnętrzny) - QZT Paint"));
    EXPECT_NE(w.Engine().Picture().Pixel(20, 10), 0);  // the standard items

    // PARK.B02 does not exist, so its content comes from KORTIE.B02 while the title still names
    // PARK.B02, with no "missing" mark.
    ASSERT_TRUE(w.OpenBank(p.Path("PARK.B02")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PARK.B02 - QZT Paint"));
    w.Engine().EraseAll();
    w.Engine().SetBackground(9);
    // The second EraseAll, after the background is set to 9, fills the picture with 9.
    w.Engine().EraseAll();
    // The one question is answered Save, so the bank is written back to KORTIE.B02 and PARK.B02 is
    // never created.
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(p.asked, QStringList{Text(TextPaintSaving)});
    EXPECT_EQ(ReadBank(p.Path("KORTIE.B02")).picture->Pixel(5, 5), 9);
    EXPECT_FALSE(QFile::exists(p.Path("PARK.B02")));
}

TEST(PainterWindow, TheSaveQuestionGuardsChangesAndAFailedSaveKeepsThem)
{
    tPainter p;
    // The folder "nowhere" does not exist, so a save here has to fail.
    ASSERT_TRUE(p.window->OpenBank(p.Path("nowhere/ZOO.B01")));
    p.window->Engine().SetBackground(4);
    p.window->Engine().EraseAll();
    p.window->show();

    // Cancel keeps the painter open with its changes.
    p.answer = QMessageBox::Cancel;
    p.window->close();
    EXPECT_TRUE(p.window->isVisible());
    ASSERT_EQ(p.asked.size(), 1);
    EXPECT_EQ(p.asked[0], Text(TextPaintChanges) + QLatin1Char(':') + Text(TextPaintSaveQuestion).arg(QStringLiteral("ZOO.B01")));

    // Yes tries to save into a folder that does not exist: it says so and stays open.
    p.answer = QMessageBox::Yes;
    // Yes starts a save that fails: a second question in the window's own caption reports it, the
    // bankSaved hook is never called, and the changes stay.
    p.window->close();
    EXPECT_TRUE(p.window->isVisible());
    EXPECT_TRUE(p.window->Modified());
    EXPECT_TRUE(p.saved.empty());
    EXPECT_TRUE(p.asked.last().startsWith(QStringLiteral("QZT Paint:"))) << p.asked.last().toStdString();
    EXPECT_EQ(p.window->windowTitle(), QStringLiteral("ZOO.B01 (nie istnieje) - QZT Paint"));

    // No closes without saving.
    p.answer = QMessageBox::No;
    p.window->close();
    EXPECT_FALSE(p.window->isVisible());
}

TEST(PainterWindow, SavingABankTheSceneReadsRedrawsTheSceneWithIt)
{
    QTemporaryDir dir;
    ui::tMainWindow window(std::make_unique<platform::tRecordingSoundPlayer>());
    // A scene of its own name: its banks are PARK.Bnn beside it, none of which exists yet.
    world::tScene scene;
    // An empty scene named PARK; item 5 of bank 0 is placed at field (0, 0), and that bank is not
    // on disk.
    ASSERT_TRUE(formats::SaveSceneFile(scene, dir.filePath("PARK.S00")).ok);
    ASSERT_TRUE(window.OpenSceneFile(dir.filePath("PARK.S00")));
    window.Scene().SetField(0, 0, world::ItemCode(0, 5));
    ui::tPaintDlg& paint = window.Painter();
    bool shown = false;
    // Runs once the painter is shown: it checks the opening state (zoom 8, freehand, item frame,
    // internal bank), paints the whole bank in colour 13 and saves it as PARK.B00.
    paint.onShown = [&](tPainterWindow& w) {
        shown = true;
        EXPECT_EQ(w.Zoom(), 8);
        EXPECT_EQ(w.Engine().Tool(), painter::tTool::Freehand);
        EXPECT_TRUE(w.Engine().ItemFrame());
        EXPECT_TRUE(w.windowTitle().contains(Text(TextPaintInternal))) << w.windowTitle().toStdString();
        // The built-in bank is saved under a name the user gives: the scene's own bank file.
        w.SetChooseFile([&dir](const QString&, const QString&, bool) { return dir.filePath("PARK.B00"); });
        w.SetAsk([](const QString&, const QString&, QMessageBox::StandardButtons) { return QMessageBox::No; });
        w.Engine().SetBackground(13);
        w.Engine().EraseAll();
        EXPECT_TRUE(w.Save());
        w.close();
    };
    // OpenPainter should return only after the painter closes, since shown is checked right after
    // it; the guard closes any modal widget left open, so the test cannot hang.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(5000);
    window.OpenPainter(world::ItemCode(0, 5), false);
    EXPECT_TRUE(shown);
    ASSERT_TRUE(QFile::exists(dir.filePath("PARK.B00")));
    // The painter's state keeps the last background colour after it has closed.
    EXPECT_EQ(paint.state.background, 13);
    const world::tItemBank* bank = window.Scene().Banks().Available(0);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->picture->Pixel(5, 5), 13);
    // The scene shows the new item 5 at field (0, 0).
    const QImage shownScene = window.Scene().Surfaces().Buffer().Image();
    // OR-ing in 0xFF000000 compares the colours without their alpha; (20, 15) lies inside the item
    // shown at field (0, 0).
    EXPECT_EQ(shownScene.pixel(20, 15) | 0xFF000000u, world::SystemPalette[13] | 0xFF000000u);
}

TEST(PainterWindow, TheGridShowsOnlyFromFourHundredPercent)
{
    tPainter p;
    ASSERT_TRUE(p.window->OpenBank(p.Path("GRID.B01")));
    p.window->Engine().SetBackground(15);
    p.window->Engine().EraseAll();
    p.window->Canvas()->Refresh();
    // Each zoom is grabbed with the grid off and on; the two images should differ only from zoom 4
    // up.
    for (const auto& [zoom, visible] : {std::pair{2, false}, std::pair{4, true}, std::pair{8, true}}) {
        p.window->SetZoom(zoom);
        p.window->Canvas()->SetGrid(false);
        const QImage plain = p.window->Canvas()->grab(QRect(0, 0, 64, 64)).toImage();
        p.window->Canvas()->SetGrid(true);
        const QImage grid = p.window->Canvas()->grab(QRect(0, 0, 64, 64)).toImage();
        EXPECT_EQ(plain != grid, visible) << zoom;
        if (visible) {
            // The last screen column of each enlarged pixel is grey, the others white.
            EXPECT_EQ(QColor(grid.pixel(zoom - 1, 1)).red(), QColor(grid.pixel(zoom - 1, 1)).blue());
            EXPECT_NE(grid.pixel(zoom - 1, 1), qRgb(255, 255, 255));
            EXPECT_EQ(grid.pixel(zoom - 2, 1) | 0xFF000000u, qRgb(255, 255, 255));
        }
    }
}

TEST(PainterWindow, ABankExportedAsBitmapImportsBackIntoAnotherBank)
{
    tPainter p;
    ASSERT_TRUE(p.window->OpenBank(p.Path("A.B01")));
    p.window->Engine().SetBackground(6);
    p.window->Engine().EraseAll();
    p.window->SetChooseFile([&p](const QString&, const QString&, bool) { return p.Path("picture"); });
    // The seventh action of the menu bar's first menu; the chooser answers "picture" without an
    // extension, and the file appears as picture.bmp.
    p.window->findChild<QMenuBar*>()->actions()[0]->menu()->actions()[6]->trigger();  // "&Eksportuj BMP..."
    ASSERT_TRUE(QFile::exists(p.Path("picture.bmp")));

    ASSERT_TRUE(p.window->OpenBank(p.Path("B.B02")));
    p.window->Engine().SetTransparentPlacing(false);
    ASSERT_TRUE(p.window->ImportBitmap(p.Path("picture.bmp")));
    EXPECT_TRUE(p.window->Modified());
    // (300, 200) lies inside the imported picture, which was filled with colour 6.
    EXPECT_EQ(p.window->Engine().Picture().Pixel(300, 200), 6);
    // A file that is no bitmap says so and changes nothing.
    QFile bad(p.Path("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("XX not a bitmap");
    bad.close();
    p.asked.clear();
    // A file that is not a bitmap brings one message that contains the bad-format text and leaves
    // the picture as it was.
    EXPECT_FALSE(p.window->ImportBitmap(p.Path("bad.bmp")));
    ASSERT_EQ(p.asked.size(), 1);
    EXPECT_TRUE(p.asked[0].contains(Text(TextBadFormat)));
    EXPECT_EQ(p.window->Engine().Picture().Pixel(300, 200), 6);
}

TEST(PainterWindow, TheTextDialogAnswersEscAndOk)
{
    QWidget owner;
    // The zero-delay timer fires inside the dialog's own event loop, after AskPaintText has opened
    // it: it types the text, then presses OK or sends Esc.
    const auto typeThen = [](const QString& text, bool ok) {
        QTimer::singleShot(0, [=] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), Text(TextPaintTextTitle));
            dialog->findChild<QPlainTextEdit*>()->insertPlainText(text);
            if (ok) {
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (b->text() == Text(TextPaintTextOk))
                        b->click();
            } else {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(dialog, &esc);
            }
        });
    };
    typeThen(QStringLiteral("Ala"), false);
    // Esc gives no text at all, even though something was typed.
    EXPECT_FALSE(ui::AskPaintText(&owner, {QString(), QFont()}, QSize(195, 97)));
    typeThen(QString(300, QLatin1Char('a')), true);
    const std::optional<ui::tPaintText> text =
        ui::AskPaintText(&owner, {QString(), QFont(QStringLiteral("DejaVu Sans"), 14)}, QSize(195, 97));
    ASSERT_TRUE(text);
    // Of the 300 characters typed, 255 are kept.
    EXPECT_EQ(text->text.size(), 255);  // the text box holds at most 255 characters
    // The font passed in comes back with its point size.
    EXPECT_EQ(text->font.pointSize(), 14);
}
