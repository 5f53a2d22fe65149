/*
 * Draws program elements as grid cells. Each code becomes a picture: a slice of its bank's image,
 * a catalogue icon, or a colour-literal icon tinted with its colour. Comments, and literals drawn
 * with text, become a bevelled text box instead. DrawLines and LinesPicture walk a grid layout
 * line by line, and DrawElement draws each cell and then its marks: block brackets, command joins,
 * transparent-colour patch, comment cross, error disc and selection veil. SetSources gives the
 * program and bank table and clears the bank image and icon caches, which Forget also clears;
 * const methods fill these caches lazily.
 */
#include "editor/element_painter.h"

#include "base/cp1250.h"
#include "language/element_catalogue.h"
#include "runtime/colours.h"
#include "world/element_pictures.h"

#include "world/system_palette.h"

#include <QPainter>
#include <algorithm>

namespace kortie::editor {

using language::tElementCode;

namespace {

// Item pictures are cut from bank images at cell size and drawn unscaled, so the two sizes must
// agree.
static_assert(CellWidth == world::ItemWidth && CellHeight == world::ItemHeight);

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

bool IsItemCode(tElementCode code)
{
    const int bank = code / 1000, number = code % 1000;
    // For example, 3012 is bank 3, item 12, and an item number of 0 is refused.
    return code > 0 && bank <= world::LastUserBank && number >= 1 && number <= world::ItemsPerBank;
}

QColor PaletteColour(int n)
{
    // Numbers outside 0..15 are clamped to the nearer end of the sixteen system colours.
    return QColor::fromRgb(world::SystemPalette[size_t(std::clamp(n, 0, 15))]);
}

QImage BlackCell()
{
    QImage black(CellWidth, CellHeight, QImage::Format_RGB32);
    // Opaque black, shown in place of an item whose bank has no picture.
    black.fill(0xFF000000u);
    return black;
}

}  // namespace

void tElementPainter::SetSources(const language::tProgram* program, world::tBankTable* banks)
{
    mProgram = program;
    mBanks = banks;
    // Cached pictures came from the old sources, so they are dropped.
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
    // Each bank image is loaded once. A bank without a picture is cached as a null image, so it is
    // not looked up again.
    auto it = mBankImages.find(bank);
    if (it == mBankImages.end()) {
        QImage image;
        if (mBanks)
            if (const world::tItemBank* b = mBanks->Available(bank); b && b->picture)
                image = b->picture->ToImage();
        it = mBankImages.insert(bank, image);
    }
    if (it->isNull())
        return BlackCell();
    // Items sit row by row, ItemsAcross to a row; were ItemsAcross 10, index 22 would be column 2,
    // row 2.
    const int i = code % 1000 - 1;
    return it->copy((i % world::ItemsAcross) * CellWidth, (i / world::ItemsAcross) * CellHeight, CellWidth, CellHeight);
}

int tElementPainter::ItemTransparent(tElementCode code) const
{
    // Returns -1 when there are no banks, the code is not an item, or the colour index is
    // PaletteSize or more.
    if (!mBanks || !IsItemCode(code))
        return -1;
    const world::tItemBank* bank = mBanks->Available(code / 1000);
    const int index = bank ? bank->OwnTransparent(code % 1000 - 1) : world::NoTransparentColour;
    return index < world::PaletteSize ? index : -1;
}

QImage tElementPainter::Icon(tElementCode code) const
{
    QByteArray name;
    // Only codes that show a symbol name get one: from the program, else from the mNames callback,
    // else none.
    if (world::ShowsSymbolName(code))
        name = mProgram ? mProgram->Symbols().SymbolName(code) : mNames ? mNames(code) : QByteArray();
    // The name enters the key in hex, so a renamed symbol gets a fresh icon and no name can
    // produce a colon that clashes with the code part.
    const QString key = QString::number(code) + QLatin1Char(':') + QString::fromLatin1(name.toHex());
    auto it = mIconCache.find(key);
    if (it == mIconCache.end())
        it = mIconCache.insert(key, world::ElementIcon(code, name));
    return *it;
}

QImage tElementPainter::LiteralPicture(const QByteArray& text) const
{
    if (text.isEmpty())
        return Icon(ElUnnamedValue);
    const char mark = text.front();
    // The first byte is the mark. 'c', 'r' and 't' mean a background colour, and 'C' and 'c' a
    // palette colour; any other mark gives a foreground true colour.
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
    // Each pixel that is black in the mask (alpha ignored) takes the colour, made opaque.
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
        // Comments, and literals the program draws as text, give a null image, so Draw falls back
        // to a text box.
        if (language::IsTextComment(code) || (mProgram && IsDrawnWithText(*mProgram, code)))
            return {};
        return LiteralPicture(mProgram ? mProgram->Texts().TextOf(language::TextKeyOf(code)) : QByteArray());
    }
    if (IsItemCode(code))
        return ItemPicture(code);
    return Icon(code);
}

