/*
 * Recognises metafiles by their first bytes and measures them from the placeable header without
 * drawing them. BMP and ICO are read through QImageReader with the format fixed, and the pixel
 * limit is checked twice: on the header's size before decoding, and again on the decoded image.
 * Pictures are written through tSaveFile, so an encoding that fails cancels the save.
 */
#include "formats/picture_file.h"

#include <QFile>
#include <QImageReader>
#include <cstdlib>

namespace kortie::formats {

namespace {

constexpr qsizetype MetafileHeadBytes = 22;

}  // namespace

// Past the end a word reads as 0, so short data simply fails the comparisons.
bool LooksLikeMetafile(const QByteArray& head)
{
    auto word = [&](int at) { return at + 1 < head.size() ? uint16_t(uint8_t(head[at]) | uint8_t(head[at + 1]) << 8) : 0; };
    if (head.size() >= 22 && word(0) == 0xCDD7 && word(2) == 0x9AC6)
        return true;
    return head.size() >= 18 && (word(0) == 1 || word(0) == 2) && word(2) == 9 &&
           (word(4) == 0x0100 || word(4) == 0x0300);
}

std::optional<QSize> MetafileSize(const QByteArray& head)
{
    // This lambda checks no bounds; the size test below runs before any word is read.
    auto word = [&](int at) { return uint16_t(uint8_t(head[at]) | uint8_t(head[at + 1]) << 8); };
    if (head.size() < 16 || word(0) != 0xCDD7 || word(2) != 0x9AC6)
        return std::nullopt;
    // The placeable header's bounding box, in units of which `inch` make an inch.
    const int left = int16_t(word(6)), top = int16_t(word(8)), right = int16_t(word(10)), bottom = int16_t(word(12));
    const int inch = word(14);
    if (inch == 0)
        return std::nullopt;
    // Example: with 1440 units an inch, a box 2880 units wide gives (2880×96 + 720)/1440 = 192
    // pixels; abs makes a reversed box measure the same.
    const auto pixels = [&](int units) { return int((int64_t(std::abs(units)) * 96 + inch / 2) / inch); };
    return QSize(pixels(right - left), pixels(bottom - top));
}

QImage DecodePictureFile(QIODevice& device, const char* format)
{
    QImageReader reader(&device, format);
    // The format named by the caller is used even when the content looks like another format.
    reader.setDecideFormatFromContent(false);
    // The header's size is checked before any pixel memory is taken.
    const QSize size = reader.size();
    // When the header gives no size, decoding goes ahead and only the second check applies.
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels)
        return {};
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > MaxPicturePixels)
        return {};
    return image;
}

QSize PictureFileSize(const QString& path)
{
    if (path.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive)) {
        QFile metafile(path);
        if (!metafile.open(QIODevice::ReadOnly))
            return QSize(0, 0);
        // Only the first 22 bytes are read; a metafile without a placeable header measures (0, 0).
        return MetafileSize(metafile.read(MetafileHeadBytes)).value_or(QSize(0, 0));
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    // When the header gives no size, the whole picture is decoded just to measure it.
    if (size.isValid())
        return size;
    const QImage image = reader.read();
    return image.isNull() ? QSize(0, 0) : image.size();
}

tSaveResult SavePictureFile(const QString& path, const QImage& image, const char* format, tSaveName name)
{
    tSaveFile file;
    if (!file.Open(path, name))
        return file.Commit();
    // Cancel leaves the old file in place when the image cannot be encoded.
    if (!image.save(file.Device(), format))
        return file.Cancel();
    return file.Commit();
}

}  // namespace kortie::formats
