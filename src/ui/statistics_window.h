// The program's numbers for a teacher ("S&tatystyka..."): a small modal window of labels,
// made from one editor::ProgramStatistics of the program as it is when opened.
#pragma once

#include "editor/program_statistics.h"

#include <QDialog>

namespace kortie::ui {

class tStatisticsWindow : public QDialog {
    Q_OBJECT

public:
    tStatisticsWindow(const editor::tProgramStatistics& statistics, QWidget* parent);
    // The shown value of a row, by its caption's text number (for tests).
    QString Value(int textNo) const;
};

}  // namespace kortie::ui
