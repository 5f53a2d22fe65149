// The Standard MIDI File reader: tracks merged in time order with moments from the tempo
// map, a range in milliseconds mapped to ticks across a tempo change, the time code and
// .rmi forms, and damaged files refused with a message instead of read past.
#include "base/error.h"
#include "base/text.h"
#include "formats/midi_file.h"

#include <QFile>
#include <initializer_list>
#include <gtest/gtest.h>

namespace kortie::formats {
namespace {

QByteArray Tune()
{
    QFile f(QStringLiteral(KORTIE_FIXTURES "/media/tune.mid"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

QByteArray Be32(uint32_t v)
{
    return Bytes({int(v >> 24), int(v >> 16), int(v >> 8), int(v)});
}

// A file of one track holding `body`, with `division` in its head.
QByteArray OneTrack(const QByteArray& body, uint16_t division = 96, uint16_t format = 0)
{
    return QByteArray("MThd", 4) + Be32(6) + Bytes({format >> 8, format, 0, 1}) + Bytes({division >> 8, division}) +
           "MTrk" + Be32(uint32_t(body.size())) + body;
}

TEST(MidiFile, MergesTracksAndTimesEventsByTheTempoMap)
{
    const tMidiFile file = ParseMidi(Tune());
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.tracks, 2);
    EXPECT_EQ(file.ticksPerQuarter, 96);
    ASSERT_EQ(file.tempos.size(), 2u);
    EXPECT_EQ(file.tempos[1].us, 1'000'000);
    EXPECT_EQ(file.endTick, 384);
    // Two quarters at 120 beats a minute, two at 240.
    EXPECT_EQ(file.LengthMs(), 1500);
    ASSERT_EQ(file.events.size(), 9u);  // the program and four notes on and off
    EXPECT_EQ(file.events[0].status, 0xC0);
    const tMidiEvent& lastOn = file.events[7];
    EXPECT_EQ(lastOn.status, 0x90);  // from the running status
    EXPECT_EQ(lastOn.data1, 0x48);
    EXPECT_EQ(lastOn.tick, 288);
    EXPECT_EQ(lastOn.us, 1'250'000);
}

TEST(MidiFile, RangeInMillisecondsMapsToTicksAcrossTempoChanges)
{
    const tMidiFile file = ParseMidi(Tune());
    const struct {
        int64_t ms, tick;
    } cases[] = {{0, 0}, {500, 96}, {1000, 192}, {1001, 193}, {1250, 288}, {1500, 384}, {99999, 384}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(file.TickAt(c.ms), c.tick) << c.ms;
    EXPECT_EQ(file.TickRange(1000, 2000), std::make_pair(int64_t(192), int64_t(384)));
    EXPECT_EQ(file.TickRange(1250, 500), std::make_pair(int64_t(288), int64_t(288)));
}

TEST(MidiFile, TimeCodeDivisionAndRmiWrapper)
{
    // 25 frames a second, 40 ticks a frame: a millisecond a tick.
    const QByteArray body("\x00\x90\x3c\x40\x87\x68\x80\x3c\x00\x00\xff\x2f\x00", 13);  // off at tick 1000
    const tMidiFile code = ParseMidi(OneTrack(body, 0xE728));
    EXPECT_EQ(code.ticksPerQuarter, 0);
    EXPECT_EQ(code.LengthMs(), 1000);
    EXPECT_EQ(code.events[1].us, 1'000'000);
    EXPECT_EQ(code.TickAt(250), 250);

    const QByteArray smf = Tune();
    QByteArray data = QByteArray("data", 4) + QByteArray(4, '\0') + smf;
    data[4] = char(smf.size() & 0xFF);
    data[5] = char(smf.size() >> 8);
    QByteArray rmi = QByteArray("RIFF\0\0\0\0RMID", 12) + data;
    EXPECT_EQ(ParseMidi(rmi).LengthMs(), 1500);
}

TEST(MidiFile, CutLastTrackPlaysWhatItHolds)
{
    const QByteArray whole = Tune();
    const tMidiFile cut = ParseMidi(whole.left(whole.size() - 12));
    EXPECT_EQ(cut.tracks, 2);
    EXPECT_LT(cut.events.size(), 9u);
    EXPECT_EQ(cut.LengthMs(), 1500);  // the tempo track still ends at tick 384
    // A head that promises more tracks than there are reads those that are there.
    QByteArray more = whole;
    more[11] = 5;
    EXPECT_EQ(ParseMidi(more).tracks, 2);
}

TEST(MidiFile, RefusesWhatItCannotPlay)
{
    const QByteArray good = Tune();
    QByteArray format3 = good;
    format3[9] = 3;
    QByteArray noDivision = good;
    noDivision[12] = noDivision[13] = 0;
    const struct {
        const char* what;
        QByteArray bytes;
        int text;
    } cases[] = {
        {"empty", QByteArray(), TextMidiNotMidi},
        {"a WAVE file", QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), TextMidiNotMidi},
        {"text", QByteArray("hello, world"), TextMidiNotMidi},
        {"head cut short", good.left(10), TextMidiDamaged},
        {"head longer than the file", good.left(4) + Be32(1000) + good.mid(8), TextMidiDamaged},
        {"format 3", format3, TextMidiDamaged},
        {"division 0", noDivision, TextMidiDamaged},
        {"odd frame rate", OneTrack(QByteArray("\0\xff\x2f\0", 4), 0xE428), TextMidiDamaged},
        {"system message in a track", OneTrack(QByteArray("\0\xf3\x01", 3)), TextMidiDamaged},
        {"data byte above 127", OneTrack(QByteArray("\0\x90\x3c\xc0", 4)), TextMidiDamaged},
        {"running status with none before", OneTrack(QByteArray("\0\x3c\x40", 3)), TextMidiDamaged},
        {"delta of five bytes", OneTrack(QByteArray("\x81\x81\x81\x81\x01\x90\x3c\x40", 8)), TextMidiDamaged},
        {"ticks beyond any real length",
         OneTrack(QByteArray(QByteArray("\xff\xff\xff\x7f\x90\x3c\x40", 7).repeated(1100))), TextMidiDamaged},
        {"rmi without data", QByteArray("RIFF\0\0\0\0RMIDLIST\0\0\0\0", 20), TextMidiDamaged},
    };
    for (const auto& c : cases) {
        try {
            ParseMidi(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const tError& e) {
            EXPECT_EQ(e.TextNo(), c.text) << c.what;
        }
    }
    EXPECT_THROW(ReadMidiFile(QStringLiteral("/nonexistent/x.mid")), tError);
}

}  // namespace
}  // namespace kortie::formats
