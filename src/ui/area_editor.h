// The area editor ("Edytor Obszarów"): the scene with every defined area drawn as an
// outline, the current one highlighted and its coordinates in an edit field. Areas are
// moved and resized by dragging a part of them, copied with a right-button drag, selected
// by clicking. The editor works on its own copy of the 200 areas; the caller takes Areas()
// only when the dialog was accepted, so cancelling changes nothing.
#pragma once

#include "runtime/file_table.h"

#include <QDialog>
#include <QImage>

class QLineEdit;
class QSpinBox;

namespace kortie::ui {

class tAreaCanvas;

class tAreaEditor : public QDialog {
    Q_OBJECT

public:
    // `current` is the area shown first (1..200).
    explicit tAreaEditor(const runtime::tAreaRecords& areas, int current = 1, QWidget* parent = nullptr);

    // The picture behind the areas (a scene of 585 x 290); without one a field grid is shown.
    void SetScenePicture(const QImage& picture);

    const runtime::tAreaRecords& Areas() const { return mAreas; }
    int CurrentArea() const { return mCurrent; }
    void SetCurrentArea(int n);
    // The coordinates field as the user sees it.
    QString FieldText() const;
    // Types a text into the coordinates field and leaves it.
    void EnterFieldText(const QString& text);

    // Mouse work in scene pixels, as the canvas reports it.
    void Press(Qt::MouseButton button, QPoint scenePoint);
    void Move(QPoint scenePoint);
    void Release(QPoint scenePoint);

Q_SIGNALS:
    // The area grab icon: an area element referring to `number` is wanted in the program.
    void AreaGrabbed(int elementCode, int number);

private:
    void ShowCurrent();
    void FieldEdited();

    runtime::tAreaRecords mAreas;
    int mCurrent = 1;
    tAreaCanvas* mCanvas = nullptr;
    QLineEdit* mField = nullptr;
    QSpinBox* mNumber = nullptr;

    // The drag under way.
    Qt::MouseButton mButton = Qt::NoButton;
    QPoint mPressedAt;
    bool mDragging = false;
    runtime::tAreaPart mPart = runtime::tAreaPart::Outside;
    language::tArea mStartArea;
    int mDragTarget = 0;  // the area a drag changes
};

}  // namespace kortie::ui