void tElementPainter::DrawTextBox(QPainter& p, const QRect& r, tElementCode code) const
{
    QByteArray text = mProgram ? mProgram->Texts().TextOf(language::TextKeyOf(code)) : QByteArray();
    QColor back = mLook.commentBackground;
    QColor ink = mLook.commentText;
    // A literal takes the command colour unless its mark picks yellow for strings, green for reals
    // or cyan for integers. The mark is cut from the shown text in every case.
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
    p.fillRect(r, back);
    // White top and left edges with dark grey bottom and right ones give a raised look.
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(85, 85, 85));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(ink);
    p.setFont(mLook.font);
    // Texts are stored in Windows-1250 and converted for display.
    p.drawText(r.adjusted(5, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, FromCp1250(text));
}

void tElementPainter::Draw(QPainter& p, const QRect& r, tElementCode code) const
{
    code = language::CodeBits(code);
    const QImage picture = Picture(code);
    if (!picture.isNull()) {
        p.drawImage(r.topLeft(), picture);
        return;
    }
    // The box sets pen and font; save and restore keep them from leaking into the caller's later
    // drawing.
    p.save();
    DrawTextBox(p, r, code);
    p.restore();
}

QImage tElementPainter::Cell(tElementCode code) const
{
    // The cell starts black, so whatever a picture or box leaves bare stays black.
    QImage cell = BlackCell();
    QPainter p(&cell);
    Draw(p, cell.rect(), code);
    return cell;
}

