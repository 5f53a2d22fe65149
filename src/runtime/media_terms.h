// The media-length form of the stopwatch term: a WAVE, MIDI or AVI element after it with a
// file name or a table number reads that file's length instead of the stopwatch.
#pragma once

#include "language/element_catalogue.h"

#include <cstdint>

namespace kortie::runtime {

class tRunContext;

inline bool IsMediaLengthElement(language::tElementCode code)
{
    return code == language::CmdWave || code == language::CmdMidi || code == language::CmdVideo;
}
// Reads the element at the cursor and its file name or number; the length in milliseconds,
// 0 when the file cannot be opened (always 0 while measuring).
int64_t ReadMediaLength(tRunContext& ctx);

}  // namespace kortie::runtime
