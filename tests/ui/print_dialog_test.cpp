// Printing from the programming page: the "Druk" dialog prints what the grid shows (a
// page file is the grid's own picture of the same lines), leaves the selected block as it
// was on every way out, and the Program menu offers print, statistics and the hidden run.
#include "base/text.h"
#include "editor/element_painter.h"
#include "editor/options.h"
#include "formats/program_file.h"
#include "language/program_text.h"
#include "platform/sound_player.h"
#include "ui/main_window.h"
#include "ui/print_dialog.h"
#include "ui/program_grid.h"
#include "ui/programming_page.h"
#include "ui/statistics_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kortie;
using ui::tMainWindow;
using ui::tPrintDialog;

namespace {

// Builds a shown main window on the programming page from program text: the text is assembled,
// saved as a program file in a temporary folder and opened, so each test starts from a loaded
// file.
struct tPrintWindow {
    QTemporaryDir dir;
    tMainWindow window{std::make_unique<platform::tRecordingSoundPlayer>()};
    explicit tPrintWindow(const QString& text)
    {
        // The header line is added here, so callers pass only the program's lines.
        language::tProgram program = language::AssembleProgram(QStringLiteral("kortie-program 1\n") + text);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("druk.bpr"));
        EXPECT_TRUE(formats::SaveProgram(program, path).ok);
        EXPECT_TRUE(window.OpenProgramFile(path));
        window.SetPage(tMainWindow::ProgrammingPage);
        // Every question the window asks is answered Yes, so no confirmation box can stop a test.
        window.SetQuestion([](const QString&, const QString&) { return tMainWindow::tAnswer::Yes; });
        window.show();
        // A few event-loop turns let the window show and lay out its grid before a test reads cell
        // sizes or pictures.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    ui::tProgramGrid* Grid() { return window.Programming()->Grid(); }
    QAction* Named(const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); }
    // Runs `inside` once the next modal dialog is up.
    static void WhenModal(std::function<void(QWidget*)> inside)
    {
        // The timer is on the heap and polls every 10 ms because it has to outlive this call and
        // fire inside the modal dialog's own event loop. It stops and is deleted before `inside`
        // runs, so `inside` runs once even if it spins events itself.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, inside] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                inside(modal);
            }
        });
        timer->start(10);
    }
};

// Only a key press is sent, with no release.
void PressEsc(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

}  // namespace

TEST(PrintDialog, APageFileIsTheGridsOwnPictureOfTheSameLines)
{
    tPrintWindow w(QStringLiteral("step left step nl\n3 * begin step end nl\n\"komentarz\" nl\nright"));
    tPrintDialog* dialog = w.window.PrintDialog();
    dialog->SetDestination(tPrintDialog::tDestination::Files);
    const QString page = QDir(w.dir.path()).filePath(QStringLiteral("STRONA01.BMP"));
    // With the file asker returning its proposal, the page is written to exactly this path in the
    // temporary folder.
    dialog->Settings().lastFileName = page;
    dialog->SetFileAsker([](const QString&, const QString& proposal, const QString&) { return proposal; });
    // Scheduled before OpenPrint because OpenPrint does not return until the modal dialog is left.
    tPrintWindow::WhenModal([dialog](QWidget*) { dialog->findChild<QPushButton*>(QStringLiteral("printButton"))->click(); });
    // Without black: set through the dialog's own check box, as a user would.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        if (box->text() == Text(TextPrintNoBlack))
            box->setChecked(false);
    // OpenPrint returns the number of pages printed. The argument is false here and true in the
    // block test.
    ASSERT_EQ(w.window.OpenPrint(false), 1);

    const QImage printed = QImage(page).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(printed.isNull());
    const editor::tGridLayout& layout = w.Grid()->Layout();
    // The reference picture is drawn with the grid's own layout and error list and the default
    // editor options, with the selection left out, as the printed page has it.
    editor::tRenderOptions options;
    options.selection = false;
    options.joins = editor::tOptions().wholeCommands;
    options.errorMarks = editor::tOptions().showErrors;
    options.errors = w.Grid()->Description().errors;
    const QImage grid = w.Grid()->ElementPainter().LinesPicture(layout, 0, layout.LineCount(), options);
    EXPECT_EQ(printed.size(), grid.size());
    // Both images are compared as RGB32, so a difference in the BMP's stored pixel format does not
    // count.
    EXPECT_TRUE(printed == grid);
}

