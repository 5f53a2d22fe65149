// AVI files as the AVI command plays them: the reader finds, in the header list at the
// front of the file, the picture size and the video's length, so a run can time a video
// (and wait for it) with no player at all. Only the head of a file is read.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace kortie::formats {

struct tAviInfo {
    int width = 0;
    int height = 0;
    int streams = 0;
    int64_t frames = 0;        // of the video stream
    int64_t lengthUs = 0;      // of the video stream, from its rate, else from the main header
    QString codec;             // the video stream's handler, "DIB " for raw pictures

    int64_t LengthMs() const { return lengthUs / 1000; }
    // "AVI 320 × 240, 50 klatek, kodek DIB" and the like.
    QString Describe() const;
};

inline constexpr qsizetype MaxAviHeadBytes = 256 * 1024;

// Reads the head of an AVI file (its first bytes, at most MaxAviHeadBytes). Raises a File
// error with a Polish message for anything that is not an AVI file with a video stream.
tAviInfo ParseAviHead(QByteArrayView head);
// Reads the head of the file at `path`; raises as ParseAviHead, or when it cannot be read.
tAviInfo ReadAviInfo(const QString& path);

}  // namespace kortie::formats
