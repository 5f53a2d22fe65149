// What the MIDI channel's synthesizer plays: channel messages in time order, each with its
// moment in microseconds from the start of the music, and the music's whole length.
#pragma once

#include <cstdint>
#include <vector>

namespace kortie::platform {

struct tMidiMessage {
    int64_t us = 0;
    uint8_t status = 0;  // 0x80..0xEF: kind and channel
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct tMidiSequence {
    std::vector<tMidiMessage> messages;
    int64_t lengthUs = 0;
};

}  // namespace kortie::platform
