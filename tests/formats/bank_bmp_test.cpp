// The painter's strict bank reader (marker check, palette question) and the exchange of
// bank pictures with BMP files. BMP inputs are built byte by byte by TestBitmap below, so
// every header field a case depends on is visible in the case itself.
#include "base/error.h"
#include "formats/bank_file.h"
#include "support/world_fixture.h"
#include "support/test_files.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::formats;
using namespace kortie::world;
using test::Write;

namespace {

// The string-table number of the error `action` raises; 0 when it raises none.
int ErrorNumber(const std::function<void()>& action)
{
    // Only tError is caught, so any other exception escapes into the test. An action that returns
    // normally gives 0, which the refusal tests use as the no-error result.
    try {
        action();
    } catch (const tError& e) {
        return e.TextNo();
    }
    return 0;
}

// Appends the low `bytes` bytes of v, lowest first, and drops the higher ones. Le(out,
// uint32_t(-8), 4) appends F8 FF FF FF, which is how negative widths and heights reach the file.
void Le(QByteArray& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A BMP file as the importer sees it. `pixel(x, y)` (y = 0 is the top row) gives a table
// index for 1..8 bits, the raw 16-bit value for 16 bits and an RGB colour for 24 and 32.
struct tTestBitmap {
    int32_t width = 1;
    // A negative height writes the rows top first, and its absolute value sets the row count; a
    // positive one writes the bottom row first.
    int32_t height = 1;
    int bits = 24;
    // 12 selects the short header: 2-byte width, height, planes and bits, no compression or count
    // fields, and 3-byte table entries. Larger values write the 40-byte layout and pad it with
    // zeros up to headerSize, so 108 adds 68 zero bytes.
    uint32_t headerSize = 40;
    int planes = 1;
    uint32_t compression = 0;
    // Written into the header as given, independent of the table, which is always written whole;
    // this lets a case claim more colours than the file holds.
    uint32_t coloursUsed = 0;
    QList<QRgb> table;
    std::function<uint32_t(int, int)> pixel = [](int, int) { return 0u; };

    QByteArray Bytes() const
    {
        const bool shortHeader = headerSize == 12;
        QByteArray info;
        if (shortHeader) {
            Le(info, uint32_t(width), 2);
            Le(info, uint32_t(height), 2);
            Le(info, uint32_t(planes), 2);
            Le(info, uint32_t(bits), 2);
        } else {
            Le(info, uint32_t(width), 4);
            Le(info, uint32_t(height), 4);
            Le(info, uint32_t(planes), 2);
            Le(info, uint32_t(bits), 2);
            Le(info, compression, 4);
            // The image-size field and both resolution fields stay zero.
            info.append(12, '\0');
            Le(info, coloursUsed, 4);
            Le(info, 0, 4);
            if (headerSize > 40)
                info.append(qsizetype(headerSize - 40), '\0');
        }
        QByteArray colours;
        // Each table entry goes out as blue, green, red, plus a zero reserved byte only in the
        // long header, matching the 3- and 4-byte entry sizes of the two header forms.
        for (QRgb c : table) {
            colours.append(char(qBlue(c)));
            colours.append(char(qGreen(c)));
            colours.append(char(qRed(c)));
            if (!shortHeader)
                colours.append('\0');
        }
        const int rows = height < 0 ? -height : height;
        // Rows are padded to a multiple of 4 bytes. Width 5 at 4 bits needs (20 + 31) / 32 * 4 = 4
        // bytes, and width 600 at 1 bit needs 76.
        const qsizetype rowSize = (qsizetype(width) * bits + 31) / 32 * 4;
        QByteArray pixels;
        for (int fileRow = 0; fileRow < rows; ++fileRow) {
            // The file stores the bottom row first unless the height is negative, so with height
            // 2, file row 0 holds picture row y = 1.
            const int y = height < 0 ? fileRow : rows - 1 - fileRow;
            QByteArray row(rowSize, '\0');
            for (int x = 0; x < width; ++x) {
                const uint32_t v = pixel(x, y);
                switch (bits) {
                case 1:
                    // One bit per pixel, with the leftmost pixel in the highest bit: x = 0 sets
                    // bit 7 of byte 0, and x = 9 sets bit 6 of byte 1.
                    row[x / 8] = char(row[x / 8] | ((v & 1) << (7 - x % 8)));
                    break;
                case 4:
                    // Two pixels per byte, the even column in the high nibble: x = 0 and x = 1
                    // with values 1 and 2 give the byte 0x12.
                    row[x / 2] = char(row[x / 2] | ((v & 15) << (x % 2 ? 0 : 4)));
                    break;
                case 8:
                    // Only the low byte is kept, so a value of 200 is written unchanged even when
                    // it points past a short table.
                    row[x] = char(v);
                    break;
                case 16:
                    // The 16-bit value goes out low byte first; SixteenBitColoursAreFiveFiveFive
                    // checks how the importer splits it.
                    row[2 * x] = char(v & 0xFF);
                    row[2 * x + 1] = char(v >> 8);
                    break;
                default: {
                    // Used for 24 and 32 bits: each pixel starts at 3 * x or 4 * x and gets blue,
                    // green, red, and in 32-bit rows the fourth byte stays zero.
                    const int at = x * bits / 8;
                    row[at] = char(qBlue(v));
                    row[at + 1] = char(qGreen(v));
                    row[at + 2] = char(qRed(v));
                    break;
                }
                }
            }
            pixels += row;
        }
        QByteArray out("BM");
        // Pixel data starts after the 14-byte file header, the info header and the table. The 8 by
        // 4, 8-bit, one-colour base bitmap of the refusal test has offset 14 + 40 + 4 = 58 and
        // file size 58 + 4 * 8 = 90.
        const uint32_t offset = 14 + headerSize + uint32_t(colours.size());
        Le(out, offset + uint32_t(pixels.size()), 4);
        Le(out, 0, 4);
        Le(out, offset, 4);
        // The size field forms the info header's first four bytes, so info itself holds only the
        // rest: 36 bytes in the long form and 8 in the short, making 40 and 12.
        Le(out, headerSize, 4);
        return out + info + colours + pixels;
    }
};

// A bank whose whole picture is one index, to see what an import overwrites.
tItemBank FilledBank(uint8_t index)
{
    // A fresh picture object, so tests can compare the shared pointer before and after to see
    // whether a refused import replaced it.
    auto picture = std::make_shared<gfx::tIndexedPicture>(BlankBankPicture());
    picture->Fill(index);
    tItemBank bank;
    bank.picture = picture;
    // Tests check this 3 to see whether an import touched the transparency.
    bank.transparent.fill(3);
    return bank;
}

void ExpectSamePicture(const tItemBank& a, const tItemBank& b)
{
    // ASSERT_* here returns only from this helper, so the calling test goes on after a mismatch;
    // the message names the first differing pixel.
    ASSERT_TRUE(a.picture && b.picture);
    for (int y = 0; y < BankPictureHeight; ++y)
        for (int x = 0; x < BankPictureWidth; ++x)
            ASSERT_EQ(a.picture->Pixel(x, y), b.picture->Pixel(x, y)) << x << "," << y;
}

// Bank files start with the 4-byte marker; palette entries of three bytes each follow, so entry i
// begins at PaletteOffset + 3 * i.
constexpr int PaletteOffset = 4;

// A bank file whose palette entry 2 (blue) reads as pure red, i.e. nearest to index 5,
// with item 0 painted in index 2 and transparent in 2.
QByteArray FileWithForeignBlue()
{
    tItemBank bank = test::FixtureBankContent();
    auto picture = std::make_shared<gfx::tIndexedPicture>(*bank.picture);
    // Item 0's whole cell and its transparency use index 2, so after decoding, both show whether
    // entry 2 was remapped.
    picture->FillRect(CellX(0), CellY(0), ItemWidth, ItemHeight, 2);
    bank.picture = picture;
    bank.transparent[0] = 2;
    QByteArray bytes = EncodeBankFile(bank);
    // Entry 2 starts at byte 10. Its first byte becomes 63 and its third 0, six-bit values as the
    // palette stores them, while the middle byte stays as encoded.
    bytes[PaletteOffset + 2 * 3 + 0] = char(63);
    bytes[PaletteOffset + 2 * 3 + 2] = char(0);
    return bytes;
}

}  // namespace

// ---- The strict bank reader ----

TEST(StrictBankReader, ReadsBackASavedBankWithoutAsking)
{
    QTemporaryDir dir;
    tItemBank saved = test::FixtureBankContent();
    // A zero transparency must also survive the round trip.
    saved.transparent[7] = 0;
    const QString path = dir.filePath(QStringLiteral("PARK.B07"));
    ASSERT_TRUE(SaveBankFile(saved, path).ok);

    int asked = 0;
    tItemBank back;
    // A file written by SaveBankFile raises no palette question. The callback must not run even in
    // Ask mode, and the load returns false, whereas a cancelled load returns true.
    EXPECT_FALSE(LoadBankFile(back, path, tPaletteMatching::Ask, [&] {
        ++asked;
        return tPaletteAnswer::Cancel;
    }));
    EXPECT_EQ(asked, 0);
    ExpectSamePicture(back, saved);
    EXPECT_EQ(back.transparent, saved.transparent);
}

TEST(StrictBankReader, RefusesWrongMarkersAndShortFilesLeavingTheBank)
{
    const QByteArray good = EncodeBankFile(test::FixtureBankContent());
    QByteArray knab = good;
    // Only the 4-byte marker changes; the rest of the file is valid.
    knab.replace(0, 4, "KNAB");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"KNAB marker", knab},
                 {"one byte short", good.left(BankFileSize - 1)},
                 {"header only", good.left(BankFileHeaderSize)},
                 {"empty", QByteArray()}};
    for (const auto& c : cases) {
        tItemBank bank = FilledBank(9);
        const auto before = bank.picture;
        // Every refusal raises 1009 before anything is stored, so the picture pointer and item 0's
        // transparency of 3 stay as FilledBank set them. Match mode never asks, so the empty
        // callback is never called.
        EXPECT_EQ(ErrorNumber([&] { DecodeBankFileStrictly(c.bytes, bank, tPaletteMatching::Match, {}); }), 1009)
            << c.name;
        EXPECT_EQ(bank.picture, before) << c.name;
        EXPECT_EQ(bank.transparent[0], 3) << c.name;
    }
}

