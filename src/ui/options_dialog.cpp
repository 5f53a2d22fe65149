/*
 * Edits a copy of the environment's options in a tabbed dialog: each check box is bound to one
 * bool field of `editor::tOptions` through a pointer-to-member kept in `mSwitches`, and each
 * colour button writes into a field of `mShown`. `Show` copies an options value into the widgets
 * and into `mShown`, and `ShowColours` restyles every colour button from `mShown`. `Options()`
 * starts from `mOriginal` and lays the widget states and `mShown` colours over it, so fields the
 * dialog never shows pass through unchanged. The history count lives outside `tOptions` and is
 * read on its own through `HistoryCount()`.
 */
#include "ui/options_dialog.h"

#include "base/text.h"
#include "shell/app_settings.h"
#include "ui/dialog_buttons.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kortie::ui {

// `mSpaces` and `mHistory` are made in the initializer list, so the body can lay them out.
tOptionsDialog::tOptionsDialog(const editor::tOptions& options, int historyCount, QWidget* parent)
    : QDialog(parent), mOriginal(options), mSpaces(new QSpinBox(this)), mHistory(new QSpinBox(this))
{
    setWindowTitle(Text(TextOptionsTitle));
    auto* tabs = new QTabWidget(this);
    // Adds a tab holding a form layout and returns that layout for its rows.
    auto page = [&](int title) {
        auto* widget = new QWidget(tabs);
        auto* layout = new QFormLayout(widget);
        tabs->addTab(widget, Text(title));
        return layout;
    };
    // The push order of `mSwitches` is the order in which `Show` and `Options()` visit the check
    // boxes.
    auto add = [&](QFormLayout* layout, int text, bool editor::tOptions::*member) {
        auto* box = new QCheckBox(Text(text), this);
        layout->addRow(box);
        mSwitches.push_back({member, box});
    };
    QFormLayout* show = page(TextShowPage);
    add(show, TextShowTransparent, &editor::tOptions::showTransparent);
    add(show, TextWholeCommands, &editor::tOptions::wholeCommands);
    add(show, TextShowErrors, &editor::tOptions::showErrors);
    add(show, TextShowPosition, &editor::tOptions::showPosition);
    // `setValue` clamps to this range, so a stored 0 shows as 1, and `Options()` then returns 1.
    mSpaces->setRange(1, 16);
    show->addRow(Text(TextSpacesInTab), mSpaces);
    QFormLayout* editing = page(TextEditorPage);
    add(editing, TextAutoIndent, &editor::tOptions::autoIndent);
    add(editing, TextAutoPopup, &editor::tOptions::autoPopup);
    mHistory->setRange(0, 99);
    editing->addRow(Text(TextHistoryCount), mHistory);
    QFormLayout* program = page(TextProgramPage);
    add(program, TextMinimizeAtRun, &editor::tOptions::minimizeAtRun);
    add(program, TextHoldSceneAtEnd, &editor::tOptions::holdSceneAtEnd);
    add(program, TextSaveAtRun, &editor::tOptions::saveProgramAtRun);
    add(program, TextPromptBeforeSaving, &editor::tOptions::promptBeforeSaving);
    add(program, TextProgramSounds, &editor::tOptions::programSounds);
    add(program, TextExitPrompt, &editor::tOptions::exitPrompt);
    add(program, TextAutoOpenLast, &editor::tOptions::autoOpenLast);
    add(program, TextMultipleInstances, &editor::tOptions::allowMultipleInstances);
    QFormLayout* colours = page(TextColoursPage);
    // `stored` points into `mShown`, a member, so it stays valid for the dialog's life.
    auto chooser = [&](QFormLayout* layout, int text, int32_t* stored, const QString& sample) {
        auto* button = new QPushButton(sample, this);
        button->setToolTip(Text(TextChooseColourHint));
        button->setMinimumWidth(120);
        layout->addRow(Text(text), button);
        const tColourChoice choice{stored, button};
        mColours.push_back(choice);
        // The lambda holds its own copy of the choice, so later growth of `mColours` cannot
        // invalidate it.
        connect(button, &QPushButton::clicked, this, [this, choice] { ChooseColour(choice); });
    };
    chooser(colours, TextCommentBackgroundColour, &mShown.commentBackgroundColor, QStringLiteral("{ abc }"));
    chooser(colours, TextCommentTextColour, &mShown.commentTextColor, QStringLiteral("{ abc }"));
    chooser(colours, TextCommandColour, &mShown.commandColor, QStringLiteral("abc"));
    auto* debug = new QGroupBox(Text(TextDebugColours), this);
    auto* debugLayout = new QFormLayout(debug);
    // Entries 0, 1 and 2 of `debugColors` go to the integer, real and string samples.
    chooser(debugLayout, TextDebugInteger, &mShown.debugColors[0], QStringLiteral("12345678"));
    chooser(debugLayout, TextDebugReal, &mShown.debugColors[1], QStringLiteral("123.4567"));
    chooser(debugLayout, TextDebugString, &mShown.debugColors[2], QStringLiteral("TextText"));
    colours->addRow(debug);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    // The Reset-role button does not emit `accepted`, so it only runs `RestoreDefaults`.
    QPushButton* defaults = buttons->addButton(Text(TextDefaults), QDialogButtonBox::ResetRole);
    defaults->setToolTip(Text(TextDefaultsHint));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(defaults, &QPushButton::clicked, this, &tOptionsDialog::RestoreDefaults);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    // Called last, once every switch and chooser exists, so each widget gets its starting value.
    Show(options, historyCount);
}

