// "Definicja makra": the macro of one command built by clicking a palette of twelve icons
// (brackets, block marks, a comma, the asking steps, a comment, a line end and a line
// split). The line starts with the command itself, which "&Wstecz" never takes away, and
// holds at most twelve icons; OK hands the rest of the line and the "&Zawsze dokończ"
// option back, "&Anuluj" and Esc drop them.
#pragma once

#include "editor/element_painter.h"
#include "editor/macros.h"

#include <QDialog>

class QCheckBox;

namespace kortie::ui {

class tIconRow;

class tMacroDialog : public QDialog {
    Q_OBJECT

public:
    // `existing` (may be null) is the command's macro as stored.
    tMacroDialog(language::tElementCode command, const editor::tMacro* existing, world::tBankTable* banks,
                 QWidget* parent);

    language::tElementCode Command() const { return mCommand; }
    // The elements after the command, and the options, as OK stores them.
    std::vector<language::tElementCode> Elements() const;
    int32_t Options() const;
    // A click on palette icon i (0..11); false when the line is full.
    bool ClickPalette(int i);
    void Back();
    QWidget* Palette() const;
    QWidget* Line() const;

private:
    language::tElementCode mCommand;
    std::vector<language::tElementCode> mLine;  // the command first
    editor::tElementPainter mPainter;
    tIconRow* mPalette;
    tIconRow* mLineView;
    QCheckBox* mAlways;
};

}  // namespace kortie::ui