TEST(PrintDialog, TheBlockStaysAsItWasOnEveryWayOutAndItsEntryNeedsABlock)
{
    // Elements 0 to 2 are steps and 3 is the line end. Block 1..3 therefore holds two steps on one
    // row.
    tPrintWindow w(QStringLiteral("step step step nl\nleft left"));
    QAction* block = w.Named("printBlock");
    ASSERT_TRUE(block && w.Named("printProgram"));
    // The block entry is off until a block is shown.
    EXPECT_FALSE(block->isEnabled());
    w.Grid()->ShowBlock(1, 3);
    EXPECT_TRUE(block->isEnabled());

    tPrintDialog* dialog = w.window.PrintDialog();
    dialog->SetDestination(tPrintDialog::tDestination::Pdf);
    const QString pdf = QDir(w.dir.path()).filePath(QStringLiteral("blok.pdf"));
    dialog->SetFileAsker([&](const QString&, const QString&, const QString&) { return pdf; });
    // Each way of leaving the dialog, with the pages it should report. Only the print button
    // prints, and it comes last, so the PDF check below rests on that pass.
    const struct {
        const char* name;
        std::function<void(QWidget*)> leave;
        int pages;
    } ways[] = {
        {"Esc", [](QWidget* d) { PressEsc(d); }, 0},
        {"close box", [](QWidget* d) { d->close(); }, 0},
        {"Anuluj", [](QWidget* d) {
             for (QPushButton* b : d->findChildren<QPushButton*>())
                 if (b->text() == Text(TextPrintCancel))
                     b->click();
         }, 0},
        {"Druk", [](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("printButton"))->click(); }, 1},
    };
    // The same dialog and block are used for every pass. After each way out, the block must still
    // be 1..3 and the program must not count as modified.
    for (const auto& way : ways) {
        tPrintWindow::WhenModal(way.leave);
        EXPECT_EQ(w.window.OpenPrint(true), way.pages) << way.name;
        EXPECT_EQ(w.Grid()->Edit()->Block().start, 1) << way.name;
        EXPECT_EQ(w.Grid()->Edit()->Block().end, 3) << way.name;
        EXPECT_FALSE(w.window.ProgramModified()) << way.name;
    }
    EXPECT_TRUE(QFileInfo::exists(pdf));
    // The preview of the block is its two steps, one row.
    EXPECT_EQ(dialog->PreviewPicture().size(), QSize(2 * editor::CellWidth, editor::CellHeight));
}

