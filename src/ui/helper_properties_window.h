// The helper properties window "Właściwości pomocnika": a helper's header icons, its first
// line, its length in elements and how many calls reach it. It follows the program while
// it is open, and an element of a helper (its definition or a call of it) put down on its
// icons shows that helper instead. A call whose name reaches no helper is said so.
#pragma once

#include "language/element_codes.h"

#include <QDialog>

class QLabel;

namespace kortie::ui {

class tProgramGrid;

class tHelperPropertiesWindow : public QDialog {
    Q_OBJECT
public:
    tHelperPropertiesWindow(tProgramGrid* grid, QWidget* parent);

    // Shows the helper of the definition or call at program index `index`; false (after
    // the message) when a call's name reaches no helper.
    bool ShowFor(int index);
    // Shows the helper whose definition marker is at `marker`.
    void ShowHelper(int marker);
    // An element carried from program index `from` put down at the screen point `global`:
    // taken when it falls on the icons and is a helper's definition or call.
    bool DropAt(QPoint global, language::tElementCode code, int from);
    int Marker() const { return mMarker; }
    QString Summary() const;

private:
    tProgramGrid* mGrid;
    int mMarker = -1;
    QLabel* mIcons = nullptr;
    QLabel* mFirstLine = nullptr;
    QLabel* mLength = nullptr;
    QLabel* mUses = nullptr;

    void Refresh();
};

}  // namespace kortie::ui