TEST(StrictBankReader, PaletteMatchingFollowsTheModeAndTheAnswer)
{
    const QByteArray bytes = FileWithForeignBlue();
    // Keep and Match decide without asking, whatever the answer field says; Ask consults the
    // callback once and follows its answer. Index 5 means entry 2 was remapped, 2 that it was
    // kept.
    const struct {
        const char* name;
        tPaletteMatching mode;
        tPaletteAnswer answer;
        int expectedAsks;
        uint8_t expectedIndex;
    } cases[] = {
        {"keep mode", tPaletteMatching::Keep, tPaletteAnswer::Match, 0, 2},
        {"match mode", tPaletteMatching::Match, tPaletteAnswer::Keep, 0, 5},
        {"asked, match", tPaletteMatching::Ask, tPaletteAnswer::Match, 1, 5},
        {"asked, keep", tPaletteMatching::Ask, tPaletteAnswer::Keep, 1, 2},
    };
    for (const auto& c : cases) {
        int asks = 0;
        tItemBank bank;
        // No answer here is Cancel, so every decode returns false.
        EXPECT_FALSE(DecodeBankFileStrictly(bytes, bank, c.mode, [&] {
            ++asks;
            return c.answer;
        })) << c.name;
        EXPECT_EQ(asks, c.expectedAsks) << c.name;
        // This pixel lies inside item 0's cell, which FileWithForeignBlue painted in 2; the
        // transparency below follows the same mapping as the pixels.
        EXPECT_EQ(bank.picture->Pixel(CellX(0) + 3, CellY(0) + 4), c.expectedIndex) << c.name;
        EXPECT_EQ(bank.transparent[0], c.expectedIndex) << c.name;
        // Colours the file shares with the system palette are unaffected.
        EXPECT_EQ(bank.picture->Pixel(CellX(1) + 25, CellY(1)), 13) << c.name;
    }
}

