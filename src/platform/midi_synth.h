// The synthesizer that turns a range of MIDI music into sound: it takes the music's channel
// messages (already in time order with their moments) and renders 16-bit stereo frames on demand, sending each message at its exact frame. Before
// the range starts, the programs, controllers and pitch bends that come earlier are set,
// so music started in the middle sounds as it would there. Needs the synthesizer library
// and a General MIDI sound font; without either there is no synthesizer.
#pragma once

#include "platform/midi_sequence.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace kortie::platform {

class tMidiSynth {
public:
    ~tMidiSynth();
    tMidiSynth(const tMidiSynth&) = delete;
    tMidiSynth& operator=(const tMidiSynth&) = delete;

    // The General MIDI sound font of this machine (KORTIE_SOUNDFONT first, then the usual
    // places); empty when there is none or the synthesizer library is not built in.
    static QString SoundFont();
    // A synthesizer at `sampleRate` with the sound font loaded; null when it cannot be had.
    static std::unique_ptr<tMidiSynth> Open(int sampleRate = 44100);

    int SampleRate() const;
    // Silences everything and prepares the range [fromUs, toUs) of `music`.
    void Start(std::shared_ptr<const tMidiSequence> music, int64_t fromUs, int64_t toUs);
    // Renders up to `frames` interleaved stereo frames into `out`; the frames written, 0 at
    // the range's end.
    int64_t Render(int16_t* out, int64_t frames);
    int64_t FramesLeft() const;

private:
    tMidiSynth();
    struct tImpl;
    std::unique_ptr<tImpl> mImpl;
};

}  // namespace kortie::platform
