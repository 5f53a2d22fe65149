/*
 * A dialog that edits its own copy of the area table over a scene picture or, without one, a field
 * grid. tAreaCanvas paints the scene, the areas and their numbers, and passes each mouse event to
 * the editor's Press, Move and Release. Those keep the state of one drag and rebuild the target
 * area from where it started. The coordinates field is parsed back into the current area by
 * FieldEdited, which runs on editingFinished, on OK, before switching area and before a mouse
 * press. ShowCurrent refreshes the field, the spin box and the canvas after every change.
 */
#include "ui/area_editor.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "ui/dialog_buttons.h"
#include "world/scene.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kortie::ui {

using runtime::tAreaPart;

namespace {

// Returns the text after the first '|', trimmed, so "a|  b" gives "b"; a hint with no bar is
// returned whole.
QString LongHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1).trimmed();
}

Qt::CursorShape CursorFor(tAreaPart part)
{
    switch (part) {
    case tAreaPart::TopLeft:
    case tAreaPart::BottomRight:
        return Qt::SizeFDiagCursor;
    case tAreaPart::TopRight:
    case tAreaPart::BottomLeft:
        return Qt::SizeBDiagCursor;
    case tAreaPart::Top:
    case tAreaPart::Bottom:
        return Qt::SizeVerCursor;
    case tAreaPart::Left:
    case tAreaPart::Right:
        return Qt::SizeHorCursor;
    case tAreaPart::Inside:
        return Qt::SizeAllCursor;
    case tAreaPart::Outside:
        break;
    }
    return Qt::CrossCursor;
}

}  // namespace