void tOptionsDialog::Show(const editor::tOptions& options, int historyCount)
{
    for (const tSwitch& s : mSwitches)
        s.box->setChecked(options.*(s.member));
    mSpaces->setValue(options.spacesInTab);
    mHistory->setValue(historyCount);
    // Only the colour fields of `mShown` are filled; its other fields are never read.
    mShown.commentBackgroundColor = options.commentBackgroundColor;
    mShown.commentTextColor = options.commentTextColor;
    mShown.commandColor = options.commandColor;
    mShown.debugColors = options.debugColors;
    ShowColours();
}

void tOptionsDialog::ShowColours()
{
    // A comment's sample shows its text colour on its background; the others black ink.
    const QColor commentInk = editor::StoredToColour(mShown.commentTextColor);
    for (const tColourChoice& choice : mColours) {
        // The comment-text chooser is recognised by its address. It shows the comment background
        // with the comment text colour on it. The comment-background chooser shows its own colour
        // with comment ink. All other choosers show their own colour with black ink.
        const bool commentText = choice.stored == &mShown.commentTextColor;
        const QColor back = editor::StoredToColour(commentText ? mShown.commentBackgroundColor : *choice.stored);
        const QColor ink = commentText || choice.stored == &mShown.commentBackgroundColor ? commentInk : QColor(Qt::black);
        choice.button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #555; padding: 4px; }")
                                         .arg(back.name(), ink.name()));
    }
}

void tOptionsDialog::ChooseColour(const tColourChoice& choice)
{
    // The colour dialog opens at the current colour and runs modally; cancelling leaves `stored`
    // untouched.
    QColorDialog dialog(editor::StoredToColour(*choice.stored), this);
    dialog.setWindowTitle(choice.button->toolTip());
    if (dialog.exec() != QDialog::Accepted)
        return;
    *choice.stored = editor::ColourToStored(dialog.selectedColor(), *choice.stored);
    // Restyles every button, because comment samples depend on two colours.
    ShowColours();
}

void tOptionsDialog::RestoreDefaults()
{
    // The defaults of the switches and colours; what the dialog does not show stays as it was.
    editor::tOptions defaults;
    defaults.kortieSounds = mOriginal.kortieSounds;
    defaults.fonts = mOriginal.fonts;
    defaults.tutorial = mOriginal.tutorial;
    // `Show` reads only the switches, the spaces and the colours, and `mOriginal` is unchanged.
    // Nothing is applied until `Options()` is read, and the history count goes back to
    // `shell::DefaultHistoryCount`.
    Show(defaults, shell::DefaultHistoryCount);
}

editor::tOptions tOptionsDialog::Options() const
{
    // Fields such as fonts, tutorial and sounds keep the values the dialog was given.
    editor::tOptions options = mOriginal;
    for (const tSwitch& s : mSwitches)
        options.*(s.member) = s.box->isChecked();
    options.spacesInTab = mSpaces->value();
    options.commentBackgroundColor = mShown.commentBackgroundColor;
    options.commentTextColor = mShown.commentTextColor;
    options.commandColor = mShown.commandColor;
    options.debugColors = mShown.debugColors;
    return options;
}

int tOptionsDialog::HistoryCount() const
{
    return mHistory->value();
}

}  // namespace kortie::ui
