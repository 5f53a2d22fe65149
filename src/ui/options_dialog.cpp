#include "ui/options_dialog.h"

#include "base/text.h"
#include "shell/app_settings.h"
#include "ui/dialog_buttons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kortie::ui {

tOptionsDialog::tOptionsDialog(const editor::tOptions& options, int historyCount, QWidget* parent)
    : QDialog(parent), mOriginal(options), mSpaces(new QSpinBox(this)), mHistory(new QSpinBox(this))
{
    setWindowTitle(Text(TextOptionsTitle));
    auto* tabs = new QTabWidget(this);
    auto page = [&](int title) {
        auto* widget = new QWidget(tabs);
        auto* layout = new QFormLayout(widget);
        tabs->addTab(widget, Text(title));
        return layout;
    };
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

    QDialogButtonBox* buttons = OkCancelButtons(this);
    QPushButton* defaults = buttons->addButton(Text(TextDefaults), QDialogButtonBox::ResetRole);
    defaults->setToolTip(Text(TextDefaultsHint));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(defaults, &QPushButton::clicked, this, &tOptionsDialog::RestoreDefaults);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    Show(options, historyCount);
}

void tOptionsDialog::Show(const editor::tOptions& options, int historyCount)
{
    for (const tSwitch& s : mSwitches)
        s.box->setChecked(options.*(s.member));
    mSpaces->setValue(options.spacesInTab);
    mHistory->setValue(historyCount);
}

void tOptionsDialog::RestoreDefaults()
{
    // The defaults of the switches; what the dialog does not show stays as it was.
    editor::tOptions defaults;
    defaults.kortieSounds = mOriginal.kortieSounds;
    defaults.fonts = mOriginal.fonts;
    defaults.tutorial = mOriginal.tutorial;
    defaults.commentBackgroundColor = mOriginal.commentBackgroundColor;
    defaults.commentTextColor = mOriginal.commentTextColor;
    defaults.commandColor = mOriginal.commandColor;
    defaults.debugColors = mOriginal.debugColors;
    Show(defaults, shell::DefaultHistoryCount);
}

editor::tOptions tOptionsDialog::Options() const
{
    editor::tOptions options = mOriginal;
    for (const tSwitch& s : mSwitches)
        options.*(s.member) = s.box->isChecked();
    options.spacesInTab = mSpaces->value();
    return options;
}

int tOptionsDialog::HistoryCount() const
{
    return mHistory->value();
}

}  // namespace kortie::ui
