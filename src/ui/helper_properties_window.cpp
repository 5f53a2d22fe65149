/*
 * Shows the properties of one helper, tracked by the program index of its definition marker in
 * mMarker. ShowFor turns a definition or call index into that marker, and ShowHelper stores it and
 * shows the window. Refresh recomputes the helper statistics from the grid's program each time; it
 * also runs when the grid reports a change while the window is visible. The labels hold the shown
 * values as text, which Summary joins.
 */
#include "ui/helper_properties_window.h"

#include "base/error.h"
#include "base/text.h"
#include "editor/helper_list.h"
#include "language/helper_labels.h"
#include "ui/dialog_buttons.h"
#include "ui/program_grid.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

namespace kortie::ui {

using language::tElementCode;

namespace {

// How many header icons the window shows.
constexpr int ShownIcons = 6;

}  // namespace

tHelperPropertiesWindow::tHelperPropertiesWindow(tProgramGrid* grid, QWidget* parent)
    : QDialog(parent, Qt::Tool), mGrid(grid)
{
    setObjectName("helperProperties");
    setWindowTitle(Text(TextHelperPropertiesTitle));
    auto* layout = new QVBoxLayout(this);
    mIcons = new QLabel(this);
    mIcons->setObjectName("helperIcons");
    // The icon strip is six 39-pixel slots, 234 by 29; the label is 2 pixels larger each way for
    // its box frame.
    mIcons->setFixedSize(ShownIcons * 39 + 2, 31);
    mIcons->setFrameShape(QFrame::Box);
    layout->addWidget(mIcons);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    mFirstLine = new QLabel(this);
    mLength = new QLabel(this);
    mUses = new QLabel(this);
    form->addRow(Text(TextHelperFirstLine), mFirstLine);
    form->addRow(Text(TextHelperLength), mLength);
    form->addRow(Text(TextHelperUses), mUses);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(grid, &tProgramGrid::Modified, this, [this] {
        if (isVisible())
            Refresh();
    });
}

bool tHelperPropertiesWindow::ShowFor(int index)
{
    const editor::tProgramEdit* edit = mGrid->Edit();
    if (!edit || index < 0 || index >= edit->Program().Count())
        return false;
    const language::tProgram& program = edit->Program();
    int marker = -1;
    const tElementCode code = language::CodeBits(program.ElementAt(index));
    if (code == language::ElHelperDefinition) {
        marker = index;
    } else if (code == language::ElHelperCall) {
        // The call's name is read from the element after the call; a failure that throws tError
        // counts like a name that reaches no helper.
        try {
            marker = language::FindHelper(program, language::ReadHelperLabel(program, index + 1));
        } catch (const tError&) {
            marker = -1;
        }
    }
    // Also reached for any element that is neither a definition nor a call, which gets the same
    // message.
    if (marker < 0) {
        QMessageBox::information(parentWidget() ? parentWidget() : this, Text(TextHelperPropertiesTitle),
                                 Text(TextHelperNameUnknown));
        return false;
    }
    ShowHelper(marker);
    return true;
}

void tHelperPropertiesWindow::ShowHelper(int marker)
{
    mMarker = marker;
    Refresh();
    show();
    raise();
    activateWindow();
}

bool tHelperPropertiesWindow::DropAt(QPoint global, tElementCode code, int from)
{
    if (!isVisible() || !mIcons->rect().contains(mIcons->mapFromGlobal(global)))
        return false;
    code = language::CodeBits(code);
    if (from < 0 || (code != language::ElHelperDefinition && code != language::ElHelperCall))
        return false;
    // True means the drop was taken, even when ShowFor then shows the unknown-name message.
    ShowFor(from);
    return true;
}

QString tHelperPropertiesWindow::Summary() const
{
    // Joins the labels as "first/length/uses", e.g. "12/40/3"; with no helper shown it is "//".
    return mFirstLine->text() + "/" + mLength->text() + "/" + mUses->text();
}

void tHelperPropertiesWindow::Refresh()
{
    const editor::tProgramEdit* edit = mGrid->Edit();
    const std::vector<editor::tHelperInfo> helpers =
        edit ? editor::HelperStatistics(edit->Program()) : std::vector<editor::tHelperInfo>{};
    // The helper may have moved: it is the one that now holds the marker's place.
    const int h = editor::HelperAt(helpers, mMarker);
    // No helper holds the marker's place any more, or there is no program: all fields are emptied
    // but mMarker is kept.
    if (h < 0) {
        mIcons->clear();
        mFirstLine->clear();
        mLength->clear();
        mUses->clear();
        return;
    }
    // h is at least 0 only when helpers is non-empty, which needs a program, so edit is not null
    // below.
    const editor::tHelperInfo& info = helpers[size_t(h)];
    // Re-anchored to the helper's current start, so later refreshes follow it from there.
    mMarker = info.start;
    const std::vector<tElementCode> header = editor::HelperHeader(edit->Program(), info);
    QImage icons(ShownIcons * 39, 29, QImage::Format_RGB32);
    icons.fill(palette().button().color());
    QPainter p(&icons);
    // Header elements past the sixth are not drawn.
    for (size_t i = 0; i < header.size() && i < size_t(ShownIcons); ++i)
        p.drawImage(int(i) * 39, 0, mGrid->ElementPicture(header[i]));
    p.end();
    mIcons->setPixmap(QPixmap::fromImage(icons));
    // firstLine counts from 0 and is shown counting from 1.
    mFirstLine->setText(QString::number(info.firstLine + 1));
    mLength->setText(QString::number(info.Length()));
    mUses->setText(QString::number(info.calls));
}

}  // namespace kortie::ui
