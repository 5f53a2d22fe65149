// The options dialog edits a copy: what it shows comes from the options, "Domyślne" puts
// the defaults back into the dialog, and what it was not shown stays as it was.
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QPushButton>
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
