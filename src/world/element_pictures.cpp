// Element bank pictures: loading the generated PNGs from the resources and composing
// single icons. A picture that is missing from the resources loads as a blank (black)
// bank, so drawing never fails; the cell copied for an icon always lies inside its page.
#include "world/element_pictures.h"

#include "gfx/small_font.h"
#include "gfx/surface.h"
#include "world/item_bank.h"

#include <QString>
#include <algorithm>
#include <array>

namespace kortie::world {

namespace {

constexpr int KeyBank = 201;
constexpr int FirstSymbolBank = 202;
// Keys 1..80 have a fixed key picture, except the placeholders; mouse buttons 76..78.
constexpr int FixedKeys = 80;

// Where a symbol's name goes: below the kind mark, two lines of the small font.
constexpr int NameLeft = 3;
constexpr int NameRight = ItemWidth - 2;
constexpr int NameTop = 10;
constexpr int NameLineStep = 8;
constexpr int NameLines = 2;
// A free key's name stays on the keycap face.
constexpr int KeyLeft = 6;
constexpr int KeyRight = 33;
constexpr int KeyTop = 8;

constexpr QRgb NameColour = 0xFF000000u;

std::shared_ptr<const gfx::tIndexedPicture> LoadPicture(const QString& file)
{
    const QImage image(QStringLiteral(":/pictures/") + file);
    if (image.isNull())
        return std::make_shared<const gfx::tIndexedPicture>(BlankBankPicture());
    return std::make_shared<const gfx::tIndexedPicture>(BankPictureFromImage(image));
}

bool IsPlaceholderKey(int number)
{
    return (number >= 71 && number <= 75) || number == 79 || number == 80;
}

// Splits the name into lines that fit between left and right: a line breaks at its last
// space when it has one, otherwise between characters. Characters without a glyph are
// skipped.
std::array<QByteArray, NameLines> WrapName(const gfx::tSmallFont& font, QByteArrayView name, int width, int lines)
{
    std::array<QByteArray, NameLines> out;
    qsizetype pos = 0;
    for (int line = 0; line < lines && pos < name.size(); ++line) {
        while (pos < name.size() && name[pos] == ' ')
            ++pos;
        qsizetype end = pos;
        qsizetype lastSpace = -1;
        int used = 0;
        while (end < name.size()) {
            const int w = font.GlyphWidth(uint8_t(name[end]));
            if (used + w > width)
                break;
            if (name[end] == ' ')
                lastSpace = end;
            used += w;
            ++end;
        }
        if (end < name.size() && lastSpace > pos && line + 1 < lines)
            end = lastSpace;
        out[size_t(line)] = name.sliced(pos, end - pos).toByteArray();
        pos = end;
    }
    return out;
}

// Writes one line character by character, so that a full stop inside a name does not end
// it, and never past rightLimit.
int WriteLine(const gfx::tSmallFont& font, gfx::tSurface& surface, int x, int y, QByteArrayView text, int rightLimit)
{
    for (char ch : text) {
        const auto c = uint8_t(ch);
        if (!font.HasGlyph(c))
            continue;
        if (x + font.GlyphWidth(c) > rightLimit)
            break;
        x = font.Draw(surface, x, y, QByteArrayView(&ch, 1), rightLimit, NameColour);
    }
    return x;
}

int LineWidth(const gfx::tSmallFont& font, QByteArrayView text)
{
    int width = 0;
    for (char ch : text)
        width += font.GlyphWidth(uint8_t(ch));
    return width;
}

QImage CellOf(const gfx::tIndexedPicture& page, int index)
{
    QImage cell(ItemWidth, ItemHeight, QImage::Format_RGB32);
    for (int y = 0; y < ItemHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < ItemWidth; ++x)
            line[x] = page.ColourAt(CellX(index) + x, CellY(index) + y) | 0xFF000000u;
    }
    return cell;
}

}  // namespace

std::shared_ptr<const gfx::tIndexedPicture> BuiltInElementPicture(int bank)
{
    static const std::array<std::shared_ptr<const gfx::tIndexedPicture>, LastElementBank - FirstElementBank + 1>
        pictures = [] {
            std::array<std::shared_ptr<const gfx::tIndexedPicture>, LastElementBank - FirstElementBank + 1> all;
            for (int b = FirstElementBank; b <= LastElementBank; ++b)
                all[size_t(b - FirstElementBank)] = LoadPicture(QStringLiteral("element_bank_%1.png").arg(b));
            return all;
        }();
    if (bank < FirstElementBank || bank > LastElementBank)
        return nullptr;
    return pictures[size_t(bank - FirstElementBank)];
}

std::shared_ptr<const gfx::tIndexedPicture> BuiltInEditorIcons()
{
    static const auto picture = LoadPicture(QStringLiteral("element_bank_200_editor.png"));
    return picture;
}

bool HasElementIcon(tElementCode code)
{
    const int bank = BankOf(code);
    const int number = IndexOf(code) + 1;
    if (code <= 0 || bank < FirstElementBank || bank > LastElementBank || number < 1)
        return false;
    return number <= (bank == FirstElementBank ? LastEditorIconNumber : ItemsPerBank);
}

bool ShowsSymbolName(tElementCode code)
{
    if (!HasElementIcon(code))
        return false;
    const int bank = BankOf(code);
    const int number = IndexOf(code) + 1;
    if (bank >= FirstSymbolBank)
        return true;
    return bank == KeyBank && (number > FixedKeys || IsPlaceholderKey(number));
}

QImage ElementIcon(tElementCode code, QByteArrayView name)
{
    if (!HasElementIcon(code)) {
        QImage black(ItemWidth, ItemHeight, QImage::Format_RGB32);
        black.fill(0xFF000000u);
        return black;
    }
    const int bank = BankOf(code);
    const int index = IndexOf(code);
    const bool editorPage = bank == FirstElementBank && index >= ItemsPerBank;
    const auto page = editorPage ? BuiltInEditorIcons() : BuiltInElementPicture(bank);
    QImage cell = CellOf(*page, editorPage ? index - ItemsPerBank : index);
    if (name.isEmpty() || !ShowsSymbolName(code))
        return cell;

    const gfx::tSmallFont& font = gfx::tSmallFont::BuiltIn(gfx::tSmallFont::kRegular);
    if (font.IsNull())
        return cell;
    gfx::tSurface surface(std::move(cell));
    if (bank == KeyBank) {
        const auto lines = WrapName(font, name, KeyRight - KeyLeft, NameLines);
        const int first = lines[1].isEmpty() ? KeyTop + 3 : KeyTop;
        for (int i = 0; i < NameLines; ++i) {
            const int width = LineWidth(font, lines[size_t(i)]);
            const int x = KeyLeft + std::max(0, (KeyRight - KeyLeft - width) / 2);
            WriteLine(font, surface, x, first + i * NameLineStep, lines[size_t(i)], KeyRight);
        }
    } else {
        const auto lines = WrapName(font, name, NameRight - NameLeft, NameLines);
        for (int i = 0; i < NameLines; ++i)
            WriteLine(font, surface, NameLeft, NameTop + i * NameLineStep, lines[size_t(i)], NameRight);
    }
    return surface.Image();
}

}  // namespace kortie::world
