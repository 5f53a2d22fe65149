// The WAVE, MIDI, CD and AVI commands. A command reads its arguments whatever the run mode
// and acts only while executing and while the program's sounds are on: a text or a table
// number plays (the medium's length read from the file's head, so the channel is timed even
// with no sound card or video output), −1 stops, −2 holds the program until the channel is
// done, any other negative number pauses or resumes. A video also takes the rectangle of
// the scene it shows in. Problems are the questions of the media family.
#include "runtime/statements_internal.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "formats/avi_file.h"
#include "formats/midi_file.h"
#include "formats/wave_file.h"
#include "runtime/media_terms.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <QFileInfo>
#include <algorithm>

namespace kortie::runtime::statements {

using namespace language;

namespace {

constexpr int ChannelWave = 0;
constexpr int ChannelMidi = 1;
constexpr int ChannelCd = 2;
constexpr int ChannelVideo = 3;
constexpr int MaxCdTrack = 100;
// The scene's last pixel, where a video's rectangle ends unless it is given.
constexpr int SceneRight = 584;
constexpr int SceneBottom = 289;

int ChannelOf(tElementCode code)
{
    return code == CmdWave ? ChannelWave : code == CmdMidi ? ChannelMidi : code == CmdVideo ? ChannelVideo : ChannelCd;
}

tTableCategory CategoryOf(int channel)
{
    return channel == ChannelWave ? tTableCategory::Wave : channel == ChannelMidi ? tTableCategory::Midi : tTableCategory::Avi;
}

// What a WAVE or MIDI argument names: the file as written and as found, and the range.
struct tMediaRequest {
    QString written;
    QString file;
    std::optional<int64_t> fromMs, toMs;
};

QString ProjectFolder(const tRunContext& ctx)
{
    return ctx.documentPrefix.isEmpty() ? QString() : QFileInfo(ctx.documentPrefix).absolutePath();
}

// A program's text: a quoted name with up to two numbers after it, or else a name whole.
tMediaRequest RequestFromProgramText(const tRunContext& ctx, const QString& text)
{
    const bool quoted = text.trimmed().startsWith(u'"');
    const tEntryFile entry =
        ResolveEntryFile(quoted ? text : QStringLiteral("\"%1\"").arg(text), ProjectFolder(ctx));
    tMediaRequest request;
    request.file = entry.file;
    request.written = quoted ? text.trimmed().mid(1).section(u'"', 0, 0) : text;
    if (quoted) {
        request.fromMs = entry.numbers[0];
        request.toMs = entry.numbers[1];
    }
    return request;
}

// A table entry: a name (quoted or not) and up to two numbers.
tMediaRequest RequestFromEntry(const tRunContext& ctx, const QString& text)
{
    const tEntryFile entry = ResolveEntryFile(text, ProjectFolder(ctx));
    tMediaRequest request;
    request.file = entry.file;
    request.written = entry.file.isEmpty() ? QString() : QFileInfo(entry.file).fileName();
    request.fromMs = entry.numbers[0];
    request.toMs = entry.numbers[1];
    return request;
}

[[noreturn]] void RaiseMedia(tRunContext& ctx, int start, const QString& text)
{
    ctx.RaiseQuestionAt(start, Text(TextMediaCaption), text);
}

// The length of a WAVE, MIDI or video file in milliseconds; nothing when it cannot be
// played, with the reader's message in `problem`. A video that is no AVI file is measured
// by the host's media player, where the host has one.
std::optional<int64_t> FileLengthMs(tRunHost& host, int channel, const QString& file, QString* problem = nullptr)
{
    try {
        if (channel == ChannelMidi)
            return formats::ReadMidiFile(file).LengthMs();
        if (channel == ChannelVideo)
            return formats::ReadAviInfo(file).LengthMs();
        return formats::ReadWaveInfo(file).LengthMs();
    } catch (const tError& e) {
        if (problem)
            *problem = e.Message();
    }
    // A file that neither reads as AVI nor plays keeps the reader's words: the same
    // question in every host and in the program's language.
    return channel == ChannelVideo ? host.VideoLengthMs(file) : std::nullopt;
}

// The rectangle a video shows in: clamped to the scene, ordered, both corners inside.
QRect VideoRectangle(const tRectangleRead& read)
{
    auto x = [](double v) { return int(std::clamp(v, 0.0, double(SceneRight))); };
    auto y = [](double v) { return int(std::clamp(v, 0.0, double(SceneBottom))); };
    const QPoint a(x(read.first.x()), y(read.first.y())), b(x(read.second.x()), y(read.second.y()));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

void PlayFile(tRunContext& ctx, int start, int channel, const tMediaRequest& request, int64_t count,
              const std::optional<QRect>& rectangle = std::nullopt)
{
    if (request.written.trimmed().isEmpty())
        RaiseMedia(ctx, start, Text(TextMediaNotSpecified));
    if (request.file.isEmpty() || !ExistsCaseInsensitive(request.file) || QFileInfo(request.file).isDir())
        RaiseMedia(ctx, start, Text(TextMediaNotFound) + u'"' + request.written + u'"' + Text(TextMediaNotFoundEnd));
    ctx.media.Stop(ctx.host, channel);
    QString problem;
    const std::optional<int64_t> length = FileLengthMs(ctx.host, channel, request.file, &problem);
    if (!length && channel == ChannelVideo)
        RaiseMedia(ctx, start, problem + Text(TextAviPlayerErrorEnd));
    if (!length)
        RaiseMedia(ctx, start, Text(TextMediaDeviceNotAvailable));
    tMediaPlay play;
    play.channel = channel;
    play.file = request.file;
    if (channel == ChannelVideo) {
        play.stretch = rectangle.has_value();
        play.rect = rectangle.value_or(QRect(QPoint(0, 0), QPoint(SceneRight, SceneBottom)));
    }
    play.fromMs = std::clamp<int64_t>(request.fromMs.value_or(0), 0, *length);
    play.toMs = std::clamp<int64_t>(request.toMs.value_or(*length), 0, *length);
    // A start at or after the end plays nothing and counts as finished.
    ctx.media.Start(ctx.host, ctx.clock.NowMs(), play, count);
}

void PlayCdTrack(tRunContext& ctx, int start, int64_t track, int64_t count)
{
    if (track > MaxCdTrack)
        return;
    ctx.media.Stop(ctx.host, ChannelCd);
    if (!ctx.host.CdAvailable())
        RaiseMedia(ctx, start, Text(TextMediaDeviceNotAvailable));
    const std::optional<int64_t> length = ctx.host.CdTrackLength(int(track));
    if (!length)
        RaiseMedia(ctx, start, Text(TextCdTrackNotFound));
    tMediaPlay play;
    play.channel = ChannelCd;
    play.track = int(track);
    play.toMs = std::max<int64_t>(*length, 0);
    ctx.media.Start(ctx.host, ctx.clock.NowMs(), play, count);
}

// Holds the program until the channel is done; a channel that never ends by itself holds
// it until the run ends.
void WaitForChannel(tRunContext& ctx, int channel)
{
    const int64_t now = ctx.clock.NowMs();
    const std::optional<int64_t> end = ctx.media.EndMs(channel, now);
    ctx.surfaces.Flush();
    ctx.schedule.ScheduleNow();
    ctx.schedule.AddDelayMs(end ? std::max<int64_t>(*end - now, 0) : std::numeric_limits<int32_t>::max());
}

}  // namespace

bool IsMediaChannelCommand(tElementCode code)
{
    return code == CmdWave || code == CmdMidi || code == CmdCdTrack || code == CmdVideo;
}

void Media(tRunContext& ctx, tElementCode code, int start, int64_t count)
{
    const int channel = ChannelOf(code);
    std::optional<QString> text;
    int64_t n = 0;
    const int argument = ctx.pos;
    if (channel != ChannelCd && StartsString(ctx))
        text = FromCp1250(ReadString(ctx).value_or(QByteArray()));
    else
        n = ReadIntegerOr(ctx, 0);
    std::optional<QRect> rectangle;
    if (channel == ChannelVideo) {
        const QPointF corner(SceneRight, SceneBottom);
        const tRectangleRead read = ReadTwoPoints(ctx, QPointF(), QPointF(), corner, corner);
        if (read.result > 0)
            rectangle = VideoRectangle(read);
    }
    if (!ctx.evaluating || !ctx.programSounds)
        return;
    ctx.media.Update(ctx.host, ctx.clock.NowMs());
    if (text) {
        PlayFile(ctx, start, channel, RequestFromProgramText(ctx, *text), count, rectangle);
    } else if (n == -1) {
        ctx.media.Stop(ctx.host, channel);
    } else if (n == -2) {
        WaitForChannel(ctx, channel);
        return;
    } else if (n < 0) {
        ctx.media.TogglePause(ctx.host, ctx.clock.NowMs(), channel);
    } else if (channel == ChannelCd) {
        if (n == 0)
            ctx.RaiseRunErrorAt(argument, RunErrorWrongParameter);
        PlayCdTrack(ctx, start, n, count);
    } else {
        if (n == 0 || n > TableEntries)
            ctx.RaiseRunErrorAt(argument, RunErrorWrongParameter);
        PlayFile(ctx, start, channel,
                 RequestFromEntry(ctx, EntryText(ctx.program.Program().FileTable(), CategoryOf(channel), int(n))), count,
                 rectangle);
    }
    ctx.wizard.EndAction();
}

}  // namespace kortie::runtime::statements

namespace kortie::runtime {

using namespace language;

int64_t ReadMediaLength(tRunContext& ctx)
{
    using namespace statements;
    const tElementCode code = ctx.Code();
    ++ctx.pos;
    const int channel = ChannelOf(code);
    std::optional<QString> text;
    int64_t n = 0;
    if (StartsString(ctx))
        text = FromCp1250(ReadString(ctx).value_or(QByteArray()));
    else
        n = ReadIntegerOr(ctx, 0);
    if (!ctx.evaluating)
        return 0;
    tMediaRequest request;
    if (text)
        request = RequestFromProgramText(ctx, *text);
    else if (n >= 1 && n <= TableEntries)
        request = RequestFromEntry(ctx, EntryText(ctx.program.Program().FileTable(), CategoryOf(channel), int(n)));
    if (request.file.isEmpty())
        return 0;
    return FileLengthMs(ctx.host, channel, request.file).value_or(0);
}

}  // namespace kortie::runtime
