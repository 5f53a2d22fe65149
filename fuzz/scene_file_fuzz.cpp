// Any bytes as a scene record: a record is read whole or refused, and what is read
// holds only codes an item can have.
#include "world/scene.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie::world;
    tScene scene;
    if (scene.FromBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)))) {
        scene.ValidateFieldCodes();
        for (tElementCode c : scene.fields)
            if (c != ClearedCode && (c <= 0 || c % 1000 == 0 || c % 1000 > 150))
                std::abort();
        tScene back;
        if (!back.FromBytes(scene.ToBytes()) || !(back == scene))
            std::abort();
    }
    return 0;
}
