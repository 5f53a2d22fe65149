// Any bytes as a Standard MIDI File (or an .rmi wrapping one): the reader either refuses
// them with its message or gives events in time order inside the file's length, with a
// tempo map that starts at tick 0 and ranges that map inside the file.
#include "base/error.h"
#include "formats/midi_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie::formats;
    try {
        const tMidiFile file = ParseMidi(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (file.tempos.empty() || file.tempos.front().tick != 0 || file.events.size() > MaxMidiEvents)
            std::abort();
        int64_t last = 0;
        for (const tMidiEvent& e : file.events) {
            if (e.tick < 0 || e.tick > file.endTick || e.us < last || e.status < 0x80 || e.status > 0xEF)
                std::abort();
            last = e.us;
        }
        const int64_t length = file.LengthMs();
        const auto [first, end] = file.TickRange(length / 3, length + 10);
        if (length < 0 || first < 0 || first > end || end > file.endTick)
            std::abort();
    } catch (const kortie::tError&) {
    }
    return 0;
}