TEST(PrintDialog, TheWholeProgramEntryIsOnCtrlPAndAFailureIsToldNotCounted)
{
    // The elements are step, line end and left, which lay out as two rows with at most two cells
    // in a row.
    tPrintWindow w(QStringLiteral("step nl\nleft"));
    tPrintDialog* dialog = w.window.PrintDialog();
    dialog->SetDestination(tPrintDialog::tDestination::Files);
    QStringList told;
    // Messages the dialog gives are collected here. The asker names a file in a folder that does
    // not exist, so writing the page fails.
    dialog->SetTeller([&](const QString& text) { told << text; });
    dialog->SetFileAsker([](const QString&, const QString&, const QString&) {
        return QStringLiteral("/nonexistent-kortie-folder/STR01.BMP");
    });
    QSize preview;
    tPrintWindow::WhenModal([&](QWidget* d) {
        preview = dialog->PreviewPicture().size();
        d->findChild<QPushButton*>(QStringLiteral("printButton"))->click();
    });
    QAction* print = w.Named("printProgram");
    ASSERT_TRUE(print);
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The action is triggered directly rather than through OpenPrint, so no page count is read.
    // The failure shows up only as the one message collected and the dialog being closed.
    print->trigger();
    EXPECT_EQ(preview, QSize(editor::CellWidth * 2, 2 * editor::CellHeight));  // step and its line end, then left
    ASSERT_EQ(told.size(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

TEST(PrintDialog, StatisticsCountWhatATeacherAsksAbout)
{
    // The program has one comment and begins nested two deep, which are the values the statistics
    // should give.
    tPrintWindow w(QStringLiteral("step nl\nrem \"uwaga\" nl\nbegin begin step end end nl\nright"));
    QAction* statistics = w.Named("statistics");
    ASSERT_TRUE(statistics);
    QString elements, depth, comments;
    tPrintWindow::WhenModal([&](QWidget* d) {
        // If the modal is not the statistics window, the values stay empty and the expectations
        // below fail. Esc still closes the modal, so the trigger returns.
        auto* window = qobject_cast<ui::tStatisticsWindow*>(d);
        if (window) {
            elements = window->Value(TextStatisticsElements);
            depth = window->Value(TextStatisticsDepth);
            comments = window->Value(TextStatisticsComments);
        }
        PressEsc(d);
    });
    statistics->trigger();
    EXPECT_EQ(elements, QString::number(w.window.Program().Count()));
    EXPECT_EQ(depth, QStringLiteral("2"));
    EXPECT_EQ(comments, QStringLiteral("1"));
}

TEST(PrintDialog, AltF9IsAHiddenStartOfTheProgrammingPage)
{
    tPrintWindow w(QStringLiteral("step"));
    QAction* hidden = w.Named("hiddenStart");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F9));
    // Only the top-level menus and their direct entries are searched. The action has its shortcut
    // but sits in none of them.
    for (QAction* menu : w.window.menuBar()->actions()) {
        if (menu->menu()) {
            EXPECT_FALSE(menu->menu()->actions().contains(hidden));
        }
    }
}

TEST(PrintDialog, FitToWidthTakesTheScaleFromThePageAndACancelledFileKeepsTheDialog)
{
    // Three steps on one line make the picture three cells wide, which is the width passed to
    // FitToWidthScale below.
    tPrintWindow w(QStringLiteral("step step step"));
    tPrintDialog* dialog = w.window.PrintDialog();
    dialog->SetDestination(tPrintDialog::tDestination::Pdf);
    int asked = 0;
    dialog->SetFileAsker([&](const QString&, const QString&, const QString&) {
        ++asked;
        // An empty name counts as a cancelled file dialog.
        return QString();  // the file dialog cancelled: nothing printed, the dialog stays
    });
    bool sliderOn = true, stillOpen = false;
    int scale = 0;
    // Everything is read inside the modal dialog. With fit to width ticked, the slider is off and
    // the scale comes from the page. The print click reaches the asker once, and after the cancel
    // the dialog is still visible. Unticking and Esc then leave without printing.
    tPrintWindow::WhenModal([&](QWidget* d) {
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            if (box->text() == Text(TextPrintFitWidth))
                box->setChecked(true);
        sliderOn = d->findChild<QSlider*>()->isEnabled();
        scale = dialog->Settings().scale;
        d->findChild<QPushButton*>(QStringLiteral("printButton"))->click();
        stillOpen = d->isVisible();
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            if (box->text() == Text(TextPrintFitWidth))
                box->setChecked(false);
        PressEsc(d);
    });
    // Nothing was printed, so no pages are counted.
    EXPECT_EQ(w.window.OpenPrint(false), 0);
    EXPECT_FALSE(sliderOn);
    EXPECT_EQ(scale, shell::FitToWidthScale(dialog->Printer().width(), 3 * editor::CellWidth));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(stillOpen);
    // After unticking fit to width, the scale returns to the slider's 100.
    EXPECT_EQ(dialog->Settings().scale, 100);  // the slider's scale again
}
