// The options dialog edits a copy: what it shows comes from the options, "Domyślne" puts
// the defaults back into the dialog, and what it was not shown stays as it was.
#include "ui/options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kortie;

TEST(OptionsDialog, ShowsTheOptionsAndRestoresTheDefaults)
{
    editor::tOptions options;
    options.autoIndent = false;
    options.exitPrompt = true;
    options.spacesInTab = 4;
    options.kortieSounds = true;
    options.fonts[5] = QStringLiteral("Comic");
    ui::tOptionsDialog dialog(options, 9);
    EXPECT_EQ(dialog.Options(), options);
    EXPECT_EQ(dialog.HistoryCount(), 9);

    // A switch clicked in the dialog is in what it gives back.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("&Minimalizuj przed uruchomieniem"))
            box->click();
    }
    EXPECT_TRUE(dialog.Options().minimizeAtRun);

    dialog.RestoreDefaults();
    editor::tOptions expected;
    expected.kortieSounds = true;  // not on the dialog's pages
    expected.fonts[5] = QStringLiteral("Comic");
    EXPECT_EQ(dialog.Options(), expected);
    EXPECT_EQ(dialog.HistoryCount(), 5);
}

// Each colour chooser opens the colour dialog on its colour; OK there puts the chosen colour
// into what the dialog gives back (keeping the command colour's palette-relative mark),
// Cancel or Esc leaves it, and "Domyślne" brings back the default colours.
TEST(OptionsDialog, ColourChoosersChangeOnlyTheirColour)
{
    struct tCase {
        const char* sample;
        int32_t editor::tOptions::*single;
        int debug;  // index into debugColors, or -1
    };
    const tCase cases[] = {
        {"{ abc }", &editor::tOptions::commentBackgroundColor, -1},
        {"abc", &editor::tOptions::commandColor, -1},
        {"12345678", nullptr, 0},
        {"123.4567", nullptr, 1},
        {"TextText", nullptr, 2},
    };
    for (const tCase& c : cases) {
        for (const bool accept : {true, false}) {
            const editor::tOptions options;
            ui::tOptionsDialog dialog(options, 5);
            QPushButton* button = nullptr;
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (b->text() == QLatin1String(c.sample) && !button)
                    button = b;
            ASSERT_TRUE(button) << c.sample;
            QTimer::singleShot(0, [accept] {
                auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                ASSERT_TRUE(colours);
                colours->setCurrentColor(QColor(10, 20, 30));
                accept ? colours->accept() : colours->reject();
            });
            button->click();
            editor::tOptions expected = options;
            if (accept) {
                int32_t& changed = c.single ? expected.*c.single : expected.debugColors[size_t(c.debug)];
                changed = editor::ColourToStored(QColor(10, 20, 30), changed);
            }
            EXPECT_EQ(dialog.Options(), expected) << c.sample << " " << accept;
            dialog.RestoreDefaults();
            EXPECT_EQ(dialog.Options(), options) << c.sample;
        }
    }
    EXPECT_EQ(editor::ColourToStored(QColor(10, 20, 30), editor::PaletteRelative | 5),
              editor::PaletteRelative | editor::StoredColour(10, 20, 30));
}
