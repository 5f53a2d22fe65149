// Copies of whole pictures between the screen, scene files, item banks and picture files:
// fields between scene-like operands, pixels otherwise, opaque, transparent or stretched;
// and the single operand shown on the screen.
#pragma once

#include "runtime/run_context.h"

#include <QImage>
#include <QSize>
#include <optional>

class QIODevice;

namespace kortie::runtime {

// A transfer statement whose first operand element is `command` (already stepped over;
// `start` is its index). While measuring it only reads the operands.
void TransferCommand(tRunContext& ctx, tElementCode command, int start);

// The size in screen pixels (96 to the inch) that a metafile's placeable header gives, or
// nothing for a metafile without one.
std::optional<QSize> MetafileSize(const QByteArray& head);

// The picture in a BMP ("bmp", DIB files too) or ICO ("ico") file's bytes, read as that
// format whatever the content says; a null image when it cannot be read or has more than
// 16 Mi pixels.
QImage DecodePictureFile(QIODevice& device, const char* format);

}  // namespace kortie::runtime
