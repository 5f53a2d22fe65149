/*
 * Builds the macro-definition dialog. tIconRow is a strip of icons that asks for its codes through
 * a function on every paint and click, so the line view always shows the dialog's current mLine.
 * tMacroDialog keeps that line with the command at index 0, appends a palette icon in
 * ClickPalette, drops the last icon in Back, and gives back everything after the command through
 * Elements. The palette and the line are drawn by one element painter, which reads from the given
 * bank table.
 */
#include "ui/macro_dialog.h"

#include "base/text.h"
#include "editor/grid_layout.h"
#include "language/element_catalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace kortie::ui {

using editor::CellHeight;
using editor::CellWidth;
using language::tElementCode;

// A row of icons, one cell each; a click reports the cell.
class tIconRow : public QWidget {
public:
    tIconRow(std::function<std::vector<tElementCode>()> codes, const editor::tElementPainter* painter, int cells,
             QWidget* parent)
        : QWidget(parent), mCodes(std::move(codes)), mPainter(painter)
    {
        // Two extra pixels each way give a one-pixel black border around the cells, matching the
        // 1-pixel offset in CellRect.
        setFixedSize(cells * CellWidth + 2, CellHeight + 2);
        setMouseTracking(true);
    }
    std::function<void(int)> clicked;
    QRect CellRect(int i) const { return QRect(1 + i * CellWidth, 1, CellWidth, CellHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const std::vector<tElementCode> codes = mCodes();
        for (size_t i = 0; i < codes.size(); ++i)
            mPainter->Draw(p, CellRect(int(i)), editor::MacroIconOf(codes[i]));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The column comes from x minus the border. Only a left click on a cell that holds a code
        // reports it, so empty cells at the end of the line do nothing.
        const int i = (event->position().toPoint().x() - 1) / CellWidth;
        if (event->button() == Qt::LeftButton && i >= 0 && i < int(mCodes().size()) && clicked)
            clicked(i);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int i = (event->position().toPoint().x() - 1) / CellWidth;
        const std::vector<tElementCode> codes = mCodes();
        // The tooltip is the last '|' section of the element's description; when the pointer is
        // past the last code, the tooltip is cleared.
        setToolTip(i >= 0 && i < int(codes.size())
                       ? language::ElementDescription(editor::MacroIconOf(codes[size_t(i)])).section(QLatin1Char('|'), -1)
                       : QString());
    }

private:
    std::function<std::vector<tElementCode>()> mCodes;
    const editor::tElementPainter* mPainter;
};

tMacroDialog::tMacroDialog(tElementCode command, const editor::tMacro* existing, world::tBankTable* banks,
                           QWidget* parent)
    : QDialog(parent), mCommand(language::CodeBits(command))
{
    setObjectName(QStringLiteral("MacroDialog"));
    setWindowTitle(Text(TextMacroTitle));
    mPainter.SetSources(nullptr, banks);
    mLine.push_back(mCommand);
    // The stored elements are copied until the line, command included, reaches MacroLineLength;
    // any beyond that are dropped.
    if (existing)
        for (tElementCode c : existing->elements)
            if (int(mLine.size()) < editor::MacroLineLength)
                mLine.push_back(c);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(TextMacroChoose), this));
    const std::vector<tElementCode> palette = editor::MacroPalette();
    // The palette is copied into its function once, because it does not change; the line's
    // function reads mLine, so every repaint shows the current line.
    mPalette = new tIconRow([palette] { return palette; }, &mPainter, int(palette.size()), this);
    mPalette->setObjectName(QStringLiteral("MacroPalette"));
    mPalette->clicked = [this](int i) { ClickPalette(i); };
    layout->addWidget(mPalette);
    layout->addWidget(new QLabel(Text(TextMacroLine), this));
    mLineView = new tIconRow([this] { return mLine; }, &mPainter, editor::MacroLineLength, this);
    mLineView->setObjectName(QStringLiteral("MacroLine"));
    layout->addWidget(mLineView);
    mAlways = new QCheckBox(Text(TextMacroAlwaysComplete), this);
    // Without a stored macro the box starts unchecked.
    mAlways->setChecked(existing && existing->AlwaysComplete());
    layout->addWidget(mAlways);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* back = buttons->addButton(Text(TextMacroBack), QDialogButtonBox::ActionRole);
    // Only OK is the default button, so Enter accepts and never triggers "back".
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &tMacroDialog::Back);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(Text(TextCancel), QDialogButtonBox::RejectRole);
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<tElementCode> tMacroDialog::Elements() const
{
    // Index 0 is the command itself, so the macro stores only what follows it.
    return {mLine.begin() + 1, mLine.end()};
}

int32_t tMacroDialog::Options() const
{
    // The single option bit is 1 when "always complete" is checked, and 0 otherwise.
    return mAlways->isChecked() ? 1 : 0;
}

bool tMacroDialog::ClickPalette(int i)
{
    const std::vector<tElementCode> palette = editor::MacroPalette();
    // A click that names no palette icon returns false without a beep.
    if (i < 0 || i >= int(palette.size()))
        return false;
    // A full line beeps and adds nothing; the command counts towards MacroLineLength.
    if (int(mLine.size()) >= editor::MacroLineLength) {
        QApplication::beep();
        return false;
    }
    mLine.push_back(palette[size_t(i)]);
    mLineView->update();
    return true;
}

void tMacroDialog::Back()
{
    // The size test keeps the command: with only the command left, Back changes nothing.
    if (mLine.size() > 1)
        mLine.pop_back();
    mLineView->update();
}

QWidget* tMacroDialog::Palette() const
{
    return mPalette;
}

QWidget* tMacroDialog::Line() const
{
    return mLineView;
}

}  // namespace kortie::ui
