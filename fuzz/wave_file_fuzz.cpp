// Any bytes as the head of a WAVE file, with the file as long as the head and far longer:
// the reader either refuses them with its message or finds sample data that lies inside
// the file, whole frames, with a range that maps inside it.
#include "base/error.h"
#include "formats/wave_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie::formats;
    const QByteArrayView head(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int64_t fileSize : {int64_t(size), int64_t(size) + 100000}) {
        try {
            const tWaveInfo info = ParseWaveHead(head, fileSize);
            if (info.bytesPerFrame <= 0 || info.dataOffset + info.dataBytes > fileSize ||
                info.dataBytes % info.bytesPerFrame != 0 || info.FrameAt(info.LengthMs() + 5) > info.Frames())
                std::abort();
        } catch (const kortie::tError&) {
        }
    }
    return 0;
}