TEST(StrictBankReader, AsksOnceHoweverManyEntriesDiffer)
{
    QByteArray bytes = FileWithForeignBlue();
    // Entries 7, 8 and 15 become 0, 5 and 10, so four entries, entry 2 included, now differ from
    // the system palette, yet one question must cover them all.
    for (int entry : {7, 8, 15})
        for (int k = 0; k < 3; ++k)
            bytes[PaletteOffset + entry * 3 + k] = char(5 * k);
    int asks = 0;
    tItemBank bank;
    DecodeBankFileStrictly(bytes, bank, tPaletteMatching::Ask, [&] {
        ++asks;
        return tPaletteAnswer::Match;
    });
    EXPECT_EQ(asks, 1);
}

TEST(StrictBankReader, CancelLeavesTheBankUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ODD.B01"));
    Write(path, FileWithForeignBlue());
    tItemBank bank = FilledBank(6);
    const auto before = bank.picture;
    // Returning Cancel makes LoadBankFile return true and keep the old picture object, its index 6
    // pixels and the transparency of 3.
    EXPECT_TRUE(LoadBankFile(bank, path, tPaletteMatching::Ask, [] { return tPaletteAnswer::Cancel; }));
    EXPECT_EQ(bank.picture, before);
    EXPECT_EQ(bank.picture->Pixel(0, 0), 6);
    EXPECT_EQ(bank.transparent[0], 3);
}

