// The RIFF tree is walked from the front: "LIST hdrl" holds "avih" (the main header) and
// one "LIST strl" per stream with its "strh" (the stream's kind, rate and length). The
// walk stops at the first list that is not the header list, so the frames themselves are
// never read. A chunk's size is never trusted beyond the bytes that are there.
#include "formats/avi_file.h"

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/text.h"

#include <QFile>
#include <algorithm>

namespace kortie::formats {

namespace {

[[noreturn]] void Fail(int textNo)
{
    throw tError(tErrorKind::File, textNo);
}

bool Tag(QByteArrayView bytes, const char (&tag)[5])
{
    return bytes.size() >= 4 && bytes.first(4) == QByteArrayView(tag, 4);
}

struct tStream {
    bool video = false;
    QByteArray handler;
    int64_t scale = 0, rate = 0, length = 0;
};

// The chunks of a list's body: calls `visit(id, body)` for each, with the list's own type
// as the id's continuation for nested lists ("LIST" and the first four body bytes).
template <typename F>
void Walk(QByteArrayView body, F visit)
{
    qsizetype pos = 0;
    while (body.size() - pos >= 8) {
        const QByteArrayView id = body.sliced(pos, 4);
        tByteReader sizeReader(body.sliced(pos + 4, 4), Text(TextAviDamaged));
        const int64_t size = sizeReader.U32();
        pos += 8;
        const qsizetype there = qsizetype(std::min<int64_t>(size, body.size() - pos));
        visit(id, body.sliced(pos, there));
        pos += there + (size % 2);
    }
}

}  // namespace

QString tAviInfo::Describe() const
{
    return QStringLiteral("AVI %1 × %2, klatki: %3, kodek %4").arg(width).arg(height).arg(frames).arg(codec);
}

tAviInfo ParseAviHead(QByteArrayView head)
{
    if (head.size() < 12 || !Tag(head, "RIFF") || !Tag(head.sliced(8), "AVI "))
        Fail(TextAviNotAvi);
    tAviInfo info;
    int64_t usPerFrame = 0;
    int64_t totalFrames = 0;
    bool haveMain = false;
    tStream video;
    bool haveVideo = false;
    Walk(head.sliced(12), [&](QByteArrayView id, QByteArrayView body) {
        if (!Tag(id, "LIST") || !Tag(body, "hdrl"))
            return;
        Walk(body.sliced(4), [&](QByteArrayView inner, QByteArrayView chunk) {
            if (Tag(inner, "avih")) {
                tByteReader in(chunk, Text(TextAviDamaged));
                usPerFrame = in.U32();
                in.Skip(12);
                totalFrames = in.U32();
                in.Skip(4);
                info.streams = int(std::min<uint32_t>(in.U32(), 1000));
                in.Skip(4);
                info.width = int(std::min<uint32_t>(in.U32(), 100000));
                info.height = int(std::min<uint32_t>(in.U32(), 100000));
                haveMain = true;
            } else if (Tag(inner, "LIST") && Tag(chunk, "strl") && !haveVideo) {
                Walk(chunk.sliced(4), [&](QByteArrayView part, QByteArrayView data) {
                    if (!Tag(part, "strh"))
                        return;
                    tByteReader in(data, Text(TextAviDamaged));
                    tStream s;
                    s.video = in.Bytes(4) == QByteArrayView("vids", 4);
                    s.handler = in.Bytes(4).toByteArray();
                    in.Skip(12);  // flags, priority and language, initial frames
                    s.scale = in.U32();
                    s.rate = in.U32();
                    in.Skip(4);   // start
                    s.length = in.U32();
                    if (s.video) {
                        video = s;
                        haveVideo = true;
                    }
                });
            }
        });
    });
    if (!haveMain || !haveVideo)
        Fail(TextAviDamaged);
    info.frames = video.length;
    info.codec = video.handler == QByteArray(4, '\0') ? QString() : QString::fromLatin1(video.handler).trimmed();
    if (info.codec.isEmpty())
        info.codec = QStringLiteral("DIB");
    // Whole seconds first, so no product overflows; a length beyond 30 years is cut there.
    constexpr uint64_t MaxSeconds = 1'000'000'000;
    if (video.rate > 0 && video.scale > 0) {
        const uint64_t units = uint64_t(video.length) * uint64_t(video.scale);
        const uint64_t rate = uint64_t(video.rate);
        info.lengthUs = int64_t(std::min(units / rate, MaxSeconds) * 1'000'000 + units % rate * 1'000'000 / rate);
    } else {
        info.lengthUs = int64_t(std::min(uint64_t(totalFrames) * uint64_t(usPerFrame), MaxSeconds * 1'000'000));
    }
    return info;
}

tAviInfo ReadAviInfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw tError(tErrorKind::File, TextAviDamaged);
    return ParseAviHead(file.read(MaxAviHeadBytes));
}

}  // namespace kortie::formats
