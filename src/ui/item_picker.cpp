/*
 * Shows the item picker: tItemGrid paints one bank of the shared tItemPickerModel, enlarged, with
 * a frame on the model's cell, and turns clicks and hovers into Chosen, Hovered and
 * PropertiesRequested signals. tColouredTabs is a tab bar that keeps one colour per tab, in step
 * with tab inserts and removals. tItemPicker lays these out, rebuilds the tabs from the model in
 * SyncTabs, and ends the dialog through Take. The model holds the bank, the cell and the last
 * choice; the grid, the tabs and the key handler change it and then repaint. Prepare has to run
 * before showing, so that the model, the scale and the tabs are current.
 */
#include "ui/item_picker.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "language/element_catalogue.h"
#include "shell/building_edit.h"
#include "world/element_pictures.h"
#include "world/system_palette.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QVBoxLayout>

namespace kortie::ui {

using world::tElementCode;

tItemGrid::tItemGrid(shell::tItemPickerModel& model, QWidget* parent) : QWidget(parent), mModel(model)
{
    // Strong focus lets the grid take the keyboard when the dialog opens; keys the grid does not
    // handle reach the dialog's keyPressEvent. Mouse tracking makes Hovered fire with no button
    // held.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Opaque painting is allowed because paintEvent fills the whole rectangle black before drawing
    // anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void tItemGrid::SetScale(int scale)
{
    // A scale below 1 is raised to 1, so the cell sizes that CellAt divides by are never zero.
    // updateGeometry is needed because sizeHint grows with the scale.
    mScale = std::max(1, scale);
    updateGeometry();
    update();
}

void tItemGrid::SetSymbolNames(tSymbolNames names)
{
    // An empty function gives false here, and BankImage then falls back to the built-in picture,
    // which carries no names.
    mNamed = bool(names);
    mPainter.SetSymbolNames(std::move(names));
    update();
}

// The picture comes from one of three sources. An item bank uses the bank table's picture, and is
// null when the bank is not available. A special bank uses the built-in picture when no names are
// set. With names, it is painted icon by icon at its natural size; paintEvent stretches it.
QImage tItemGrid::BankImage() const
{
    const int bank = mModel.Bank();
    if (!mModel.IsSpecial()) {
        const world::tItemBank* items = mModel.Banks().Available(bank);
        return items ? items->picture->ToImage() : QImage();
    }
    if (!mNamed) {
        const auto picture = world::BuiltInElementPicture(bank);
        return picture ? picture->ToImage() : QImage();
    }
    // Icon by icon, so that every symbol carries its name.
    QImage image(world::BankPictureWidth, world::BankPictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    for (int index = 0; index < world::ItemsPerBank; ++index) {
        // Each index maps to the bank's element code and to its own cell, so mPainter can draw the
        // name for that code in that cell.
        const tElementCode code = world::ItemCode(bank, index);
        mPainter.Draw(p, QRect(world::CellX(index), world::CellY(index), world::ItemWidth, world::ItemHeight), code);
    }
    return image;
}

QSize tItemGrid::sizeHint() const
{
    // Scale 2 doubles the bank picture, so the 585 × 290 picture gives a 1170 × 580 grid.
    return QSize(world::BankPictureWidth * mScale, world::BankPictureHeight * mScale);
}

QRect tItemGrid::CellRect(QPoint cell) const
{
    // The cell's column and row are multiplied by the scaled item size. At scale 2, cell (3, 2)
    // starts at 6 × ItemWidth across and 4 × ItemHeight down.
    return QRect(cell.x() * world::ItemWidth * mScale, cell.y() * world::ItemHeight * mScale, world::ItemWidth * mScale,
                 world::ItemHeight * mScale);
}

std::optional<QPoint> tItemGrid::CellAt(QPoint pos) const
{
    const int cx = pos.x() / (world::ItemWidth * mScale);
    const int cy = pos.y() / (world::ItemHeight * mScale);
    // Negative coordinates have to be tested on their own, because integer division truncates
    // towards zero: x = -5 would otherwise give column 0. Points past the last row or column give
    // no cell.
    if (pos.x() < 0 || pos.y() < 0 || cx >= world::ItemsAcross || cy >= world::ItemsDown)
        return std::nullopt;
    return QPoint(cx, cy);
}

void tItemGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The black fill is what shows when BankImage is null, for example when an item bank is not
    // available.
    p.fillRect(rect(), Qt::black);
    if (const QImage image = BankImage(); !image.isNull())
        p.drawImage(QRect(QPoint(0, 0), sizeHint()), image);
    // Thin lines between the items make the grid easy to read.
    p.setPen(QColor(60, 60, 60));
    for (int x = 1; x < world::ItemsAcross; ++x)
        p.drawLine(x * world::ItemWidth * mScale, 0, x * world::ItemWidth * mScale, height());
    for (int y = 1; y < world::ItemsDown; ++y)
        p.drawLine(0, y * world::ItemHeight * mScale, width(), y * world::ItemHeight * mScale);
    // The frame is drawn last, so it lies over the picture and the grid lines. A 3-pixel yellow
    // ring inset by 1 comes first, then a 1-pixel black ring inset by 3 inside it, so the frame
    // stands out on light and dark icons alike.
    const QRect r = CellRect(mModel.Cell());
    p.setPen(QPen(QColor(255, 255, 0), 3));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r.adjusted(3, 3, -4, -4));
}

void tItemGrid::mousePressEvent(QMouseEvent* event)
{
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    // A right click asks for properties even on a reserved slot, and it does not move the
    // selection; what may be shown is left to the receiver.
    if (event->button() == Qt::RightButton && cell) {
        Q_EMIT PropertiesRequested(shell::tItemPickerModel::CodeAt(mModel.Bank(), *cell));
        return;
    }
    // Middle and other buttons, and clicks outside the grid, do nothing.
    if (event->button() != Qt::LeftButton || !cell)
        return;
    // A reserved slot takes nothing and leaves the frame where it was.
    if (mModel.IsReserved(shell::tItemPickerModel::CodeAt(mModel.Bank(), *cell)))
        return;
    // The model's cell changes first, so Selected() already gives the clicked element; the
    // picker's Take then checks it again and closes the dialog.
    mModel.SetCell(*cell);
    update();
    Q_EMIT Chosen(mModel.Selected());
}

void tItemGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Outside the grid nothing is sent, so the info line keeps the last element it described.
    if (const std::optional<QPoint> cell = CellAt(event->position().toPoint()))
        Q_EMIT Hovered(shell::tItemPickerModel::CodeAt(mModel.Bank(), *cell));
}

