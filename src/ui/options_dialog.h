// The options dialog ("Opcje środowiska"): the environment's switches on three pages and its
// colours on a fourth, edited on a copy. OK hands the copy back, "Domyślne" puts the defaults
// into the dialog, Cancel forgets every change.
#pragma once

#include "editor/options.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace kortie::ui {

class tOptionsDialog : public QDialog {
    Q_OBJECT

public:
    tOptionsDialog(const editor::tOptions& options, int historyCount, QWidget* parent = nullptr);

    // What the dialog shows now.
    editor::tOptions Options() const;
    int HistoryCount() const;
    // Puts the defaults into the dialog (the "Domyślne" button).
    void RestoreDefaults();

private:
    editor::tOptions mOriginal;
    struct tSwitch {
        bool editor::tOptions::*member;
        QCheckBox* box;
    };
    std::vector<tSwitch> mSwitches;
    // A colour chooser: a button that shows the colour (on a sample of what it colours)
    // and opens the colour dialog; `stored` is what the dialog shows now.
    struct tColourChoice {
        int32_t* stored;
        QPushButton* button;
    };
    std::vector<tColourChoice> mColours;
    editor::tOptions mShown;  // the colours the choosers show
    QSpinBox* mSpaces;
    QSpinBox* mHistory;

    void Show(const editor::tOptions& options, int historyCount);
    void ShowColours();
    void ChooseColour(const tColourChoice& choice);
};

}  // namespace kortie::ui
