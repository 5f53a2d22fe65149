/*
 * Checks the built-in pictures of element banks and the icons made for element codes: that the
 * run-time bank table carries the pictures, that a scene draw of a key code matches its editor
 * icon, that catalogued commands get distinct icons, and how symbol names are written into icons.
 * The helpers compare images as RGB32 bytes or as lists of differing pixels, and DominantShare
 * measures how near an image is to one plain colour.
 */
#include "world/element_pictures.h"

#include "language/element_catalogue.h"
#include "world/bank_table.h"
#include "world/draw_item.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <climits>
#include <map>
#include <set>

using namespace kortie;
using namespace kortie::world;

namespace {

// Copies only width*4 bytes of each row after converting the format, so row padding never enters a
// comparison.
QByteArray Bytes(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4);
    return out;
}

// Share of the icon's pixels taken by its most common colour.
double DominantShare(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    // Gives 1.0 for an image of a single colour.
    return double(most) / (image.width() * image.height());
}

// Loops over a's size, so b must be at least as large; every pair compared here is one cell.
std::vector<QPoint> Differences(const QImage& a, const QImage& b)
{
    std::vector<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out.push_back({x, y});
    return out;
}

}  // namespace

TEST(ElementPicturesTest, BuiltInElementBanksLoadIntoTheRunTimeTable)
{
    tBankTable runTime(tBankTable::RunTimeLastBank);
    // The commands' bank has no picture at run time: a program never draws a command.
    EXPECT_FALSE(runTime.BankAvailable(FirstElementBank));
    for (int bank = FirstElementBank + 1; bank <= LastElementBank; ++bank) {
        ASSERT_TRUE(runTime.BankAvailable(bank)) << bank;
        const tItemBank* slot = runTime.Available(bank);
        ASSERT_NE(slot, nullptr);
        // The slot holds the very same shared picture the built-in function returns, not a copy.
        EXPECT_EQ(slot->picture, BuiltInElementPicture(bank)) << bank;
        EXPECT_EQ(slot->picture->Width(), BankPictureWidth);
        EXPECT_EQ(slot->picture->Height(), BankPictureHeight);
        // Under 90% in one colour, so a blank bank picture fails.
        EXPECT_LT(DominantShare(slot->picture->ToImage()), 0.9) << "bank " << bank << " looks blank";
    }
    // Element banks are not part of the editing table; other banks have no element picture.
    tBankTable editing(tBankTable::EditingLastBank);
    EXPECT_FALSE(editing.BankAvailable(FirstElementBank));
    EXPECT_EQ(BuiltInElementPicture(199), nullptr);
    EXPECT_EQ(BuiltInElementPicture(211), nullptr);
    EXPECT_EQ(BuiltInElementPicture(SpriteBankNumber), nullptr);

    // What the scene draws for a key code is the icon the editor shows.
    gfx::tSurface surface(ItemWidth, ItemHeight);
    tDrawSettings settings;
    // Key code 201001 drawn as item IndexOf(201001) of bank 201 must give the same bytes as its
    // icon.
    DrawItem(surface, nullptr, runTime, {0, 0, 201, IndexOf(201001), TransparencyNone, {}, DefaultDrawMode}, settings);
    EXPECT_EQ(Bytes(surface.Image()), Bytes(ElementIcon(201001)));
}

TEST(ElementPicturesTest, EveryCataloguedCommandHasItsOwnIcon)
{
    std::map<QByteArray, tElementCode> seen;
    int checked = 0;
    for (const language::tElementInfo& e : language::ElementCatalogue()) {
        // Codes past the last editor icon are skipped rather than checked.
        if (IndexOf(e.code) + 1 > LastEditorIconNumber)
            continue;  // formed while reading or kept outside the icon pages: never drawn
        ASSERT_TRUE(HasElementIcon(e.code)) << e.code;
        const QImage icon = ElementIcon(e.code);
        ASSERT_EQ(icon.size(), QSize(ItemWidth, ItemHeight)) << e.code;
        EXPECT_LT(DominantShare(icon), 0.93) << e.code << " is nearly a plain square";
        // emplace fails on a repeated icon, and it->second then names the code that had it first.
        const auto [it, fresh] = seen.emplace(Bytes(icon), e.code);
        EXPECT_TRUE(fresh) << e.code << " has the same icon as " << it->second;
        ++checked;
    }
    // More than 200 checked makes sure the skip did not pass over the catalogue.
    EXPECT_GT(checked, 200);
}