void tColouredTabs::SetTabColour(int tab, const QColor& colour)
{
    // An index that names no tab is ignored, so a colour is never stored without a tab.
    if (tab < 0 || tab >= mColours.size())
        return;
    mColours[tab] = colour;
    update();
}

QColor tColouredTabs::TabColour(int tab) const
{
    // An index out of range gives an invalid colour, which paintEvent treats as "drawn only by the
    // style".
    return tab >= 0 && tab < mColours.size() ? mColours[tab] : QColor();
}

void tColouredTabs::tabInserted(int index)
{
    // mColours must stay parallel to the tabs, one entry per tab at the same index. A new tab
    // starts with an invalid colour, and the index is clamped so the insert is always within the
    // list.
    mColours.insert(std::clamp<qsizetype>(index, 0, mColours.size()), QColor());
    QTabBar::tabInserted(index);
}

void tColouredTabs::tabRemoved(int index)
{
    // The entry of a removed tab goes too, so the colours of later tabs move down with their tabs.
    if (index >= 0 && index < mColours.size())
        mColours.removeAt(index);
    QTabBar::tabRemoved(index);
}

void tColouredTabs::paintEvent(QPaintEvent* event)
{
    // The style paints every tab first; only the tabs with a colour are painted again over it.
    QTabBar::paintEvent(event);
    // The style draws the tabs; a coloured tab gets its colour inside the frame and its
    // label again on top.
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        const QColor colour = TabColour(i);
        if (!colour.isValid())
            continue;
        QStyleOptionTab option;
        initStyleOption(&option, i);
        // Tabs outside the area being repainted are skipped, so scrolling the tabs does not
        // repaint them all.
        if (!option.rect.intersects(event->rect()))
            continue;
        // The fill is inset by 2 pixels so that the style's tab frame stays visible. Because the
        // fill covers the style's label, the label is drawn again in black on top.
        p.fillRect(option.rect.adjusted(2, 2, -2, -2), colour);
        option.palette.setColor(QPalette::WindowText, Qt::black);
        option.palette.setColor(QPalette::ButtonText, Qt::black);
        p.drawControl(QStyle::CE_TabBarTabLabel, option);
    }
}

