// The programming page until the program grid comes: the current program shown read-only
// in the text form of programs, so a teacher can see what a file holds, with the start
// command beside it.
#pragma once

#include "language/program.h"

#include <QPlainTextEdit>
#include <QWidget>

namespace kortie::ui {

class tProgrammingPage : public QWidget {
    Q_OBJECT

public:
    explicit tProgrammingPage(QWidget* parent = nullptr);

    // Shows `program` (or says why it cannot be shown as text).
    void Show(const language::tProgram& program);
    QString ShownText() const { return mText->toPlainText(); }

private:
    QPlainTextEdit* mText;
};

}  // namespace kortie::ui
