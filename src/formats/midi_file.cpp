// A track is read event by event with its running status; system exclusive and meta events
// are stepped over (a tempo is kept, the end of track ends it) and cancel the running
// status. Every tick stays below MaxTick, so moments in microseconds never overflow. A cut
// last track plays what it holds; an event that makes no sense is a damaged file.
#include "formats/midi_file.h"

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/text.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <optional>

namespace kortie::formats {

namespace {

// About nine years at 960 ticks a quarter and 120 beats a minute; no real file comes near.
constexpr int64_t MaxTick = int64_t(1) << 38;

// Every damaged-file path in the parser ends here, so callers only ever see one error kind, File,
// carrying the text number.
[[noreturn]] void Fail(int textNo)
{
    throw tError(tErrorKind::File, textNo);
}

// Data shorter than four bytes never matches, so callers may pass any slice without checking its
// size first.
bool Tag(QByteArrayView bytes, const char (&tag)[5])
{
    return bytes.size() >= 4 && bytes.first(4) == QByteArrayView(tag, 4);
}

// The caller must supply at least four bytes; the most significant byte comes first, so 00 00 01
// E0 gives 480.
uint32_t BigEndian32(QByteArrayView b)
{
    return uint32_t(uint8_t(b[0])) << 24 | uint32_t(uint8_t(b[1])) << 16 | uint32_t(uint8_t(b[2])) << 8 |
           uint32_t(uint8_t(b[3]));
}

// A track's bytes with a cursor; running past the end stops the track, never the reader.
struct tTrackReader {
    QByteArrayView bytes;
    qsizetype pos = 0;