tItemPicker::tItemPicker(shell::tItemPickerModel& model, QWidget* parent) : QDialog(parent), mModel(model)
{
    // For the special banks the title is the first '|' section of the same text the keys action
    // uses.
    setWindowTitle(model.IsSpecial() ? Text(TextPickSpecial).section(QLatin1Char('|'), 0, 0)
                                     : Text(TextPickerTitle));
    mGrid = new tItemGrid(model, this);
    mTabs = new tColouredTabs(this);
    // The tabs sit under the grid, and scroll buttons appear when the offered banks do not all
    // fit.
    mTabs->setShape(QTabBar::RoundedSouth);
    mTabs->setExpanding(false);
    mTabs->setUsesScrollButtons(true);
    // Tabs never take focus, so arrow keys keep going to the grid and the dialog's key handler
    // instead of switching tabs.
    mTabs->setFocusPolicy(Qt::NoFocus);
    mInfo = new QLabel(this);
    QFont big = mInfo->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    mInfo->setFont(big);
    auto* keys = new QLabel(Text(model.IsSpecial() ? TextSpecialKeys : TextPickerKeys), this);
    // The key help is shown disabled, so it reads as a grey hint rather than as a control.
    keys->setEnabled(false);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* take = buttons->addButton(Text(TextPickerChoose), QDialogButtonBox::AcceptRole);
    buttons->addButton(Text(TextPickerCancel), QDialogButtonBox::RejectRole);
    // Enter is meant for keyPressEvent, which takes the framed element; as an auto-default button,
    // "take" could claim it once focused.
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
    // The button takes whatever the model has selected, which may have come from the keys rather
    // than from a click.
    connect(take, &QPushButton::clicked, this, [this] { Take(mModel.Selected()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mTabs, &QTabBar::currentChanged, this, [this](int tab) {
        // A tab of -1 (no tab left) and the model's own tab are ignored, so a change the model
        // already knows about does not set the tab again.
        if (tab < 0 || tab == mModel.Tab())
            return;
        mModel.SetTab(tab);
        mGrid->update();
        ShowInfo(mModel.Selected());
    });
}

void tItemPicker::SetSymbolNames(tSymbolNames names)
{
    // One copy stays for ShowInfo, which writes the name in the info line; the other goes to the
    // grid for drawing.
    mNames = names;
    mGrid->SetSymbolNames(std::move(names));
}

QColor tItemPicker::KindColour(shell::tTabKind kind) const
{
    // Item tabs return an invalid colour and are drawn as the style draws them; key tabs take the
    // palette's button colour, so only the symbol kinds stand out.
    switch (kind) {
    case shell::tTabKind::Keys: return palette().color(QPalette::Button);
    case shell::tTabKind::IntegerSymbols: return QColor::fromRgb(world::SystemPalette[10]);  // aqua
    case shell::tTabKind::RealSymbols: return QColor::fromRgb(world::SystemPalette[1]);      // green
    case shell::tTabKind::StringSymbols: return QColor::fromRgb(world::SystemPalette[14]);   // yellow
    case shell::tTabKind::Items: break;
    }
    return QColor();
}

void tItemPicker::SyncTabs()
{
    // The blocker stops currentChanged while the tabs are rebuilt; otherwise removing and adding
    // tabs would call SetTab on the model with the wrong tabs.
    const QSignalBlocker block(mTabs);
    while (mTabs->count() > 0)
        mTabs->removeTab(0);
    // There is one tab per offered bank, in the model's order, so the tab index and the model's
    // tab index mean the same bank.
    for (int i = 0; i < int(mModel.OfferedBanks().size()); ++i) {
        const int tab = mTabs->addTab(mModel.TabLabel(i));
        if (!mModel.IsSpecial())
            mTabs->setTabToolTip(tab, Text(TextPickerBankTip).arg(mModel.OfferedBanks()[size_t(i)]));
        mTabs->SetTabColour(tab, KindColour(mModel.TabKind(i)));
    }
    // The current tab is set while signals are still blocked, and it is only set from the model.
    mTabs->setCurrentIndex(mModel.Tab());
}

QString tItemPicker::InfoText() const
{
    return mInfo->text();
}

void tItemPicker::ShowInfo(tElementCode code)
{
    // Item banks show the field-item text followed by the code, or the no-item text when the code
    // is 0 or below.
    if (!mModel.IsSpecial()) {
        mInfo->setText(code > 0 ? Text(TextFieldItem).trimmed() + QLatin1Char(' ') + QString::number(code)
                                : Text(TextPickerNoItem));
        return;
    }
    // Non-positive codes and reserved slots leave the line empty, so hovering a gap shows nothing.
    if (code <= 0 || mModel.IsReserved(code)) {
        mInfo->clear();
        return;
    }
    // What the element is (a key, or a constant, drawer or basket of a type) with its number,
    // and the name the program gave it.
    const int bank = world::BankOf(code);
    QString text = language::ElementDescription(code);
    // When the catalogue has no description, banks 201–210 take a section of TextSpecialKinds and
    // a 1-based number. For example, bank 203 with index 4 gives section 2 followed by "5".
    if (text.isEmpty() && bank >= 201 && bank <= 210)
        text = Text(TextSpecialKinds).section(QLatin1Char('|'), bank - 201, bank - 201) + QLatin1Char(' ')
               + Text(TextNumbered).arg(world::IndexOf(code) + 1);
    const QString name = mNames ? FromCp1250(mNames(code)).trimmed() : QString();
    if (!name.isEmpty())
        text = text.isEmpty() ? name : text + QStringLiteral(": ") + name;
    // When neither a description nor a name exists, the bare code is shown, so the line is never
    // empty for a valid element.
    mInfo->setText(text.isEmpty() ? QString::number(code) : text);
}

void tItemPicker::Prepare(tElementCode at)
{
    // Refresh runs first, so the offered banks and tabs match the bank table as it is now.
    mModel.Refresh();
    // Items open on the last choice; the special banks on the tab last used.
    if (!mModel.Select(at) && !mModel.IsSpecial())
        mModel.Select(mModel.LastChosen());
    // The largest whole enlargement that leaves room for the rest of the dialog.
    int scale = 2;
    // Without a primary screen the scale stays 2.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Taking 60 × 180 from the screen leaves room for the tabs, the info line, the buttons and
        // the frame.
        const QSize room = screen->availableSize() - QSize(60, 180);
        // The scale is the smaller of the two whole ratios, kept within 1..2. A 1860 × 860 room
        // gives min(3, 2) = 2; a 1306 × 548 room gives min(2, 1) = 1.
        scale = std::clamp(std::min(room.width() / world::BankPictureWidth, room.height() / world::BankPictureHeight), 1, 2);
    }
    mGrid->SetScale(scale);
    // The grid is fixed at its hint, so resizing the dialog cannot stretch the picture away from
    // the cell maths used by CellAt.
    mGrid->setFixedSize(mGrid->sizeHint());
    SyncTabs();
    ShowInfo(mModel.Selected());
    // The result is reset on each opening, so a dialog closed without Take reports "nothing
    // chosen" instead of the previous choice.
    mResult = world::ClearedCode;
    mGrid->setFocus();
}

tElementCode tItemPicker::Pick(tElementCode at)
{
    Prepare(at);
    if (parentWidget()) {
        // The dialog is sized to its contents before it is centred over the parent's window, so
        // rect() is already final.
        adjustSize();
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    // exec blocks until Take accepts or the user rejects; mResult holds the answer either way.
    exec();
    return mResult;
}

void tItemPicker::Take(tElementCode code)
{
    // Empty and reserved codes are refused silently and the dialog stays open.
    if (code <= 0 || mModel.IsReserved(code))
        return;
    // The model is told of the choice, so that the next item opening can fall back to it through
    // LastChosen.
    mModel.Choose(code);
    mResult = code;
    accept();
}

void tItemPicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Movement keys only change the model; the shared tail below then syncs the tabs, the info
    // line and the frame. Keys that act at once return before it.
    case Qt::Key_Left: mModel.Move(-1, 0); break;
    case Qt::Key_Right: mModel.Move(1, 0); break;
    case Qt::Key_Up: mModel.Move(0, -1); break;
    case Qt::Key_Down: mModel.Move(0, 1); break;
    // Home and End keep the row and jump to its first or last column.
    case Qt::Key_Home: mModel.SetCell(QPoint(0, mModel.Cell().y())); break;
    case Qt::Key_End: mModel.SetCell(QPoint(world::ItemsAcross - 1, mModel.Cell().y())); break;
    case Qt::Key_PageUp: mModel.StepTab(-1); break;
    case Qt::Key_PageDown: mModel.StepTab(1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Take(mModel.Selected()); return;
    case Qt::Key_Escape: reject(); return;
    // Unhandled keys go to QDialog, which still sees the keys it handles itself.
    default: QDialog::keyPressEvent(event); return;
    }
    {
        // The model already changed tab through StepTab, so the tab bar is moved with its signals
        // blocked, to keep its lambda from setting the tab again.
        const QSignalBlocker block(mTabs);
        mTabs->setCurrentIndex(mModel.Tab());
    }
    ShowInfo(mModel.Selected());
    mGrid->update();
    event->accept();
}

}  // namespace kortie::ui
