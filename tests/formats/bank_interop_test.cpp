// Bank pictures exchanged with other programs: an exported BMP read by a small pure-Python
// BMP reader and by ImageMagick gives the bank's colours pixel for pixel, and BMP files that
// those programs drew import with every colour on its nearest system colour. A test whose
// tool is not installed is skipped.
#include "formats/bank_file.h"
#include "support/outside_tools.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::formats;
using namespace kortie::world;
using test::RunTool;
using test::Tool;

namespace {

// Every one of the 16 colours in stripes across the whole picture.
tItemBank StripedBank()
{
    // Index (x / 7 + y / 5) % 16 puts all 16 indices in diagonal bands, so a swapped colour or a
    // flipped row order shows up in the compared bytes.
    auto picture = std::make_shared<gfx::tIndexedPicture>(BlankBankPicture());
    for (int y = 0; y < BankPictureHeight; ++y)
        for (int x = 0; x < BankPictureWidth; ++x)
            picture->SetPixel(x, y, uint8_t((x / 7 + y / 5) % 16));
    tItemBank bank(3);
    bank.picture = picture;
    return bank;
}

// The bank's picture as rows of RGB bytes, top row first.
QByteArray RgbBytes(const tItemBank& bank)
{
    // Three bytes per pixel, 585 * 290 * 3 = 508950 in all, in the order both outside readers
    // print.
    QByteArray out;
    for (int y = 0; y < BankPictureHeight; ++y)
        for (int x = 0; x < BankPictureWidth; ++x) {
            const QRgb c = bank.picture->ColourAt(x, y);
            out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
    return out;
}

// Reads an uncompressed 4- or 24-bit BMP and prints "width height" and then its pixels as
// RGB bytes, top row first; writes a 24-bit BMP of coloured rectangles when asked.
const char* kPythonBmp = R"PY(
import struct, sys

def read(path):
    d = open(path, 'rb').read()
    assert d[:2] == b'BM', 'no BMP marker'
    offset = struct.unpack_from('<I', d, 10)[0]
    hsize, w, h, planes, bits, comp = struct.unpack_from('<IiiHHI', d, 14)
    assert comp == 0 and planes == 1 and bits in (4, 24), (bits, comp)
    table = []
    for i in range(16 if bits == 4 else 0):
        b, g, r, _ = d[14 + hsize + 4 * i: 18 + hsize + 4 * i]
        table.append(bytes((r, g, b)))
    stride = (w * bits + 31) // 32 * 4
    rows = []
    for fy in range(abs(h)):
        row = d[offset + fy * stride: offset + (fy + 1) * stride]
        if bits == 4:
            px = b''.join(table[(row[x // 2] >> (0 if x % 2 else 4)) & 15] for x in range(w))
        else:
            px = b''.join(bytes((row[3 * x + 2], row[3 * x + 1], row[3 * x])) for x in range(w))
        rows.append(px)
    if h > 0:
        rows.reverse()
    sys.stdout.buffer.write(b'%d %d\n' % (w, abs(h)) + b''.join(rows))

def write(path):
    # 300 x 200, 24 bits, bottom row first: four coloured quarters on a near-white ground.
    w, h = 300, 200
    quarters = [(250, 240, 10), (10, 10, 240), (240, 90, 80), (20, 20, 20)]
    stride = (w * 3 + 3) // 4 * 4
    data = b''
    for fy in range(h):
        y = h - 1 - fy
        row = b''
        for x in range(w):
            r, g, b = quarters[(x >= 150) + 2 * (y >= 100)] if (x % 150) < 140 and (y % 100) < 90 else (250, 250, 245)
            row += bytes((b, g, r))
        data += row + b'\0' * (stride - 3 * w)
    head = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, 'wb').write(b'BM' + struct.pack('<IHHI', 14 + 40 + len(data), 0, 0, 54) + head + data)

(read if sys.argv[1] == 'read' else write)(sys.argv[2])
)PY";

// The quarters both outside programs draw and the system colour each must become.
struct tQuarter {
    // A point in bank picture coordinates, the top row being y = 0.
    QPoint at;
    // The system index expected there after import.
    int index;
};
// Each point lies inside one drawn rectangle, or in the near-white gap at x = 145, or at (400,
// 250), past the 300 by 200 drawing, where the striped bank must have been cleared to 0.
const tQuarter kQuarters[] = {
    {{10, 10}, 14},    // (250, 240, 10): yellow
    {{160, 10}, 2},    // (10, 10, 240): blue
    {{10, 110}, 12},   // (240, 90, 80): light red
    {{160, 110}, 0},   // (20, 20, 20): black
    {{145, 50}, 15},   // the near-white ground: white
    {{400, 250}, 0},   // beyond the picture: index 0
};

void ExpectQuarters(const tItemBank& bank)
{
    for (const tQuarter& q : kQuarters)
        EXPECT_EQ(bank.picture->Pixel(q.at.x(), q.at.y()), q.index) << q.at.x() << "," << q.at.y();
    // A whole quarter is one colour, up to its edge.
    EXPECT_EQ(bank.picture->Pixel(139, 89), 14);
    EXPECT_EQ(bank.picture->Pixel(140, 89), 15);
}

}  // namespace

TEST(BankInterop, SavedBankHasItsSizeAndReadsBackToTheSameBytes)
{
    QTemporaryDir dir;
    tItemBank bank = StripedBank();
    // Two non-default transparencies, both inside 0 to 15, so both readers keep them.
    bank.transparent[0] = 4;
    bank.transparent[77] = 15;
    const QString path = dir.filePath(QStringLiteral("LAS.C12"));
    ASSERT_TRUE(SaveBankFile(bank, path).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 87952 bytes, the same fixed size as the fixture bank in bank_file_test.
    EXPECT_EQ(bytes.size(), 87952);

    tItemBank fast, strict;
    ReadBankFile(path, fast);
    // A saved file raises no palette question, so the Cancel answer is never used and the strict
    // load returns false.
    EXPECT_FALSE(LoadBankFile(strict, path, tPaletteMatching::Ask, [] { return tPaletteAnswer::Cancel; }));
    for (const tItemBank* back : {&fast, &strict}) {
        EXPECT_EQ(back->transparent, bank.transparent);
        EXPECT_EQ(RgbBytes(*back), RgbBytes(bank));
        // Re-encoding either read-back bank must give the saved bytes exactly.
        EXPECT_EQ(EncodeBankFile(*back), bytes) << "saving what was read gives the same file";
    }
}

TEST(BankInterop, ExportedBitmapReadsTheSameInPython)
{
    const QString python = Tool("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const tItemBank bank = StripedBank();
    const QString bmp = dir.filePath(QStringLiteral("paski.bmp"));
    ASSERT_TRUE(ExportBankBitmap(bank, bmp).ok);
    // The script is passed inline with -c, and its mode and path become its arguments.
    const test::tToolRun r = RunTool(python, {QStringLiteral("-c"), QString::fromLatin1(kPythonBmp), QStringLiteral("read"), bmp});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The reader prints the width, the height and a newline, then RGB rows top first, which are
    // compared with the bank's own colours.
    EXPECT_EQ(r.out, QByteArray("585 290\n") + RgbBytes(bank));
}

TEST(BankInterop, ExportedBitmapReadsTheSameInImageMagick)
{
    const QString convert = Tool("convert");
    const QString identify = Tool("identify");
    if (convert.isEmpty() || identify.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const tItemBank bank = StripedBank();
    const QString bmp = dir.filePath(QStringLiteral("paski.bmp"));
    ASSERT_TRUE(ExportBankBitmap(bank, bmp).ok);
    // %m %w %h prints the format name, width and height.
    const test::tToolRun id = RunTool(identify, {QStringLiteral("-format"), QStringLiteral("%m %w %h"), bmp});
    ASSERT_EQ(id.exitCode, 0) << id.err.toStdString();
    // ImageMagick names the format "BMP" or, for this header, "BMP3".
    EXPECT_TRUE(id.out.startsWith("BMP") && id.out.trimmed().endsWith(" 585 290")) << id.out.toStdString();
    // -depth 8 with rgb:- writes raw 8-bit RGB to standard output, top row first, comparable with
    // RgbBytes.
    const test::tToolRun px = RunTool(convert, {bmp, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
    ASSERT_EQ(px.exitCode, 0) << px.err.toStdString();
    // Comparing inside EXPECT_TRUE keeps a failure message to the byte count instead of printing
    // both arrays.
    EXPECT_TRUE(px.out == RgbBytes(bank)) << "ImageMagick sees other pixels (" << px.out.size() << " bytes)";
}

TEST(BankInterop, BitmapDrawnInPythonImportsWithNearestColours)
{
    const QString python = Tool("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("rysunek.bmp"));
    const test::tToolRun r = RunTool(python, {QStringLiteral("-c"), QString::fromLatin1(kPythonBmp), QStringLiteral("write"), bmp});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    tItemBank bank = StripedBank();
    // Imported without reset onto a striped bank, so the (400, 250) check shows that the area
    // outside the drawing is cleared to 0.
    ImportBankBitmap(bank, bmp, false);
    ExpectQuarters(bank);
}

TEST(BankInterop, BitmapDrawnInImageMagickImportsWithNearestColours)
{
    const QString convert = Tool("convert");
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("rysunek.bmp"));
    // +antialias keeps rectangle edges exact, and -type TrueColor with the BMP3: prefix asks for a
    // 24-bit file with the 40-byte header, since 108-byte headers are refused.
    const test::tToolRun r = RunTool(convert, {QStringLiteral("-size"), QStringLiteral("300x200"), QStringLiteral("xc:rgb(250,250,245)"),
                                 QStringLiteral("+antialias"),
                                 QStringLiteral("-fill"), QStringLiteral("rgb(250,240,10)"), QStringLiteral("-draw"),
                                 QStringLiteral("rectangle 0,0 139,89"), QStringLiteral("-fill"),
                                 QStringLiteral("rgb(10,10,240)"), QStringLiteral("-draw"),
                                 QStringLiteral("rectangle 150,0 289,89"), QStringLiteral("-fill"),
                                 QStringLiteral("rgb(240,90,80)"), QStringLiteral("-draw"),
                                 QStringLiteral("rectangle 0,100 139,189"), QStringLiteral("-fill"),
                                 QStringLiteral("rgb(20,20,20)"), QStringLiteral("-draw"),
                                 QStringLiteral("rectangle 150,100 289,189"), QStringLiteral("-type"),
                                 QStringLiteral("TrueColor"), QStringLiteral("BMP3:") + bmp});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    tItemBank bank = StripedBank();
    // This import resets transparency, so every item must end with NoTransparentColour.
    ImportBankBitmap(bank, bmp, true);
    ExpectQuarters(bank);
    for (uint8_t t : bank.transparent)
        ASSERT_EQ(t, NoTransparentColour);
}
