// Any bytes as the head of an AVI file: the reader either refuses them with its message or
// gives a picture size and a length that are never negative.
#include "base/error.h"
#include "formats/avi_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie::formats;
    try {
        const tAviInfo info = ParseAviHead(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (info.width < 0 || info.height < 0 || info.frames < 0 || info.lengthUs < 0 || info.LengthMs() < 0)
            std::abort();
    } catch (const kortie::tError&) {
    }
    return 0;
}