TEST(ElementPicturesTest, SymbolIconsCarryTheirName)
{
    const tElementCode codes[] = {202001, 203050, 204150, 205121, 206144, 207149, 208001, 209030, 210135,
                                  201090, 201072};
    for (tElementCode code : codes) {
        ASSERT_TRUE(ShowsSymbolName(code)) << code;
        const QImage plain = ElementIcon(code);
        const QImage named = ElementIcon(code, "Licznik");
        const auto changed = Differences(plain, named);
        // The name changes more than 15 pixels of the icon.
        EXPECT_GT(changed.size(), 15u) << code;
        for (const QPoint& p : changed) {
            EXPECT_EQ(named.pixel(p) & 0xFFFFFFu, 0u) << code << " writes a name pixel that is not black";
            // The outermost row and column form the frame, which the name must not touch.
            EXPECT_TRUE(p.x() > 0 && p.y() > 0 && p.x() < ItemWidth - 1 && p.y() < ItemHeight - 1)
                << code << " writes over its frame at " << p.x() << "," << p.y();
        }
        // A different name gives a different icon.
        EXPECT_NE(Bytes(named), Bytes(ElementIcon(code, "Pieniądze"))) << code;
    }
}

TEST(ElementPicturesTest, LongNamesWrapAndStayInTheCell)
{
    const QImage plain = ElementIcon(203001);
    const QImage oneLine = ElementIcon(203001, "Abc");
    const QImage twoLines = ElementIcon(203001, "Liczba losowa");
    const QImage huge = ElementIcon(203001, QByteArray(255, 'W'));
    int lowestOne = 0, lowestTwo = 0;
    for (const QPoint& p : Differences(plain, oneLine))
        lowestOne = std::max(lowestOne, p.y());
    for (const QPoint& p : Differences(plain, twoLines))
        lowestTwo = std::max(lowestTwo, p.y());
    // The second word's lowest changed row lies more than four rows below that of a one-word name.
    EXPECT_GT(lowestTwo, lowestOne + 4) << "the second word goes to a second line";
    EXPECT_EQ(huge.size(), QSize(ItemWidth, ItemHeight));
    // 255 wide letters still leave the rightmost column as in the plain icon.
    for (int y = 0; y < ItemHeight; ++y)
        EXPECT_EQ(huge.pixel(ItemWidth - 1, y), plain.pixel(ItemWidth - 1, y)) << y;
    // A full stop inside a name does not end it.
    EXPECT_NE(Bytes(ElementIcon(203001, "a.b")), Bytes(ElementIcon(203001, "a.")));
}

TEST(ElementPicturesTest, CommandsAndFixedKeysIgnoreNames)
{
    for (tElementCode code : {200001, 200034, 200201, 201001, 201050, 201076}) {
        EXPECT_FALSE(ShowsSymbolName(code)) << code;
        EXPECT_EQ(Bytes(ElementIcon(code, "Licznik")), Bytes(ElementIcon(code))) << code;
    }
    // Keys A and B differ; key A is not the command "step".
    EXPECT_NE(Bytes(ElementIcon(201001)), Bytes(ElementIcon(201002)));
    EXPECT_NE(Bytes(ElementIcon(201001)), Bytes(ElementIcon(200001)));
}

TEST(ElementPicturesTest, CodesWithoutAnIconAreBlack)
{
    // Codes outside every icon range, down to INT_MIN and up to INT_MAX.
    for (tElementCode code : {0, -1, 151, 1001, 200000, 200301, 201151, 211001, 1000001, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(HasElementIcon(code)) << code;
        EXPECT_FALSE(ShowsSymbolName(code)) << code;
        const QImage icon = ElementIcon(code, "name");
        ASSERT_EQ(icon.size(), QSize(ItemWidth, ItemHeight)) << code;
        // A share of 1.0 means one colour throughout, and the next line checks it is black.
        EXPECT_EQ(DominantShare(icon), 1.0) << code;
        EXPECT_EQ(icon.pixel(5, 5) & 0xFFFFFFu, 0u) << code;
    }
}