TEST(StrictBankReader, TransparencyBytesOutsideThePaletteReadAsNone)
{
    QByteArray bytes = EncodeBankFile(test::FixtureBankContent());
    // Stored bytes 0 to 15 are kept, and 16 or more read as 255 in the strict reader, including
    // 16, which the fast reader in bank_file_test keeps.
    const struct {
        int item;
        uint8_t stored;
        uint8_t expected;
    } cases[] = {{0, 0, 0}, {1, 15, 15}, {2, 16, 255}, {3, 127, 255}, {4, 0x80, 255}, {5, 0xFF, 255}};
    for (const auto& c : cases)
        bytes[BankFileHeaderSize + c.item * BankItemRecordSize + 3] = char(c.stored);
    tItemBank bank;
    // Keep mode with an empty callback, since the palette is untouched and no question arises.
    DecodeBankFileStrictly(bytes, bank, tPaletteMatching::Keep, {});
    for (const auto& c : cases)
        EXPECT_EQ(bank.transparent[size_t(c.item)], c.expected) << int(c.stored);
}

// ---- BMP export ----

TEST(BankBitmap, ExportThenImportGivesTheSamePicture)
{
    QTemporaryDir dir;
    const tItemBank bank = test::FixtureBankContent();
    // No extension is given, so the exporter adds .bmp, as the next lines check.
    const tSaveResult saved = ExportBankBitmap(bank, dir.filePath(QStringLiteral("items")));
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const QString file = dir.filePath(QStringLiteral("items.bmp"));
    ASSERT_TRUE(QFileInfo::exists(file));
    // The export is 4-bit: a 585-pixel row takes (585 * 4 + 31) / 32 * 4 = 296 bytes, over 290
    // rows, after 118 header bytes, which are 14 + 40 + 16 * 4.
    EXPECT_EQ(QFileInfo(file).size(), 296 * 290 + 118);

    tItemBank back = FilledBank(12);
    // false keeps transparency, so item 0 keeps the 3 from FilledBank; true resets every item to
    // NoTransparentColour.
    ImportBankBitmap(back, file, false);
    ExpectSamePicture(back, bank);
    EXPECT_EQ(back.transparent[0], 3);  // transparency is kept unless reset
    ImportBankBitmap(back, file, true);
    for (uint8_t t : back.transparent)
        ASSERT_EQ(t, NoTransparentColour);
}

TEST(BankBitmap, ExportKeepsAGivenExtensionAndWritesA118ByteHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("items.dib"));
    ASSERT_TRUE(ExportBankBitmap(test::FixtureBankContent(), path).ok);
    // An explicit extension is kept as given, with no .bmp added.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bmp")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    // Bytes 10, 14 and 28 are the pixel offset, the info header size and the bits per pixel of a
    // 40-byte header; the colour table starts at byte 54 = 14 + 40.
    EXPECT_EQ(uint8_t(bytes[10]), 118);
    EXPECT_EQ(uint8_t(bytes[14]), 40);
    EXPECT_EQ(uint8_t(bytes[28]), 4);
    // The colour table: blue, green, red, 0, starting with black then green.
    EXPECT_EQ(bytes.mid(54, 8), QByteArray("\x00\x00\x00\x00\x00\xAA\x00\x00", 8));
}

TEST(BankBitmap, ExportedFileOpensInQtWithTheSameColours)
{
    QTemporaryDir dir;
    const tItemBank bank = test::FixtureBankContent();
    ASSERT_TRUE(ExportBankBitmap(bank, dir.filePath(QStringLiteral("look.bmp"))).ok);
    const QImage image(dir.filePath(QStringLiteral("look.bmp")));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(BankPictureWidth, BankPictureHeight));
    for (int y = 0; y < BankPictureHeight; ++y)
        for (int x = 0; x < BankPictureWidth; ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFFu, bank.picture->ColourAt(x, y) & 0xFFFFFFu) << x << "," << y;
}

