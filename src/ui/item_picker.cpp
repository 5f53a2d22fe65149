#include "ui/item_picker.h"

#include "base/text.h"
#include "shell/building_edit.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

namespace kortie::ui {

using world::tElementCode;

tItemGrid::tItemGrid(shell::tItemPickerModel& model, QWidget* parent) : QWidget(parent), mModel(model)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void tItemGrid::SetScale(int scale)
{
    mScale = std::max(1, scale);
    updateGeometry();
    update();
}

QSize tItemGrid::sizeHint() const
{
    return QSize(world::BankPictureWidth * mScale, world::BankPictureHeight * mScale);
}

QRect tItemGrid::CellRect(QPoint cell) const
{
    return QRect(cell.x() * world::ItemWidth * mScale, cell.y() * world::ItemHeight * mScale, world::ItemWidth * mScale,
                 world::ItemHeight * mScale);
}

std::optional<QPoint> tItemGrid::CellAt(QPoint pos) const
{
    const int cx = pos.x() / (world::ItemWidth * mScale);
    const int cy = pos.y() / (world::ItemHeight * mScale);
    if (pos.x() < 0 || pos.y() < 0 || cx >= world::ItemsAcross || cy >= world::ItemsDown)
        return std::nullopt;
    return QPoint(cx, cy);
}

void tItemGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (const world::tItemBank* bank = mModel.Banks().Available(mModel.Bank()))
        p.drawImage(QRect(QPoint(0, 0), sizeHint()), bank->picture->ToImage());
    // Thin lines between the items make the grid easy to read.
    p.setPen(QColor(60, 60, 60));
    for (int x = 1; x < world::ItemsAcross; ++x)
        p.drawLine(x * world::ItemWidth * mScale, 0, x * world::ItemWidth * mScale, height());
    for (int y = 1; y < world::ItemsDown; ++y)
        p.drawLine(0, y * world::ItemHeight * mScale, width(), y * world::ItemHeight * mScale);
    const QRect r = CellRect(mModel.Cell());
    p.setPen(QPen(QColor(255, 255, 0), 3));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r.adjusted(3, 3, -4, -4));
}

void tItemGrid::mousePressEvent(QMouseEvent* event)
{
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !cell)
        return;
    mModel.SetCell(*cell);
    update();
    Q_EMIT Chosen(mModel.Selected());
}

void tItemGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (const std::optional<QPoint> cell = CellAt(event->position().toPoint()))
        Q_EMIT Hovered(shell::tItemPickerModel::CodeAt(mModel.Bank(), *cell));
}

tItemPicker::tItemPicker(shell::tItemPickerModel& model, QWidget* parent) : QDialog(parent), mModel(model)
{
    setWindowTitle(Text(shell::TextPickerTitle));
    mGrid = new tItemGrid(model, this);
    mTabs = new QTabBar(this);
    mTabs->setShape(QTabBar::RoundedSouth);
    mTabs->setExpanding(false);
    mTabs->setUsesScrollButtons(true);
    mTabs->setFocusPolicy(Qt::NoFocus);
    mInfo = new QLabel(this);
    QFont big = mInfo->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    mInfo->setFont(big);
    auto* keys = new QLabel(Text(shell::TextPickerKeys), this);
    keys->setEnabled(false);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* take = buttons->addButton(Text(shell::TextPickerChoose), QDialogButtonBox::AcceptRole);
    buttons->addButton(Text(shell::TextPickerCancel), QDialogButtonBox::RejectRole);
    take->setAutoDefault(false);
    auto* info = new QHBoxLayout;
    info->addWidget(mInfo, 1);
    info->addWidget(keys);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mGrid, 0, Qt::AlignHCenter);
    layout->addWidget(mTabs);
    layout->addLayout(info);
    layout->addWidget(buttons);

    connect(mGrid, &tItemGrid::Chosen, this, &tItemPicker::Take);
    connect(mGrid, &tItemGrid::Hovered, this, &tItemPicker::ShowInfo);
    connect(take, &QPushButton::clicked, this, [this] { Take(mModel.Selected()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mTabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab < 0 || tab == mModel.Tab())
            return;
        mModel.SetTab(tab);
        mGrid->update();
        ShowInfo(mModel.Selected());
    });
}

void tItemPicker::SyncTabs()
{
    const QSignalBlocker block(mTabs);
    while (mTabs->count() > 0)
        mTabs->removeTab(0);
    for (int bank : mModel.OfferedBanks()) {
        const int tab = mTabs->addTab(QString::number(bank));
        mTabs->setTabToolTip(tab, Text(shell::TextPickerBankTip).arg(bank));
    }
    mTabs->setCurrentIndex(mModel.Tab());
}

void tItemPicker::ShowInfo(tElementCode code)
{
    mInfo->setText(code > 0 ? Text(shell::TextFieldItem).trimmed() + QLatin1Char(' ') + QString::number(code)
                            : Text(shell::TextPickerNoItem));
}

void tItemPicker::Prepare(tElementCode at)
{
    mModel.Refresh();
    if (!mModel.Select(at))
        mModel.Select(mModel.LastChosen());
    // The largest whole enlargement that leaves room for the rest of the dialog.
    int scale = 2;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize() - QSize(60, 180);
        scale = std::clamp(std::min(room.width() / world::BankPictureWidth, room.height() / world::BankPictureHeight), 1, 2);
    }
    mGrid->SetScale(scale);
    mGrid->setFixedSize(mGrid->sizeHint());
    SyncTabs();
    ShowInfo(mModel.Selected());
    mResult = world::ClearedCode;
    mGrid->setFocus();
}

tElementCode tItemPicker::Pick(tElementCode at)
{
    Prepare(at);
    if (parentWidget()) {
        adjustSize();
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    exec();
    return mResult;
}

void tItemPicker::Take(tElementCode code)
{
    if (code <= 0)
        return;
    mModel.Choose(code);
    mResult = code;
    accept();
}

void tItemPicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: mModel.Move(-1, 0); break;
    case Qt::Key_Right: mModel.Move(1, 0); break;
    case Qt::Key_Up: mModel.Move(0, -1); break;
    case Qt::Key_Down: mModel.Move(0, 1); break;
    case Qt::Key_Home: mModel.SetCell(QPoint(0, mModel.Cell().y())); break;
    case Qt::Key_End: mModel.SetCell(QPoint(world::ItemsAcross - 1, mModel.Cell().y())); break;
    case Qt::Key_PageUp: mModel.StepTab(-1); break;
    case Qt::Key_PageDown: mModel.StepTab(1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Take(mModel.Selected()); return;
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(event); return;
    }
    {
        const QSignalBlocker block(mTabs);
        mTabs->setCurrentIndex(mModel.Tab());
    }
    ShowInfo(mModel.Selected());
    mGrid->update();
    event->accept();
}

}  // namespace kortie::ui
