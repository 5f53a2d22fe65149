// Messages are sent between rendered blocks: a block never runs past the frame of the next
// message, so each message sounds at its own frame. The synthesizer's logging is silenced;
// a missing sound font is an answer (no synthesizer), not a message on the console.
#include "platform/midi_synth.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef KORTIE_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace kortie::platform {

#ifdef KORTIE_HAVE_FLUIDSYNTH

// Holds the synthesizer handles and a playback cursor. `next` indexes the first message not yet
// sent, `frame` counts frames rendered since the range start, and `endFrame` is the range length
// in frames.
struct tMidiSynth::tImpl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int rate = 44100;
    std::shared_ptr<const tMidiSequence> music;
    size_t next = 0;
    int64_t fromUs = 0;
    int64_t frame = 0;
    int64_t endFrame = 0;

    // The synth is deleted before the settings it was created from.
    ~tImpl()
    {
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }

    // With `notes` false, note on, note off and key pressure are dropped. Controllers, program
    // changes, channel pressure and pitch bend still apply.
    void Send(const tMidiMessage& e, bool notes)
    {
        const int channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
        case 0x80:
            if (notes)
                fluid_synth_noteoff(synth, channel, e.data1);
            break;
        case 0x90:
            if (notes)
                fluid_synth_noteon(synth, channel, e.data1, e.data2);
            break;
        case 0xA0:
            if (notes)
                fluid_synth_key_pressure(synth, channel, e.data1, e.data2);
            break;
        case 0xB0: fluid_synth_cc(synth, channel, e.data1, e.data2); break;
        case 0xC0: fluid_synth_program_change(synth, channel, e.data1); break;
        case 0xD0: fluid_synth_channel_pressure(synth, channel, e.data1); break;
        // Pitch bend is 14 bits: data1 holds the low seven and data2 the high seven. data1 = 0
        // with data2 = 64 gives 8192, the centre.
        case 0xE0: fluid_synth_pitch_bend(synth, channel, e.data1 | e.data2 << 7); break;
        default: break;
        }
    }

    // For example, at 44100 Hz a message 500000 us after fromUs falls on frame 22050.
    int64_t FrameOf(const tMidiMessage& e) const { return (e.us - fromUs) * rate / 1'000'000; }
};

tMidiSynth::tMidiSynth() : mImpl(std::make_unique<tImpl>()) {}
tMidiSynth::~tMidiSynth() = default;

QString tMidiSynth::SoundFont()
{
    QStringList candidates;
    const QString chosen = qEnvironmentVariable("KORTIE_SOUNDFONT");
    // When KORTIE_SOUNDFONT is set it decides alone. A path that is not a file gives no font, even
    // if a default path exists.
    if (!chosen.isEmpty())
        return QFileInfo(chosen).isFile() ? chosen : QString();
    candidates << QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2") << QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")
               << QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2") << QStringLiteral("/usr/share/soundfonts/default.sf2");
    // Otherwise the first existing file among the fixed paths is used.
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return c;
    return QString();
}

std::unique_ptr<tMidiSynth> tMidiSynth::Open(int sampleRate)
{
    const QString font = SoundFont();
    if (font.isEmpty())
        return nullptr;
    // Every log level is silenced before the synthesizer is created.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    std::unique_ptr<tMidiSynth> synth(new tMidiSynth());
    tImpl& d = *synth->mImpl;
    d.rate = sampleRate;
    d.settings = new_fluid_settings();
    // Each failure returns nullptr. The partly built object is freed through its tImpl destructor.
    if (!d.settings)
        return nullptr;
    fluid_settings_setnum(d.settings, "synth.sample-rate", double(sampleRate));
    fluid_settings_setnum(d.settings, "synth.gain", 0.6);
    // Disables fluidsynth's internal locking, so one synthesizer must be driven from one thread.
    fluid_settings_setint(d.settings, "synth.threadsafe-api", 0);
    d.synth = new_fluid_synth(d.settings);
    if (!d.synth || fluid_synth_sfload(d.synth, QFile::encodeName(font).constData(), 1) == FLUID_FAILED)
        return nullptr;
    return synth;
}

int tMidiSynth::SampleRate() const
{
    return mImpl->rate;
}

void tMidiSynth::Start(std::shared_ptr<const tMidiSequence> music, int64_t fromUs, int64_t toUs)
{
    tImpl& d = *mImpl;
    fluid_synth_system_reset(d.synth);
    d.music = std::move(music);
    d.fromUs = std::max<int64_t>(fromUs, 0);
    d.frame = 0;
    // For example, from 1000000 us to 3000000 us at 44100 Hz gives endFrame 88200. A `toUs` at or
    // before `fromUs` gives 0, so Render then produces nothing.
    d.endFrame = std::max<int64_t>(0, (toUs - d.fromUs) * d.rate / 1'000'000);
    d.next = 0;
    if (!d.music)
        return;
    // What is set before the range, without its notes.
    const auto& events = d.music->messages;
    // Relies on the messages being in time order. This stops at the first message at or after
    // `fromUs`.
    while (d.next < events.size() && events[d.next].us < d.fromUs)
        d.Send(events[d.next++], false);
}

// Writes interleaved stereo samples and returns the frames produced. The count is below `frames`
// only when the range ends.
int64_t tMidiSynth::Render(int16_t* out, int64_t frames)
{
    tImpl& d = *mImpl;
    int64_t produced = 0;
    const auto* events = d.music ? &d.music->messages : nullptr;
    while (produced < frames && d.frame < d.endFrame) {
        int64_t until = d.endFrame;
        // Sends every message due at or before the current frame. The first later message caps the
        // block at its own frame.
        while (events && d.next < events->size()) {
            const int64_t at = d.FrameOf((*events)[d.next]);
            if (at > d.frame) {
                until = std::min(until, at);
                break;
            }
            d.Send((*events)[d.next++], true);
        }
        // A block is at most 4096 frames, the rest of the request, or the frames up to the next
        // message or the end, whichever is smallest.
        const int chunk = int(std::min<int64_t>({frames - produced, until - d.frame, 4096}));
        // Left samples go to even offsets and right samples to odd ones, both with stride 2.
        // Starting at produced * 2 continues the interleaved buffer.
        fluid_synth_write_s16(d.synth, chunk, out, int(produced * 2), 2, out, int(produced * 2 + 1), 2);
        produced += chunk;
        d.frame += chunk;
    }
    return produced;
}

int64_t tMidiSynth::FramesLeft() const
{
    return mImpl->endFrame - mImpl->frame;
}

#else  // without the synthesizer library there is no synthesizer

// Without the library, Open always returns nullptr and SoundFont is empty, so no synthesizer is
// ever made.
struct tMidiSynth::tImpl {};
tMidiSynth::tMidiSynth() : mImpl(std::make_unique<tImpl>()) {}
tMidiSynth::~tMidiSynth() = default;
QString tMidiSynth::SoundFont() { return QString(); }
std::unique_ptr<tMidiSynth> tMidiSynth::Open(int) { return nullptr; }
int tMidiSynth::SampleRate() const { return 0; }
void tMidiSynth::Start(std::shared_ptr<const tMidiSequence>, int64_t, int64_t) {}
int64_t tMidiSynth::Render(int16_t*, int64_t) { return 0; }
int64_t tMidiSynth::FramesLeft() const { return 0; }

#endif

}  // namespace kortie::platform
