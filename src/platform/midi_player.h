// The player of the program's MIDI channel: it plays a range of MIDI music (read from its
// file by the caller) in milliseconds, exact to the frame, on a thread of its own (the synthesizer renders there
// as the audio output asks for sound), pauses and resumes in place, and says when the range
// has been played. Without an audio output, a synthesizer or a sound font (or with
// KORTIE_SILENT set) it plays silently: the range is timed by its length, so its end is
// still announced.
#pragma once

#include "platform/midi_sequence.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace kortie::platform {

class tMidiPlayer final : public QObject {
    Q_OBJECT
public:
    explicit tMidiPlayer(QObject* parent = nullptr);
    ~tMidiPlayer() override;

    // Plays the range [fromMs, toMs) of the music, limited to its length; false (nothing
    // playing) when the range is empty.
    bool Play(std::shared_ptr<const tMidiSequence> music, int64_t fromMs, int64_t toMs);
    void Stop();
    void SetPaused(bool paused);
    bool Playing() const;
    // Whether sound really goes to a device (false: timed silently).
    bool Audible() const;

Q_SIGNALS:
    // The range has been played to its end (never after Stop).
    void Finished();

private:
    struct tImpl;
    std::unique_ptr<tImpl> mImpl;
};

}  // namespace kortie::platform