// ---- BMP import ----

TEST(BankBitmap, LargeOneBitPictureKeepsItsTopLeftPart)
{
    tTestBitmap bmp;
    bmp.width = 600;
    bmp.height = 300;
    bmp.bits = 1;
    bmp.table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // 600 by 300 overfills the 585 by 290 picture, so only the top-left part lands: table entry 1
    // (white) as index 15 and entry 0 (black) as 0. The same lambda yields the expected values.
    auto pattern = [](int x, int y) { return uint32_t((x * 7 + y * 3) % 5 == 0); };
    bmp.pixel = pattern;
    tItemBank bank;
    DecodeBankBitmap(bmp.Bytes(), bank, false);
    for (int y = 0; y < BankPictureHeight; ++y)
        for (int x = 0; x < BankPictureWidth; ++x)
            ASSERT_EQ(bank.picture->Pixel(x, y), pattern(x, y) ? 15 : 0) << x << "," << y;
}

TEST(BankBitmap, SmallPictureLeavesTheRestAtIndexZero)
{
    tTestBitmap bmp;
    bmp.width = 100;
    bmp.height = 50;
    bmp.bits = 8;
    // Table entry 1 is yellow, expected as 14. Only (0, 49), the bottom-left pixel and so the
    // first one in the file, uses entry 0, which checks the bottom-up row order.
    bmp.coloursUsed = 2;
    bmp.table = {qRgb(0, 0, 0), qRgb(255, 255, 0)};
    bmp.pixel = [](int x, int y) { return uint32_t(x == 0 && y == 49 ? 0 : 1); };
    tItemBank bank = FilledBank(11);
    DecodeBankBitmap(bmp.Bytes(), bank, false);
    // The corners of the 100 by 50 area carry the bitmap. (100, 0), (0, 50) and the far points
    // show that the rest of the picture drops to 0 instead of keeping FilledBank's 11.
    const struct {
        int x, y;
        uint8_t expected;
    } cases[] = {{0, 0, 14}, {99, 49, 14}, {0, 49, 0}, {100, 0, 0}, {0, 50, 0}, {584, 289, 0}, {300, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(bank.picture->Pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(BankBitmap, ShortHeaderFourBitPixelsTakeTheHighHalfFirst)
{
    tTestBitmap bmp;
    bmp.headerSize = 12;
    bmp.width = 5;
    bmp.height = 2;
    bmp.bits = 4;
    // A 12-byte header has 3-byte table entries, so this also checks that the importer steps
    // through the table by 3.
    for (int i = 0; i < 16; ++i)
        bmp.table.append(SystemPalette[size_t(15 - i)]);  // file index i is system index 15 − i
    // Values 0 to 9 across two rows of five: a wrong nibble order or row order would give other
    // system indices.
    bmp.pixel = [](int x, int y) { return uint32_t(y * 5 + x); };
    tItemBank bank;
    DecodeBankBitmap(bmp.Bytes(), bank, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bank.picture->Pixel(x, y), 15 - (y * 5 + x)) << x << "," << y;
}

TEST(BankBitmap, PixelValuesBeyondTheColourTableAreIndexZero)
{
    tTestBitmap bmp;
    bmp.width = 3;
    bmp.bits = 8;
    bmp.coloursUsed = 2;
    bmp.table = {qRgb(255, 255, 255), qRgb(0, 255, 0)};
    // Value 1 picks table entry 1, green, expected as 9; 2 and 200 lie past the two declared
    // colours and give 0 rather than a colour.
    bmp.pixel = [](int x, int) { return uint32_t(x == 0 ? 1 : x == 1 ? 2 : 200); };
    tItemBank bank;
    DecodeBankBitmap(bmp.Bytes(), bank, false);
    EXPECT_EQ(bank.picture->Pixel(0, 0), 9);
    EXPECT_EQ(bank.picture->Pixel(1, 0), 0);
    EXPECT_EQ(bank.picture->Pixel(2, 0), 0);
}

TEST(BankBitmap, SixteenBitColoursAreFiveFiveFive)
{
    // Red, green and blue are the 5-bit fields at bits 10, 5 and 0. 0x294A splits into 10, 10, 10,
    // and 0xA94A is the same value with the top bit set.
    const struct {
        uint16_t value;
        uint8_t expected;
    } cases[] = {
        {0x0000, 0},   // 7 in eight bits: black
        {0x7FFF, 15},  // white
        {0xFFFF, 15},  // the top bit is ignored
        {0x7C00, 5},   // full red: maroon is nearest
        {0x03E0, 9},   // full green
        {0x001F, 2},   // full blue
        {0x294A, 8},   // 10, 10, 10 → 87 → 21: exactly grey
        {0xA94A, 8},
    };
    tTestBitmap bmp;
    // One pixel per case on a single row of 8 * 2 = 16 bytes, so the row needs no padding.
    bmp.width = int(std::size(cases));
    bmp.bits = 16;
    bmp.pixel = [&](int x, int) { return uint32_t(cases[x].value); };
    tItemBank bank;
    DecodeBankBitmap(bmp.Bytes(), bank, false);
    for (int x = 0; x < bmp.width; ++x)
        EXPECT_EQ(bank.picture->Pixel(x, 0), cases[x].expected) << std::hex << cases[x].value;
}

TEST(BankBitmap, DirectColoursGoToTheNearestAndTiesToTheHigherIndex)
{
    const struct {
        QRgb colour;
        uint8_t expected;
    } cases[] = {
        {qRgb(0, 0, 84), 3},        // six-bit 0, 0, 21: as far from black as from navy
        {qRgb(84, 84, 84), 8},      // six-bit 21 each: exactly grey
        {qRgb(0x55, 0, 0x2A), 5},   // 21, 0, 10: 31 from both black and maroon
        {qRgb(0xFF, 0xAA, 0x00), 13},
        {qRgb(0xF0, 0xF0, 0xF0), 15},
    };
    // The same colours in 24 and 32 bits: both direct forms must map identically.
    for (int bits : {24, 32}) {
        tTestBitmap bmp;
        bmp.width = int(std::size(cases));
        bmp.bits = bits;
        bmp.pixel = [&](int x, int) { return uint32_t(cases[x].colour); };
        tItemBank bank;
        DecodeBankBitmap(bmp.Bytes(), bank, false);
        for (int x = 0; x < bmp.width; ++x)
            EXPECT_EQ(bank.picture->Pixel(x, 0), cases[x].expected) << bits << " bits, case " << x;
    }
}

TEST(BankBitmap, RefusedFilesRaiseTheirMessageAndLeaveTheBank)
{
    // A valid 8 by 4, 8-bit bitmap with one declared colour; each case below alters one thing.
    auto base = [] {
        tTestBitmap bmp;
        bmp.width = 8;
        bmp.height = 4;
        bmp.bits = 8;
        bmp.table = {qRgb(255, 0, 0)};
        bmp.coloursUsed = 1;
        return bmp;
    };
    auto with = [&](auto change) {
        tTestBitmap bmp = base();
        change(bmp);
        return bmp.Bytes();
    };
    const QByteArray good = base().Bytes();
    QByteArray notBm = good;
    notBm[1] = 'X';
    QByteArray hugeTable = with([](tTestBitmap& b) { b.bits = 24; });
    // Bytes 46 to 49 hold the colours-used field, 32 bytes into the info header, here set to all
    // ones on a 24-bit file.
    hugeTable.replace(46, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    QByteArray hugeSize = with([](tTestBitmap& b) { b.bits = 32; });
    // Bytes 18 to 25 are the width and height; each becomes the largest positive 32-bit value, far
    // more pixels than the file holds.
    hugeSize.replace(18, 8, QByteArray("\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F", 8));
    // Truncations, a wrong marker and impossible sizes give 1009; the 108- and 64-byte headers
    // give 1010; unsupported bits, planes, top-first rows and a negative width give 1011;
    // compression gives 1012.
    const struct {
        const char* name;
        QByteArray bytes;
        int expected;
    } cases[] = {
        {"not BM", notBm, 1009},
        {"file header cut", good.left(10), 1009},
        {"info header cut", good.left(30), 1009},
        {"colour table cut", good.left(14 + 40 + 2), 1009},
        {"pixels cut", good.left(good.size() - 1), 1009},
        {"colours used beyond the file", hugeTable, 1009},
        {"width and height beyond the file", hugeSize, 1009},
        {"108-byte header", with([](tTestBitmap& b) { b.headerSize = 108; }), 1010},
        {"64-byte header", with([](tTestBitmap& b) { b.headerSize = 64; }), 1010},
        {"2 bits", with([](tTestBitmap& b) { b.bits = 2; }), 1011},
        {"two planes", with([](tTestBitmap& b) { b.planes = 2; }), 1011},
        {"top row first", with([](tTestBitmap& b) { b.height = -4; }), 1011},
        {"negative width", with([](tTestBitmap& b) { b.width = -8; }), 1011},
        {"run-length", with([](tTestBitmap& b) { b.compression = 1; }), 1012},
        {"bit fields", with([](tTestBitmap& b) {
             b.bits = 16;
             b.compression = 3;
         }),
         1012},
    };
    for (const auto& c : cases) {
        tItemBank bank = FilledBank(7);
        const auto before = bank.picture;
        // Reset is requested, yet a refused file must leave both the picture pointer and item 0's
        // transparency of 3 in place.
        EXPECT_EQ(ErrorNumber([&] { DecodeBankBitmap(c.bytes, bank, true); }), c.expected) << c.name;
        EXPECT_EQ(bank.picture, before) << c.name;
        EXPECT_EQ(bank.transparent[0], 3) << c.name;
    }
    tItemBank bank;
    // The unchanged bitmap imports without error, so each refusal comes from its one change.
    EXPECT_EQ(ErrorNumber([&] { DecodeBankBitmap(good, bank, false); }), 0);
}

TEST(BankBitmap, ErrorsReadInPolish)
{
    tItemBank bank;
    try {
        // A bare BM marker is refused, and the message is compared with the exact text.
        DecodeBankBitmap(QByteArray("BM"), bank, false);
        FAIL() << "a two-byte file was accepted";
    } catch (const tError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nie mogę wgrać plik z powodu błędnego formatu pliku."));
    }
}

TEST(BankBitmap, ImportFromAMissingFileFailsWithoutChangingTheBank)
{
    QTemporaryDir dir;
    tItemBank bank = FilledBank(4);
    const auto before = bank.picture;
    // The open failure raises tError and leaves the old picture object in place.
    EXPECT_THROW(ImportBankBitmap(bank, dir.filePath(QStringLiteral("none.bmp")), true), tError);
    EXPECT_EQ(bank.picture, before);
}

TEST(BankBitmap, MatchingAnImageCoversOnlyWhatItHas)
{
    // Only the 50 by 20 area is matched; the rest of the bank picture becomes 0 rather than
    // keeping 6, and transparency is not touched.
    QImage image(50, 20, QImage::Format_RGB32);
    image.fill(qRgb(0xFF, 0x50, 0x50));  // near the red 12
    image.setPixel(49, 19, qRgb(0, 0, 84));  // a tie between 0 and 3
    tItemBank bank = FilledBank(6);
    MatchBitmapToPalette(image, bank);
    EXPECT_EQ(bank.picture->Pixel(0, 0), 12);
    EXPECT_EQ(bank.picture->Pixel(49, 19), 3);
    EXPECT_EQ(bank.picture->Pixel(50, 0), 0);
    EXPECT_EQ(bank.picture->Pixel(0, 20), 0);
    EXPECT_EQ(bank.transparent[0], 3);
}

// The fuzzer's seed files are valid pictures (pixel values as their generator drew them).
TEST(BankBitmap, FuzzSeedsImport)
{
    const struct {
        const char* file;
        int x, y;
        uint8_t expected;
    } cases[] = {
        {"one_bit.bmp", 1, 0, 15},   {"one_bit.bmp", 1, 1, 0},        {"four_bit.bmp", 3, 1, 8},
        {"eight_bit.bmp", 1, 0, 9},  {"eight_bit.bmp", 3, 0, 0},      {"true_colour.bmp", 2, 0, 3},
        {"true_colour.bmp", 0, 1, 7},
    };
    for (const auto& c : cases) {
        tItemBank bank;
        // Seeds go through ImportBankBitmap from the fixtures folder without reset, and each case
        // checks one pixel index.
        ImportBankBitmap(bank, QStringLiteral(KORTIE_FIXTURES "/fuzz/bmp_import_fuzz/") + QLatin1String(c.file), false);
        EXPECT_EQ(bank.picture->Pixel(c.x, c.y), c.expected) << c.file;
    }
}