    bool AtEnd() const { return pos >= bytes.size(); }
    // Compares against the bytes left instead of adding to pos, so a huge or negative length from
    // the file cannot overflow.
    bool Has(int64_t n) const { return n >= 0 && n <= bytes.size() - pos; }
    // Checks no bounds; every caller tests AtEnd or Has first.
    uint8_t U8() { return uint8_t(bytes[pos++]); }
    // A variable-length quantity of at most four bytes; nothing when the bytes run out.
    std::optional<int64_t> Vlq()
    {
        // At most four bytes, so the value stays below 2^28; for example 81 00 gives 128. A fourth
        // byte that still has bit 7 set is damaged, whereas simply running out of bytes ends the
        // track.
        int64_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (AtEnd())
                return std::nullopt;
            const uint8_t b = U8();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        Fail(TextMidiDamaged);
    }
};

// Program change (0xC_) and channel pressure (0xD_) carry one data byte; every other channel
// message carries two.
int DataBytes(uint8_t status)
{
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

struct tTrackEvent {
    // The track number is kept only so that events at the same tick can be ordered by track.
    tMidiEvent event;
    int track = 0;
};

// Reads one track's events into `events` and its tempos into `tempos`; returns its end tick.
int64_t ReadTrack(QByteArrayView bytes, int track, std::vector<tTrackEvent>& events,
                  std::vector<tMidiTempo>& tempos)
{
    tTrackReader in{bytes};
    int64_t tick = 0;
    uint8_t running = 0;
    while (!in.AtEnd()) {
        const std::optional<int64_t> delta = in.Vlq();
        // A delta with no status byte after it is a cut track, so the events read so far are kept.
        if (!delta || in.AtEnd())
            break;
        tick += *delta;
        // Each delta is below 2^28 and the total is checked after every step, so the tick stays
        // below 2^38 and later tick-times-tempo products fit in int64.
        if (tick >= MaxTick)
            Fail(TextMidiDamaged);
        // The byte is only peeked at. Under running status a byte below 0x80 is the first data
        // byte, so it is not consumed; without a running status it is damage.
        uint8_t status = uint8_t(in.bytes[in.pos]);
        if (status >= 0x80)
            ++in.pos;
        else if (running)
            status = running;
        else
            Fail(TextMidiDamaged);
        if (status == 0xFF) {
            // Meta and system exclusive events cancel the running status, so a data byte straight
            // after them is damaged.
            running = 0;
            if (in.AtEnd())
                break;
            const uint8_t type = in.U8();
            const std::optional<int64_t> length = in.Vlq();
            // A length beyond the bytes that are left ends the track like a cut file.
            if (!length || !in.Has(*length))
                break;
            const QByteArrayView data = in.bytes.sliced(in.pos, qsizetype(*length));
            in.pos += qsizetype(*length);
            // The end of track stops reading; any bytes after it are ignored, and the returned
            // tick includes the delta of this event.
            if (type == 0x2F)
                break;
            if (type == 0x51 && data.size() >= 3) {
                // Three big-endian bytes; 07 A1 20 is 500,000 µs a quarter (120 a minute). The
                // moment is left at 0 here and filled in by ParseMidi.
                const int64_t usPerQuarter =
                    int64_t(uint8_t(data[0])) << 16 | int64_t(uint8_t(data[1])) << 8 | uint8_t(data[2]);
                if (usPerQuarter > 0)
                    tempos.push_back({tick, 0, usPerQuarter});
            }
            continue;
        }
        // Both F0 and F7 carry a length and are skipped whole.
        if (status == 0xF0 || status == 0xF7) {
            running = 0;
            const std::optional<int64_t> length = in.Vlq();
            if (!length || !in.Has(*length))
                break;
            in.pos += qsizetype(*length);
            continue;
        }
        // The other system bytes (F1..FE apart from FF) cannot stand in a track.
        if (status > 0xEF)
            Fail(TextMidiDamaged);
        running = status;
        const int count = DataBytes(status);
        if (!in.Has(count))
            break;
        tMidiEvent e;
        e.tick = tick;
        e.status = status;
        e.data1 = in.U8();
        e.data2 = count == 2 ? in.U8() : 0;
        // A data byte with bit 7 set means the status and data are out of step.
        if ((e.data1 | e.data2) & 0x80)
            Fail(TextMidiDamaged);
        // The limit counts events across all tracks, because every track fills the same vector.
        if (events.size() >= MaxMidiEvents)
            Fail(TextMidiTooLarge);
        events.push_back({e, track});
    }
    return tick;
}

// The Standard MIDI File inside an .rmi file's "data" chunk; the bytes themselves otherwise.
QByteArrayView Unwrap(QByteArrayView bytes)
{
    // Only RIFF data is unwrapped; anything else is returned as it is for the MThd check.
    if (!Tag(bytes, "RIFF"))
        return bytes;
    if (bytes.size() < 12 || !Tag(bytes.sliced(8), "RMID"))
        Fail(TextMidiNotMidi);
    qsizetype pos = 12;
    while (bytes.size() - pos >= 8) {
        const QByteArrayView id = bytes.sliced(pos, 4);
        // RIFF sizes are little-endian, unlike the MIDI chunks.
        const int64_t size = int64_t(uint8_t(bytes[pos + 4])) | int64_t(uint8_t(bytes[pos + 5])) << 8 |
                             int64_t(uint8_t(bytes[pos + 6])) << 16 | int64_t(uint8_t(bytes[pos + 7])) << 24;
        pos += 8;
        // A size beyond the file is cut to what is there.
        const qsizetype there = qsizetype(std::min<int64_t>(size, bytes.size() - pos));
        if (Tag(id, "data"))
            return bytes.sliced(pos, there);
        // Odd-sized chunks are followed by one padding byte.
        pos += there + (size % 2);
    }
    Fail(TextMidiDamaged);
}

}  // namespace

int64_t tMidiFile::UsAt(int64_t tick) const
{
    // The clamp keeps the products below within int64.
    tick = std::clamp<int64_t>(tick, 0, MaxTick);
    if (ticksPerQuarter <= 0)
        return int64_t(std::llround(double(tick) * usPerTick));
    // upper_bound finds the first tempo after `tick`; the one before it is the tempo in force.
    auto after = std::upper_bound(tempos.begin(), tempos.end(), tick,
                                  [](int64_t t, const tMidiTempo& tempo) { return t < tempo.tick; });
    if (after == tempos.begin())
        return tick * 500000 / ticksPerQuarter;
    const tMidiTempo& tempo = *std::prev(after);
    // With 480 ticks a quarter and a 500,000 µs tempo starting at tick 960 and moment 1,000,000,
    // tick 1200 gives 1,000,000 + 240×500,000/480 = 1,250,000.
    return tempo.us + (tick - tempo.tick) * tempo.usPerQuarter / ticksPerQuarter;
}

int64_t tMidiFile::TickAt(int64_t ms) const
{
    // Capping at one millisecond past the length keeps ms×1000 from overflowing and still lands on
    // endTick.
    const int64_t us = std::clamp<int64_t>(ms, 0, LengthMs() + 1) * 1000;
    int64_t tick = 0;
    if (ticksPerQuarter <= 0) {
        // The small epsilon stops floating-point error from pushing a tick that falls exactly on
        // `us` up to the next tick.
        tick = usPerTick > 0 ? int64_t(std::ceil(double(us) / usPerTick - 1e-9)) : 0;
    } else {
        tMidiTempo tempo;
        // The last tempo that starts at or before `us`; a default-constructed tempo (tick 0,
        // 500,000 µs) if none does.
        for (const tMidiTempo& t : tempos) {
            if (t.us > us)
                break;
            tempo = t;
        }
        const int64_t d = us - tempo.us;
        // The remainder is divided rounding up, so the result is the first tick not before `us`.
        // With 480 ticks and 500,000 µs a quarter, d = 1000 gives (480,000 + 499,999)/500,000 = 1
        // tick.
        const int64_t whole = d / tempo.usPerQuarter, part = d % tempo.usPerQuarter;
        tick = tempo.tick + whole * ticksPerQuarter +
               (part * ticksPerQuarter + tempo.usPerQuarter - 1) / tempo.usPerQuarter;
    }
    return std::clamp<int64_t>(tick, 0, endTick);
}

std::pair<int64_t, int64_t> tMidiFile::TickRange(int64_t fromMs, int64_t toMs) const
{
    const int64_t first = TickAt(fromMs);
    // The end is never before the start, even when `toMs` is smaller than `fromMs`.
    return {first, std::max(first, TickAt(toMs))};
}

QString tMidiFile::Describe() const
{
    const QString division = ticksPerQuarter > 0
                                 ? QStringLiteral("%1 impulsów na ćwierćnutę").arg(ticksPerQuarter)
                                 : QStringLiteral("kod czasowy, %1 µs na impuls").arg(usPerTick, 0, 'f', 1);
    return QStringLiteral("MIDI format %1, ścieżki: %2, %3").arg(format).arg(tracks).arg(division);
}

tMidiFile ParseMidi(QByteArrayView whole)
{
    // An .rmi file is reduced to its data chunk before the header check.
    const QByteArrayView bytes = Unwrap(whole);
    if (!Tag(bytes, "MThd"))
        Fail(TextMidiNotMidi);
    // MThd, a four-byte length and the six-byte header body.
    if (bytes.size() < 14)
        Fail(TextMidiDamaged);
    const uint32_t headLength = BigEndian32(bytes.sliced(4));
    // A longer header is allowed; the track loop below starts after all of it.
    if (headLength < 6 || headLength > uint32_t(bytes.size() - 8))
        Fail(TextMidiDamaged);
    tByteReader head(bytes.sliced(8, 6), Text(TextMidiDamaged));
    // The high byte is read in its own statement because the order in which operands of | are
    // evaluated is unspecified.
    auto u16 = [&head] { const uint16_t hi = head.U8(); return uint16_t(hi << 8 | head.U8()); };
    tMidiFile file;
    file.format = u16();
    const int declaredTracks = u16();
    const uint16_t division = u16();
    if (file.format > 2 || division == 0)
        Fail(TextMidiDamaged);
    if (division & 0x8000) {
        // The high byte holds minus the frames per second; E7 gives -25, so 25 frames.
        const int fps = -int(int8_t(division >> 8));
        const int perFrame = division & 0xFF;
        if (perFrame == 0 || (fps != 24 && fps != 25 && fps != 29 && fps != 30))
            Fail(TextMidiDamaged);
        // 29 stands for 29.97 frames. At 25 frames and 40 ticks a frame there are 1000 ticks a
        // second, so each tick is 1000 µs.
        file.usPerTick = 1e6 / ((fps == 29 ? 29.97 : double(fps)) * perFrame);
    } else {
        file.ticksPerQuarter = division;
    }

    std::vector<tTrackEvent> events;
    std::vector<tMidiTempo> tempos;
    qsizetype pos = 8 + qsizetype(headLength);
    // Reads the declared number of MTrk chunks, or until the bytes run out; other chunk kinds are
    // skipped and not counted.
    while (file.tracks < declaredTracks && bytes.size() - pos >= 8) {
        const QByteArrayView id = bytes.sliced(pos, 4);
        const uint32_t length = BigEndian32(bytes.sliced(pos + 4));
        pos += 8;
        // A cut last chunk is read for what it holds.
        const qsizetype there = qsizetype(std::min<int64_t>(length, bytes.size() - pos));
        if (Tag(id, "MTrk")) {
            file.endTick = std::max(file.endTick, ReadTrack(bytes.sliced(pos, there), file.tracks, events, tempos));
            ++file.tracks;
        }
        pos += there;
    }

    // The tempo map in tick order (a later track's tempo at the same tick wins), then the
    // moment of every tempo change and every event.
    std::stable_sort(tempos.begin(), tempos.end(), [](const tMidiTempo& a, const tMidiTempo& b) { return a.tick < b.tick; });
    // A default tempo is inserted at tick 0 when none starts there, which is what UsAt and TickAt
    // rely on.
    if (tempos.empty() || tempos.front().tick > 0)
        tempos.insert(tempos.begin(), tMidiTempo{});
    for (size_t i = 0; i < tempos.size(); ++i) {
        // Of several tempos at one tick only the last is kept, and after the stable sort that is
        // the one from the latest track.
        if (i + 1 < tempos.size() && tempos[i + 1].tick == tempos[i].tick)
            continue;
        file.tempos.push_back(tempos[i]);
    }
    if (file.ticksPerQuarter > 0) {
        // Each moment is built on the previous tempo's moment; with a time code division tempos do
        // not change timing and every moment stays 0.
        for (size_t i = 1; i < file.tempos.size(); ++i) {
            const tMidiTempo& before = file.tempos[i - 1];
            file.tempos[i].us = before.us + (file.tempos[i].tick - before.tick) * before.usPerQuarter / file.ticksPerQuarter;
        }
    }
    // Stable, so events of one track at the same tick keep their order in the file.
    std::stable_sort(events.begin(), events.end(), [](const tTrackEvent& a, const tTrackEvent& b) {
        return a.event.tick < b.event.tick || (a.event.tick == b.event.tick && a.track < b.track);
    });
    file.events.reserve(events.size());
    for (const tTrackEvent& e : events) {
        file.events.push_back(e.event);
        file.events.back().us = file.UsAt(e.event.tick);
    }
    return file;
}

tMidiFile ReadMidiFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened is reported as damaged.
    if (!file.open(QIODevice::ReadOnly))
        throw tError(tErrorKind::File, TextMidiDamaged);
    // The size is checked before any bytes are read, and the read itself is capped as well.
    if (file.size() > MaxMidiFileBytes)
        throw tError(tErrorKind::File, TextMidiTooLarge);
    return ParseMidi(file.read(MaxMidiFileBytes));
}

}  // namespace kortie::formats

namespace kortie::formats {

platform::tMidiSequence MidiSequence(const tMidiFile& file)
{
    platform::tMidiSequence music;
    // The length is the moment of the last track's end, not of the last message.
    music.lengthUs = file.UsAt(file.endTick);
    music.messages.reserve(file.events.size());
    for (const tMidiEvent& e : file.events)
        music.messages.push_back({e.us, e.status, e.data1, e.data2});
    return music;
}

}  // namespace kortie::formats
