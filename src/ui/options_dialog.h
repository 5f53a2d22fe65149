// The options dialog ("Opcje środowiska"): the environment's switches on three pages, edited
// on a copy. OK hands the copy back, "Domyślne" puts the defaults into the dialog, Cancel
// forgets every change.
#pragma once

#include "editor/options.h"

#include <QDialog>

class QCheckBox;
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
    QSpinBox* mSpaces;
    QSpinBox* mHistory;

    void Show(const editor::tOptions& options, int historyCount);
};

}  // namespace kortie::ui
