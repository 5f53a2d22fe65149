/*
 * Turns a program element code into what is drawn for it, either a picture or a framed text box.
 * Picture decides the kind: payload codes become colour-literal pictures or a null image, item
 * codes are cut from their bank's sheet, and every other code is a built-in icon. Bank sheets and
 * icons are kept in mutable hashes until SetSources or Forget clears them, so repeated draws do
 * not rebuild them. Draw puts the picture at the rectangle's top left, or draws the text box when
 * the picture is null, and leaves the painter's state as it found it.
 */
#include "ui/element_painter.h"

#include "base/cp1250.h"
#include "editor/grid_layout.h"
#include "language/element_catalogue.h"
#include "runtime/colours.h"
#include "world/element_pictures.h"

#include <QPainter>

namespace kortie::ui {

using language::tElementCode;

namespace {

constexpr int CellWidth = world::ItemWidth;
constexpr int CellHeight = world::ItemHeight;

// The pictures a colour literal is made of: the icon of its kind, and the mask whose black
// pixels take the literal's colour.
enum : tElementCode {
    PaletteColourIcon = 200246,
    PaletteBackgroundIcon = 200247,
    TrueColourIcon = 200248,
    TrueBackgroundIcon = 200249,
    ForegroundSwatchMask = 200250,
    BackgroundSwatchMask = 200251,
};

// A code is read as bank × 1000 + number; for example 3012 is bank 3, item 12. A non-positive
// code, item number 0 or past ItemsPerBank, or a bank beyond the last user bank is not an item.
bool IsItemCode(tElementCode code)
{
    const int bank = code / 1000, number = code % 1000;
    return code > 0 && bank <= world::LastUserBank && number >= 1 && number <= world::ItemsPerBank;
}

// What an item becomes when its bank has no picture: a whole cell of opaque black.
QImage BlackCell()
{
    QImage black(CellWidth, CellHeight, QImage::Format_RGB32);
    black.fill(0xFF000000u);
    return black;
}

}  // namespace

void tElementPainter::SetSources(const language::tProgram* program, world::tBankTable* banks)
{
    mProgram = program;
    mBanks = banks;
    // The kept images were made from the old program's names and the old banks, so they go with
    // them.
    Forget();
}

void tElementPainter::Forget()
{
    mBankImages.clear();
    mIconCache.clear();
}

QImage tElementPainter::ItemPicture(tElementCode code) const
{
    const int bank = code / 1000;
    auto it = mBankImages.find(bank);
    // Each bank is looked up once. A missing bank or picture is stored as a null image, so later
    // items of that bank skip the lookup and come out black.
    if (it == mBankImages.end()) {
        QImage image;
        if (mBanks)
            if (const world::tItemBank* b = mBanks->Available(bank); b && b->picture)
                image = b->picture->ToImage();
        it = mBankImages.insert(bank, image);
    }
    if (it->isNull())
        return BlackCell();
    // Items count from 1 and are laid row by row, ItemsAcross to a row. Taking ItemsAcross as 8
    // for the sum, item 10 gives i = 9, column 1, row 1.
    const int i = code % 1000 - 1;
    return it->copy((i % world::ItemsAcross) * CellWidth, (i / world::ItemsAcross) * CellHeight, CellWidth, CellHeight);
}

QImage tElementPainter::Icon(tElementCode code) const
{
    // The key joins the code with the hex of the symbol's name, so a renamed symbol gets a new
    // icon instead of the one drawn with its old name. Only codes that ShowsSymbolName accepts
    // carry a name.
    const QByteArray name =
        mProgram && world::ShowsSymbolName(code) ? mProgram->Symbols().SymbolName(code) : QByteArray();
    const QString key = QString::number(code) + QLatin1Char(':') + QString::fromLatin1(name.toHex());
    auto it = mIconCache.find(key);
    if (it == mIconCache.end())
        it = mIconCache.insert(key, world::ElementIcon(code, name));
    return *it;
}

QImage tElementPainter::LiteralPicture(const QByteArray& text) const
{
    // The first byte of a literal's text is its kind mark: 'c', 'r' and 't' choose the background
    // icons, while 'C' and 'c' choose the palette icons over the true-colour ones.
    if (text.isEmpty())
        return Icon(editor::ElUnnamedValue);
    const char mark = text.front();
    const bool background = mark == 'c' || mark == 'r' || mark == 't';
    const bool palette = mark == 'C' || mark == 'c';
    QImage picture = Icon(palette ? (background ? PaletteBackgroundIcon : PaletteColourIcon)
                                  : (background ? TrueBackgroundIcon : TrueColourIcon));
    // A colour that names nothing shown (a palette number past the sixteen) keeps the
    // icon's own stripes; every shown colour is opaque, so a clear fallback tells them apart.
    constexpr QRgb NotShown = 0x00000000u;
    const QRgb colour = runtime::ShownColour(runtime::ColourOfLiteral(text), NotShown);
    if (qAlpha(colour) == 0)
        return picture;
    const QImage mask = Icon(background ? BackgroundSwatchMask : ForegroundSwatchMask);
    // Every pixel whose RGB is black in the mask is repainted in the literal's colour, forced
    // opaque; all other pixels keep the icon.
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
            if ((mask.pixel(x, y) & 0xFFFFFFu) == 0)
                picture.setPixel(x, y, colour | 0xFF000000u);
    return picture;
}

QImage tElementPainter::Picture(tElementCode code) const
{
    code = language::CodeBits(code);
    if (language::IsPayload(code)) {
        // A null image is the sign Draw reads to draw a text box instead of a picture.
        if (language::IsTextComment(code) || (mProgram && editor::IsDrawnWithText(*mProgram, code)))
            return {};
        return LiteralPicture(mProgram ? mProgram->Texts().TextOf(language::TextKeyOf(code)) : QByteArray());
    }
    if (IsItemCode(code))
        return ItemPicture(code);
    return Icon(code);
}

void tElementPainter::DrawTextBox(QPainter& p, const QRect& r, tElementCode code) const
{
    // A literal's stored text begins with its type mark, which chooses the box colour and is cut
    // off before the text is shown; for example, a string mark gives a yellow box. Comments keep
    // their whole text on the look's comment colours.
    QByteArray text = mProgram ? mProgram->Texts().TextOf(language::TextKeyOf(code)) : QByteArray();
    QColor back = mLook.commentBackground;
    QColor ink = mLook.commentText;
    if (language::IsLiteral(code)) {
        back = mLook.command;
        ink = Qt::black;
        const char mark = text.isEmpty() ? 0 : text.front();
        text = text.mid(1);
        if (mark == language::MarkString)
            back = QColor(255, 255, 0);
        else if (mark == language::MarkReal)
            back = QColor(0, 255, 0);
        else if (mark == language::MarkInteger)
            back = QColor(0, 255, 255);
    }
    // A raised frame: white along the top and left, dark grey along the bottom and right.
    p.fillRect(r, back);
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(85, 85, 85));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(ink);
    p.setFont(mLook.font);
    p.drawText(r.adjusted(5, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, FromCp1250(text));
}

void tElementPainter::Draw(QPainter& p, const QRect& r, tElementCode code) const
{
    // The code is reduced here as well, because DrawTextBox reads the text key from it.
    code = language::CodeBits(code);
    const QImage picture = Picture(code);
    if (!picture.isNull()) {
        p.drawImage(r.topLeft(), picture);
        return;
    }
    // The text box changes pen and font, so the caller's painter state is saved and restored
    // around it.
    p.save();
    DrawTextBox(p, r, code);
    p.restore();
}

QImage tElementPainter::Cell(tElementCode code) const
{
    // The cell starts black, so whatever the drawing leaves uncovered stays black.
    QImage cell = BlackCell();
    QPainter p(&cell);
    Draw(p, cell.rect(), code);
    return cell;
}

}  // namespace kortie::ui
