// Picture files: read as their extension says (never as their content claims), refused
// beyond the pixel limit from the header alone, metafiles recognised and measured by the
// placeable header, and BMP and PNG written whole or not at all.
#include "formats/picture_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kortie::formats {
namespace {

// Root of the test fixtures, taken from the KORTIE_FIXTURES build macro; each case path below is
// joined to it with a slash.
const QString Fixtures = QStringLiteral(KORTIE_FIXTURES);

// Returns an empty array when the file cannot be opened, so the decode test guards with isEmpty
// and the failed-save check compares content directly.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A metafile head: the placeable key, a box left, top, right, bottom and units per inch.
QByteArray PlaceableHead(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch, int size = 22)
{
    // Unset bytes stay zero, so the reserved word at offset 4 and everything after the
    // units-per-inch word are zero.
    QByteArray head(size, '\0');
    const auto put = [&](int at, uint16_t v) {
        // A word is written only when both of its bytes fit, so a head of size 12 keeps the key,
        // left, top and right but loses bottom and units per inch.
        if (at + 1 < size) {
            head[at] = char(v & 0xFF);
            head[at + 1] = char(v >> 8);
        }
    };
    // The two little-endian key words come first; LooksLikeMetafile recognises a placeable head by
    // them.
    put(0, 0xCDD7);
    put(2, 0x9AC6);
    put(6, uint16_t(left));
    put(8, uint16_t(top));
    put(10, uint16_t(right));
    put(12, uint16_t(bottom));
    put(14, inch);
    return head;
}

// A plain metafile head: kind (1 memory, 2 disk), nine words of header, a version.
QByteArray PlainHead(uint16_t kind, uint16_t words, uint16_t version)
{
    // Plain head: 18 zero bytes with the kind at offset 0, the header word count at 2 and a
    // little-endian version at 4.
    QByteArray head(18, '\0');
    head[0] = char(kind);
    head[2] = char(words);
    head[4] = char(version & 0xFF);
    head[5] = char(version >> 8);
    return head;
}

TEST(PictureFile, MetafilesAreKnownByTheirHeadAndMeasuredByTheirBox)
{
    struct tCase {
        const char* what;
        QByteArray head;
        bool looksLike;
        std::optional<QSize> size;
    };
    // Worked sizes: 100 units at 1440 per inch is 100/1440 of 96 pixels, 6.67, expected as 7; 50
    // units gives 3.33, expected as 3. A right-to-left box of 1440 by 720 still measures 96 by 48,
    // so the box's extent is taken without sign. Plain metafiles are recognised but have no box,
    // so their size is nullopt.
    const tCase cases[] = {
        {"100 x 50 units at 1440 to the inch", PlaceableHead(0, 0, 100, 50, 1440), true, QSize(7, 3)},
        {"a box given right to left", PlaceableHead(1440, 720, 0, 0, 1440), true, QSize(96, 48)},
        {"no units to the inch", PlaceableHead(0, 0, 100, 50, 0), true, std::nullopt},
        {"a box wider than a word holds", PlaceableHead(-32768, 0, 32767, 1, 1), true, QSize(65535 * 96, 96)},
        {"the head cut before the box ends", PlaceableHead(0, 0, 100, 50, 1440, 12), false, std::nullopt},
        {"a memory metafile", PlainHead(1, 9, 0x0300), true, std::nullopt},
        {"a disk metafile of version 1", PlainHead(2, 9, 0x0100), true, std::nullopt},
        {"an unknown version", PlainHead(1, 9, 0x0200), false, std::nullopt},
        {"a header of another length", PlainHead(1, 8, 0x0300), false, std::nullopt},
        {"no bytes", QByteArray(), false, std::nullopt},
    };
    // Each head is checked both for recognition and for measurement, since a recognised head can
    // still have no size.
    for (const tCase& c : cases) {
        EXPECT_EQ(LooksLikeMetafile(c.head), c.looksLike) << c.what;
        EXPECT_EQ(MetafileSize(c.head), c.size) << c.what;
    }
}

TEST(PictureFile, APictureIsReadAsItsExtensionSaysWithinThePixelLimit)
{
    struct tCase {
        const char* file;
        const char* format;
        QSize size;  // empty: refused
    };
    // The same bytes are read under one extension and refused under another, so the extension
    // alone picks the decoder; an empty QSize means refused.
    const tCase cases[] = {
        {"transfer/palette4.bmp", "bmp", QSize(6, 4)},
        {"transfer/half_clear.ico", "ico", QSize(4, 4)},
        {"transfer/half_clear.ico", "bmp", QSize()},   // an icon named as a BMP file
        {"transfer/palette4.bmp", "ico", QSize()},
        {"transfer/not_a_picture.bmp", "bmp", QSize()},
        {"fuzz/picture_file_fuzz/huge_header.bmp", "bmp", QSize()},
    };
    for (const tCase& c : cases) {
        QBuffer buffer;
        buffer.setData(FileBytes(Fixtures + u'/' + QString::fromUtf8(c.file)));
        ASSERT_FALSE(buffer.data().isEmpty()) << c.file;
        buffer.open(QIODevice::ReadOnly);
        const QImage image = DecodePictureFile(buffer, c.format);
        // A null image is mapped to QSize() so that refused cases compare equal to the empty size
        // in the table.
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size) << c.file << " as " << c.format;
    }
}

TEST(PictureFile, PictureFilesAreMeasuredWithoutRegardToTheirKind)
{
    struct tCase {
        const char* file;
        QSize size;
    };
    // Unreadable and missing files of either kind measure as 0 by 0 rather than throwing.
    const tCase cases[] = {
        {"transfer/palette4.bmp", QSize(6, 4)},
        {"transfer/empty.wmf", QSize(7, 3)},
        {"transfer/not_a_picture.bmp", QSize(0, 0)},
        {"transfer/missing.bmp", QSize(0, 0)},
        {"transfer/missing.wmf", QSize(0, 0)},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(PictureFileSize(Fixtures + u'/' + QString::fromUtf8(c.file)), c.size) << c.file;
}

TEST(PictureFile, SavedPicturesReadBackAndAFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    image.setPixel(4, 2, qRgb(255, 0, 128));
    // For each format, the picture is saved and read back and compared in RGB32, and then a failed
    // save is checked on the same path.
    for (const char* format : {"BMP", "PNG"}) {
        const QString path = dir.filePath(QStringLiteral("picture.") + QString::fromLatin1(format).toLower());
        const tSaveResult saved = SavePictureFile(path, image, format);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        QImage back;
        ASSERT_TRUE(back.load(path, format));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image) << format;

        // A picture that cannot be encoded replaces nothing.
        const QByteArray before = FileBytes(path);
        // A null QImage cannot be encoded: the save must fail, the error must name the file once,
        // and the earlier bytes must be left as they were.
        const tSaveResult empty = SavePictureFile(path, QImage(), format);
        EXPECT_FALSE(empty.ok);
        EXPECT_EQ(empty.error.count(QStringLiteral("picture.")), 1) << empty.error.toStdString();
        EXPECT_EQ(FileBytes(path), before) << format;
    }
    // Hidden files are counted too, so a leftover temporary file beside the two pictures would
    // fail this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A save whose parent folder does not exist fails, and its reason is the exact text checked
    // below.
    const tSaveResult noFolder = SavePictureFile(dir.filePath(QStringLiteral("brak/obraz.bmp")), image, "BMP");
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.reason, QStringLiteral("nie ma takiego folderu"));
}

}  // namespace
}  // namespace kortie::formats
