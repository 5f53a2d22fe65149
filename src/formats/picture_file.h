// Picture files that programs read and write: BMP (DIB files too) and ICO read as the
// file's extension says, whatever the content claims, within a limit on pixels checked
// before any pixel memory is taken; metafiles recognised and measured by their header but
// never drawn; BMP and PNG written whole or not at all.
#pragma once

#include "base/save_file.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

class QIODevice;

namespace kortie::formats {

// Pictures larger than this many pixels are not read.
constexpr qint64 MaxPicturePixels = 16 * 1024 * 1024;

// Whether the bytes start like a metafile: the placeable header's key, or a plain header
// (memory or disk metafile, nine words, version 1 or 3).
bool LooksLikeMetafile(const QByteArray& head);

// The size in screen pixels (96 to the inch) that a metafile's placeable header gives, or
// nothing for a metafile without one.
std::optional<QSize> MetafileSize(const QByteArray& head);

// The picture in a BMP ("bmp") or ICO ("ico") file's bytes, read as that format whatever
// the content says; a null image when it cannot be read or has more than MaxPicturePixels.
QImage DecodePictureFile(QIODevice& device, const char* format);

// The width and height of the picture file at `path` (a metafile as its header gives
// them), (0, 0) when it cannot be read.
QSize PictureFileSize(const QString& path);

// Writes `image` as the picture file `path` in `format` ("BMP", "PNG"); an image that
// cannot be encoded leaves the old file and fails without a reason of its own.
tSaveResult SavePictureFile(const QString& path, const QImage& image, const char* format,
                            tSaveName name = tSaveName::ExistingSpelling);

}  // namespace kortie::formats