// The scene at its real size with the areas over it; mouse work goes to the editor.
class tAreaCanvas final : public QWidget {
public:
    explicit tAreaCanvas(tAreaEditor* editor) : QWidget(editor), mEditor(editor)
    {
        setFixedSize(world::SceneWidth, world::SceneHeight);
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
    }
    void SetPicture(const QImage& picture)
    {
        mPicture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The whole scene is composed in one RGB32 image and drawn onto the widget in a single
        // call, so the xor outlines combine with the picture's pixels in that image.
        QImage frame(world::SceneWidth, world::SceneHeight, QImage::Format_RGB32);
        {
            QPainter p(&frame);
            if (!mPicture.isNull()) {
                p.drawImage(0, 0, mPicture);
            } else {
                frame.fill(QColor(0xF4, 0xF1, 0xE4));
                p.setPen(QColor(0xD8, 0xD2, 0xBC));
                // Lines start at 1 so none is drawn on the outer border: only the inner field
                // boundaries.
                for (int c = 1; c < world::SceneColumns; ++c)
                    p.drawLine(c * world::ItemWidth, 0, c * world::ItemWidth, world::SceneHeight - 1);
                for (int r = 1; r < world::SceneRows; ++r)
                    p.drawLine(0, r * world::ItemHeight, world::SceneWidth - 1, r * world::ItemHeight);
            }
            const int current = mEditor->CurrentArea();
            // Area numbers are 1-based, hence the index current - 1; a null rect gets no fill here
            // and is skipped by both loops below.
            const QRect currentRect = runtime::AreaRect(mEditor->Areas()[size_t(current - 1)]);
            if (!currentRect.isNull())
                p.fillRect(currentRect, QColor(255, 220, 0, 90));
            // Outlines are drawn by xor, so that they show on any picture and two of them
            // crossing stay visible.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(QPen(Qt::white, 1));
            for (int n = 1; n <= runtime::TableEntries; ++n) {
                const QRect r = runtime::AreaRect(mEditor->Areas()[size_t(n - 1)]);
                if (r.isNull())
                    continue;
                p.drawRect(r);
                // The current area gets a second outline one pixel inside the first.
                if (n == current)
                    p.drawRect(r.adjusted(1, 1, -1, -1));
            }
            // Labels are drawn with normal composition so their boxes and text keep their own
            // colours.
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            QFont font = p.font();
            font.setPixelSize(11);
            font.setBold(true);
            p.setFont(font);
            for (int n = 1; n <= runtime::TableEntries; ++n) {
                const QRect r = runtime::AreaRect(mEditor->Areas()[size_t(n - 1)]);
                if (r.isNull())
                    continue;
                const QString label = QString::number(n);
                // The box sits 2 px inside the area's top-left corner and is the label width plus
                // 6 wide: a label 14 px wide gives a 20 x 14 box.
                const QRect box(r.left() + 2, r.top() + 2, p.fontMetrics().horizontalAdvance(label) + 6, 14);
                p.fillRect(box, n == current ? QColor(0xC0, 0x20, 0x20) : QColor(0x30, 0x30, 0x30, 200));
                p.setPen(Qt::white);
                p.drawText(box, Qt::AlignCenter, label);
            }
        }
        QPainter(this).drawImage(0, 0, frame);
    }
    void mousePressEvent(QMouseEvent* e) override { mEditor->Press(e->button(), e->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        // The cursor is only reshaped while no button is held, so it keeps the shape of the part
        // being dragged.
        if (e->buttons() == Qt::NoButton)
            setCursor(CursorFor(runtime::PartAt(mEditor->Areas()[size_t(mEditor->CurrentArea() - 1)], p)));
        mEditor->Move(p);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { mEditor->Release(e->position().toPoint()); }

private:
    tAreaEditor* mEditor;
    QImage mPicture;
};

tAreaEditor::tAreaEditor(const runtime::tAreaRecords& areas, int current, QWidget* parent)
    : QDialog(parent), mAreas(areas), mCurrent(std::clamp(current, 1, runtime::TableEntries))
{
    setWindowTitle(Text(TextAreaEditorTitle));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* numberLabel = new QLabel(runtime::ButtonCaption(Text(TextAreaGrab)), this);
    mNumber = new QSpinBox(this);
    mNumber->setRange(1, runtime::TableEntries);
    mNumber->setMinimumWidth(70);
    auto* fieldLabel = new QLabel(Text(TextAreaFieldCaption), this);
    mField = new QLineEdit(this);
    mField->setToolTip(LongHint(Text(TextAreaFieldHint)));
    mField->setMinimumWidth(180);
    auto* grab = new QPushButton(runtime::ButtonHint(Text(TextAreaGrab)), this);
    row->addWidget(numberLabel);
    row->addWidget(mNumber);
    row->addSpacing(12);
    row->addWidget(fieldLabel);
    row->addWidget(mField, 1);
    row->addSpacing(12);
    row->addWidget(grab);
    layout->addLayout(row);

    mCanvas = new tAreaCanvas(this);
    layout->addWidget(mCanvas, 0, Qt::AlignHCenter);

    auto* hint = new QLabel(LongHint(Text(TextAreaFieldHint)), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Commits text typed but not yet parsed; if editingFinished already did so, ShowCurrent
        // has cleared the modified flag and this call does nothing.
        FieldEdited();
        accept();
    });
    connect(mField, &QLineEdit::editingFinished, this, &tAreaEditor::FieldEdited);
    connect(mNumber, &QSpinBox::valueChanged, this, [this](int n) {
        if (n != mCurrent)
            SetCurrentArea(n);
    });
    connect(grab, &QPushButton::clicked, this,
            [this] { Q_EMIT AreaGrabbed(runtime::CategoryElement(runtime::tTableCategory::Areas), mCurrent); });
    ShowCurrent();
}

void tAreaEditor::SetScenePicture(const QImage& picture)
{
    mCanvas->SetPicture(picture);
}

void tAreaEditor::SetCurrentArea(int n)
{
    if (n < 1 || n > runtime::TableEntries)
        return;
    // The field is committed to the old area before mCurrent moves on, so a pending edit is not
    // lost.
    FieldEdited();
    mCurrent = n;
    ShowCurrent();
}

QString tAreaEditor::FieldText() const
{
    return mField->text();
}

void tAreaEditor::EnterFieldText(const QString& text)
{
    mField->setText(text);
    // setText leaves the modified flag clear, and FieldEdited ignores an unmodified field.
    mField->setModified(true);
    FieldEdited();
}

void tAreaEditor::ShowCurrent()
{
    mField->setText(FromCp1250(language::FormatAreaText(mAreas[size_t(mCurrent - 1)])));
    // Clearing the flag means only text the user changes afterwards is parsed back.
    mField->setModified(false);
    // Without the blocker, setValue would emit valueChanged and re-enter SetCurrentArea.
    const QSignalBlocker block(mNumber);
    mNumber->setValue(mCurrent);
    mCanvas->update();
}

void tAreaEditor::FieldEdited()
{
    if (!mField->isModified())
        return;
    // At most the first 255 units of the converted text are parsed; ShowCurrent then shows the
    // area formatted again, so the field holds the parsed form rather than what was typed.
    mAreas[size_t(mCurrent - 1)] = language::ParseAreaText(ToCp1250(mField->text()).left(255));
    ShowCurrent();
}

void tAreaEditor::Press(Qt::MouseButton button, QPoint scenePoint)
{
    // A press while another button is held is ignored, as are buttons other than left and right.
    if (mButton != Qt::NoButton || (button != Qt::LeftButton && button != Qt::RightButton))
        return;
    FieldEdited();
    mButton = button;
    mPressedAt = scenePoint;
    mDragging = false;
    mDragTarget = 0;
    if (button == Qt::LeftButton) {
        // The part of the current area under the press decides what a left drag moves or resizes;
        // mStartArea keeps the area as it was, so every Move works from it rather than adding
        // steps up.
        mPart = runtime::PartAt(mAreas[size_t(mCurrent - 1)], scenePoint);
        mStartArea = mAreas[size_t(mCurrent - 1)];
        return;
    }
    // A right-button drag copies the area it starts in: the current one when it is there.
    const int source = runtime::AreaRect(mAreas[size_t(mCurrent - 1)]).contains(scenePoint)
                           ? mCurrent
                           : runtime::NextAreaAt(mAreas, mCurrent, scenePoint);
    // A right press over no area leaves mPart Outside, so Move ignores the drag.
    mPart = source ? tAreaPart::Inside : tAreaPart::Outside;
    mStartArea = source ? mAreas[size_t(source - 1)] : language::tArea();
}

void tAreaEditor::Move(QPoint scenePoint)
{
    if (mButton == Qt::NoButton || mPart == tAreaPart::Outside)
        return;
    // Nothing changes until IsDrag reports the point has gone far enough from the press.
    if (!mDragging && !runtime::IsDrag(mPressedAt, scenePoint))
        return;
    if (!mDragging) {
        mDragging = true;
        // The target is fixed on the first real move: a left drag changes the current area, a
        // right drag copies into the next free one, which then becomes current.
        mDragTarget = mButton == Qt::LeftButton ? mCurrent : runtime::NextFreeArea(mAreas, mCurrent);
        if (mDragTarget == 0) {
            mPart = tAreaPart::Outside;  // all 200 areas are taken: nothing to copy into
            return;
        }
        mCurrent = mDragTarget;
    }
    // The offset is the total from the press: pressed at (10,10) and now at (25,12) applies (15,2)
    // to mStartArea.
    mAreas[size_t(mDragTarget - 1)] = runtime::DraggedArea(mStartArea, mPart, scenePoint - mPressedAt);
    ShowCurrent();
}

void tAreaEditor::Release(QPoint scenePoint)
{
    if (mButton == Qt::NoButton)
        return;
    // A final Move applies the release position before the drag state is cleared.
    Move(scenePoint);
    // A press that never became a drag and ends within the drag threshold counts as a click; it
    // selects the area NextAreaAt finds, and nothing when that is 0.
    const bool click = !mDragging && !runtime::IsDrag(mPressedAt, scenePoint);
    mButton = Qt::NoButton;
    mDragging = false;
    if (click) {
        if (const int n = runtime::NextAreaAt(mAreas, mCurrent, scenePoint))
            SetCurrentArea(n);
    }
}

}  // namespace kortie::ui
