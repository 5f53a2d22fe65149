/*
 * Checks the bank file's naming and its fast reader: bank numbers map to .Bnn and .Cnn extensions
 * and back, colours snap to the nearest of the 16 palette indices, and saving then reading
 * reproduces a bank. The fast decoder is checked on markers, short files and transparency bytes.
 * FastLoadBank is exercised on a document folder and a default folder. tBankTable is shown to look
 * banks up only when asked and to retry after a miss.
 */
#include "base/error.h"
#include "formats/bank_file.h"
#include "support/world_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::formats;
using namespace kortie::world;
using test::Write;

TEST(BankFile, ExtensionsByBankNumber)
{
    // B covers 0 to 99, C adds 100 to the two digits up to 199, and anything outside gives an
    // empty extension.
    const struct {
        int bank;
        const char* ext;
    } cases[] = {{0, ".B00"},  {9, ".B09"},   {10, ".B10"},  {99, ".B99"}, {100, ".C00"},
                 {109, ".C09"}, {110, ".C10"}, {199, ".C99"}, {200, ""},   {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(BankFileExtension(c.bank), QLatin1String(c.ext)) << c.bank;
}

TEST(BankFile, BankNumbersFromExtensions)
{
    // Letters match in either case; anything but a dot, B or C and exactly two digits 0 to 9 gives
    // no number, including digits from other scripts.
    const struct {
        const char* ext;
        int bank;  // −1: none
    } cases[] = {{".b07", 7}, {".c12", 112}, {".B99", 99}, {".C99", 199}, {".b7x", -1},
                 {".D01", -1}, {".B1", -1},  {"B012", -1}, {".B012", -1}, {".B٣٣", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(BankNumberFromExtension(QString::fromUtf8(c.ext)).value_or(-1), c.bank) << c.ext;
}

TEST(BankFile, NearestColourPrefersTheHigherIndexOnATie)
{
    // Components are six-bit, 0 to 63.
    EXPECT_EQ(NearestPaletteIndex(0, 0, 0), 0);
    EXPECT_EQ(NearestPaletteIndex(63, 63, 63), 15);
    EXPECT_EQ(NearestPaletteIndex(42, 21, 63), 11);
    // Halfway between black (0) and navy (0, 0, 42): distance 21 to both.
    EXPECT_EQ(NearestPaletteIndex(0, 0, 21), 3);
    // Mid-grey (32 in six bits) lies nearer silver than grey.
    EXPECT_EQ(NearestPaletteIndexRgb(qRgb(128, 128, 128)), 7);
}

TEST(BankFile, SaveAndReadBackGiveTheSameBank)
{
    QTemporaryDir dir;
    tItemBank bank = test::FixtureBankContent();
    bank.transparent[5] = 0;
    // 16 is kept by this reader, as TransparencyBytesWithBit7ReadAsNone also shows.
    bank.transparent[149] = 16;
    const QString path = dir.filePath(QStringLiteral("PARK.B07"));
    ASSERT_TRUE(SaveBankFile(bank, path).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 52 header bytes plus 150 item records of 586 bytes each; item 149 is the last.
    EXPECT_EQ(bytes.size(), 87952);
    EXPECT_EQ(bytes.left(4), QByteArray("BANK"));
    EXPECT_EQ(bytes.mid(52, 3), QByteArray("\x26\x01\x1C", 3));
    EXPECT_EQ(bytes.mid(52 + 584, 2), QByteArray("\xD8\xD3", 2));

    tItemBank back;
    ReadBankFile(path, back);
    EXPECT_EQ(back.transparent, bank.transparent);
    for (int y = 0; y < BankPictureHeight; ++y)
        for (int x = 0; x < BankPictureWidth; ++x)
            ASSERT_EQ(back.picture->Pixel(x, y), bank.picture->Pixel(x, y)) << x << "," << y;
}

TEST(BankFile, TransparencyBytesWithBit7ReadAsNone)
{
    QByteArray bytes = EncodeBankFile(test::FixtureBankContent());
    // Each item's transparency is the fourth byte of its 586-byte record after the 52-byte header.
    bytes[52 + 3] = char(0x80);
    bytes[52 + 586 + 3] = char(0xFF);
    bytes[52 + 2 * 586 + 3] = char(16);
    bytes[52 + 3 * 586 + 3] = char(40);
    tItemBank bank;
    DecodeBankFile(bytes, bank);
    EXPECT_EQ(bank.transparent[0], NoTransparentColour);
    EXPECT_EQ(bank.transparent[1], NoTransparentColour);
    // 16 survives here, although the strict reader turns it into 255.
    EXPECT_EQ(bank.transparent[2], 16);
    EXPECT_EQ(bank.transparent[3], NoTransparentColour);
}

TEST(BankFile, FastReaderIgnoresTheMarkerButNotAShortFile)
{
    QByteArray bytes = EncodeBankFile(test::FixtureBankContent());
    bytes.replace(0, 4, "KNAB");
    tItemBank bank;
    DecodeBankFile(bytes, bank);
    // The marker is not checked: the picture still decodes.
    EXPECT_EQ(bank.picture->Pixel(CellX(0), CellY(0)), 11);

    tItemBank untouched;
    // One byte short is refused with tError, and the target bank stays unloaded.
    EXPECT_THROW(DecodeBankFile(bytes.left(87951), untouched), tError);
    EXPECT_FALSE(untouched.IsLoaded());
}

TEST(BankFile, FastLoadLooksInTheDocumentThenTheDefaultFolder)
{
    QTemporaryDir doc, defaults;
    const QByteArray fixture = EncodeBankFile(test::FixtureBankContent());
    // Lower-case file names are found from an upper-case prefix, and the default folder's file
    // uses its own name rather than the document's.
    Write(doc.filePath(QStringLiteral("park.b05")), fixture);
    Write(defaults.filePath(QStringLiteral("kortie.b06")), fixture);
    Write(defaults.filePath(QStringLiteral("KORTIE.B08")), fixture.left(1000));  // damaged
    const QString prefix = doc.filePath(QStringLiteral("PARK"));

    tItemBank slot;
    tFastLoad r = FastLoadBank(prefix, 5, slot, defaults.path());
    EXPECT_TRUE(r.loaded);
    EXPECT_FALSE(r.fromDefaultFolder);
    EXPECT_TRUE(slot.fromProject);

    r = FastLoadBank(prefix, 6, slot, defaults.path());
    EXPECT_TRUE(r.loaded);
    EXPECT_TRUE(r.fromDefaultFolder);
    EXPECT_FALSE(slot.fromProject);

    r = FastLoadBank(prefix, 7, slot, defaults.path());
    EXPECT_FALSE(r.loaded);

    // A damaged file counts as missing and also clears the slot, which held bank 6 from above.
    r = FastLoadBank(prefix, 8, slot, defaults.path());
    EXPECT_FALSE(r.loaded);
    EXPECT_FALSE(slot.IsLoaded());
    EXPECT_EQ(slot.transparent[0], NoTransparentColour);

    // Bank 0 needs no file: it yields the built-in picture object itself.
    r = FastLoadBank(prefix, 0, slot, defaults.path());
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(slot.picture, BuiltInStandardPicture());
}

TEST(BankFile, BankTableLoadsLazilyAndRetriesAfterAFailure)
{
    QTemporaryDir doc;
    tBankFileLoader loader(doc.filePath(QStringLiteral("Park")), doc.path());
    tBankTable table(tBankTable::EditingLastBank, &loader);
    // A miss is not remembered: once the file exists, the same table finds bank 12.
    EXPECT_FALSE(table.BankAvailable(12));
    Write(doc.filePath(QStringLiteral("PARK.B12")), EncodeBankFile(test::FixtureBankContent()));
    EXPECT_TRUE(table.BankAvailable(12));
    EXPECT_FALSE(table.BankAvailable(200));
    // The sprite bank is available without any file, and the run-time table accepts numbers up to
    // 210.
    EXPECT_TRUE(table.BankAvailable(SpriteBankNumber));
    tBankTable run(tBankTable::RunTimeLastBank, &loader);
    EXPECT_TRUE(run.InRange(210));
    EXPECT_FALSE(run.InRange(211));
}
