// The synthesizer that turns a MIDI file's range into sound: it takes the file's channel
// messages (already in time order with their moments, from the MIDI file reader) and
// renders 16-bit stereo frames on demand, sending each message at its exact frame. Before
// the range starts, the programs, controllers and pitch bends that come earlier are set,
// so music started in the middle sounds as it would there. Needs the synthesizer library
// and a General MIDI sound font; without either there is no synthesizer.
#pragma once

#include "formats/midi_file.h"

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
    // Silences everything and prepares the range [fromUs, toUs) of `file`, which must live
    // as long as the range is rendered.
    void Start(std::shared_ptr<const formats::tMidiFile> file, int64_t fromUs, int64_t toUs);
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
