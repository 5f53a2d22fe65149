// Standard MIDI Files as the MIDI channel plays them: the reader merges the tracks into one
// list of channel messages in time order, each with its moment in microseconds from the
// tempo map, so the file's length and a range in milliseconds come out exact and a player
// needs no sequencer of its own. A RIFF-wrapped file (.rmi) is read through its "data"
// chunk. Every length in the file is checked against the bytes that are there, and the
// file and its number of events are bounded.
#pragma once

#include "platform/midi_sequence.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace kortie::formats {

// One channel message (note, controller, program, pressure, pitch bend).
struct tMidiEvent {
    int64_t tick = 0;
    int64_t us = 0;       // from the start of the file, by the tempo map
    uint8_t status = 0;   // 0x80..0xEF: kind and channel
    uint8_t data1 = 0;
    uint8_t data2 = 0;    // 0 for the one-byte messages (program, channel pressure)
};

// A tempo from its tick on, and the moment that tick comes.
struct tMidiTempo {
    int64_t tick = 0;
    int64_t us = 0;
    int64_t usPerQuarter = 500000;
};

struct tMidiFile {
    int format = 0;             // 0, 1 or 2
    int tracks = 0;
    int ticksPerQuarter = 0;    // 0 with a time code division
    double usPerTick = 0;       // with a time code division: the length of one tick
    std::vector<tMidiTempo> tempos;  // the first at tick 0, in tick order
    std::vector<tMidiEvent> events;  // in time order; at one tick in track order
    int64_t endTick = 0;        // the last track's end

    // The moment a tick comes, in microseconds.
    int64_t UsAt(int64_t tick) const;
    // The first tick that comes at or after `ms`, within 0..endTick.
    int64_t TickAt(int64_t ms) const;
    // The length in whole milliseconds, rounded down.
    int64_t LengthMs() const { return UsAt(endTick) / 1000; }
    // The ticks of a range in milliseconds, limited to the file: [first, end).
    std::pair<int64_t, int64_t> TickRange(int64_t fromMs, int64_t toMs) const;
    // "MIDI format 1, ścieżki: 3, 480 taktów na ćwierćnutę" and the like.
    QString Describe() const;
};

// The largest file read, and the most channel messages kept.
inline constexpr qsizetype MaxMidiFileBytes = 8 * 1024 * 1024;
inline constexpr size_t MaxMidiEvents = 2'000'000;

// Reads a whole Standard MIDI File (or an .rmi wrapping one). Raises a File error with a
// Polish message for anything that is not a MIDI file this system plays.
tMidiFile ParseMidi(QByteArrayView bytes);
// Reads the file at `path`; raises as ParseMidi, or when it cannot be read or is too large.
tMidiFile ReadMidiFile(const QString& path);
// The file's messages and length as the MIDI channel's synthesizer plays them.
platform::tMidiSequence MidiSequence(const tMidiFile& file);

}  // namespace kortie::formats
