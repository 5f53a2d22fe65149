// Any bytes as a picture file that a program copies from: read as BMP and as ICO (the
// format follows the file's extension, never its content) and looked at and measured as a
// metafile. A picture is read whole within the pixel limit or refused; a metafile's size
// is never negative.
#include "formats/picture_file.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie::formats;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* format : {"bmp", "ico"}) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QImage image = DecodePictureFile(buffer, format);
        if (!image.isNull() && qint64(image.width()) * image.height() > MaxPicturePixels)
            std::abort();
    }
    LooksLikeMetafile(bytes);
    if (const std::optional<QSize> measured = MetafileSize(bytes))
        if (measured->width() < 0 || measured->height() < 0)
            std::abort();
    return 0;
}