void tElementPainter::DrawMarks(QPainter& p, const QRect& r, const tGridLayout& layout, int index,
                                const tRenderOptions& options) const
{
    // Relies on mProgram and index having been checked, as DrawElement does.
    const tElementCode code = language::CodeBits(mProgram->ElementAt(index));
    const tCell& cell = layout.Cell(index);
    if (cell.markDepth >= 0) {
        // A coloured bracket says which marks belong together.
        const QColor colour = PaletteColour(BlockMarkColour(cell.markDepth));
        p.setPen(QPen(colour, 3));
        const bool open = code == language::ElBlockBegin;
        // A block-begin mark stands at the left and opens rightwards; every other marked element
        // is drawn as a closing bracket at the right.
        const int x = open ? r.left() + 2 : r.right() - 2;
        const int dx = open ? 6 : -6;
        p.drawLine(x, r.top() + 2, x, r.bottom() - 2);
        p.drawLine(x, r.top() + 2, x + dx, r.top() + 2);
        p.drawLine(x, r.bottom() - 2, x + dx, r.bottom() - 2);
    }
    if (options.joins && (cell.joinsPrevious || cell.joinsNext)) {
        // The icons of one command hang together: a thin line along each shared edge and a
        // link across it at the foot, half drawn by each of the two cells.
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(255, 255, 255));
        if (cell.joinsPrevious) {
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            // Each cell draws its half of the link, a 5 × 4 box at the foot of the shared edge.
            p.drawRect(r.left(), r.bottom() - 5, 5, 4);
        }
        if (cell.joinsNext) {
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            p.drawRect(r.right() - 5, r.bottom() - 5, 5, 4);
        }
        p.setBrush(Qt::NoBrush);
    }
    if (options.transparentSwatch) {
        // A 7 × 7 patch of the item's transparent colour with a cross that stands out on it.
        if (const int colour = ItemTransparent(code); colour >= 0) {
            const QRect patch(r.left(), r.top(), 7, 7);
            p.fillRect(patch, QColor::fromRgb(world::SystemPalette[size_t(colour)]));
            // The cross is white on palette colours 0..7 and 16, and black on the rest.
            p.setPen(QPen(colour <= 7 || colour == 16 ? Qt::white : Qt::black, 1));
            p.drawLine(patch.topLeft(), patch.bottomRight());
            p.drawLine(patch.bottomLeft(), patch.topRight());
        }
    }
    if (cell.commented) {
        // A commented-out element is crossed in palette colour 8.
        p.setPen(QPen(PaletteColour(8), 1));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
    }
    // options.errors must be sorted for binary_search. An unmatched mark shows the disc even when
    // error marks are off.
    if ((options.errorMarks && std::binary_search(options.errors.begin(), options.errors.end(), index))
        || cell.unmatchedMark) {
        // A red exclamation mark in a white disc, easy to spot.
        const QRect disc(r.right() - 13, r.top() + 1, 12, 12);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(QColor(230, 0, 0));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawEllipse(disc);
        p.setPen(Qt::white);
        QFont f = mLook.font;
        f.setPixelSize(10);
        p.setFont(f);
        p.drawText(disc, Qt::AlignCenter, QStringLiteral("!"));
        p.setBrush(Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    const tBlock block = options.block;
    if (options.selection && !block.IsEmpty() && index >= block.start && index < block.end) {
        // A blue veil with a bright frame round the whole run of selected cells.
        p.fillRect(r, QColor(40, 110, 255, 130));
        p.setPen(QPen(QColor(140, 210, 255), 2));
        p.drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        const tLine& line = layout.Line(layout.LineOf(index));
        // Side edges are drawn only at the ends of the selection and where it wraps to another
        // line, so each line's part is framed on its own.
        if (index == block.start || index == line.first)
            p.drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom());
        if (index == block.end - 1 || index == line.end - 1)
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
}

void tElementPainter::DrawElement(QPainter& p, const QRect& r, const tGridLayout& layout, int index,
                                  const tRenderOptions& options) const
{
    if (!mProgram || index < 0 || index >= layout.ElementCount() || index >= mProgram->Count())
        return;
    tElementCode code = language::CodeBits(mProgram->ElementAt(index));
    // A continuation cell shows the continuation sign instead of its element. Paper signs replace
    // line ends and empties only when the options ask for them.
    if (layout.Cell(index).continuation)
        code = ElContinuation;
    else if (options.paperSigns && code == language::ElLineEnd)
        code = ElPaperLineEnd;
    else if (options.paperSigns && code == language::ElEmpty)
        code = ElPaperEmpty;
    Draw(p, r, code);
    // The marks change pen, brush, font and render hints; save and restore keep these from
    // reaching the next cell.
    p.save();
    DrawMarks(p, r, layout, index, options);
    p.restore();
}

void tElementPainter::DrawLines(QPainter& p, const QRect& area, const tGridLayout& layout, int firstLine, int endLine,
                                int leftColumn, const tRenderOptions& options) const
{
    // The whole area is cleared first, so places without cells keep the ground colour.
    p.fillRect(area, options.whiteGround ? Qt::white : Qt::black);
    endLine = std::min(endLine, layout.LineCount());
    for (int line = std::max(0, firstLine); line < endLine; ++line) {
        const tLine& l = layout.Line(line);
        for (int i = l.first; i < l.end; ++i) {
            const tCell& c = layout.Cell(i);
            // Column and line become pixel offsets from the scroll position, and a cell may span
            // several columns.
            const QRect r(area.left() + (c.column - leftColumn) * CellWidth, area.top() + (line - firstLine) * CellHeight,
                          c.width * CellWidth, CellHeight);
            // Cells lying wholly left or right of the area are skipped.
            if (r.right() >= area.left() && r.left() <= area.right())
                DrawElement(p, r, layout, i, options);
        }
    }
}

QImage tElementPainter::LinesPicture(const tGridLayout& layout, int firstLine, int endLine,
                                     const tRenderOptions& options) const
{
    firstLine = std::max(0, firstLine);
    // An inverted or empty range clamps to no lines, which yields a 1 × 1 picture.
    endLine = std::clamp(endLine, firstLine, layout.LineCount());
    int width = 0;
    for (int line = firstLine; line < endLine; ++line)
        width = std::max(width, layout.Line(line).width);
    QImage picture(std::max(1, width * CellWidth), std::max(1, (endLine - firstLine) * CellHeight),
                   QImage::Format_RGB32);
    QPainter p(&picture);
    p.setFont(mLook.font);
    // A left column of 0 makes every line start at the picture's left edge.
    DrawLines(p, picture.rect(), layout, firstLine, endLine, 0, options);
    return picture;
}

}  // namespace kortie::editor
