/*
 * Turns raw 32-bit draws from Next32 into unbiased bounded integers and reals. The seeded
 * generator keeps four 32-bit words of state filled from a 64-bit seed; the system source only
 * seeds one such generator.
 */
#include "base/random_source.h"

#include <QRandomGenerator>

namespace kortie {

uint32_t tRandomSource::Below(uint32_t n)
{
    if (n == 0)
        return 0;
    // Lemire's multiply-and-reject keeps every value equally likely.
    uint64_t m = uint64_t(Next32()) * n;
    auto low = static_cast<uint32_t>(m);
    if (low < n) {
        // Only products whose low half falls below 2^32 mod n are drawn again. For n = 3 that
        // remainder is 1, so only a low half of 0 is rejected.
        uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = uint64_t(Next32()) * n;
            low = static_cast<uint32_t>(m);
        }
    }
    // The high 32 bits of the product lie in 0..n-1.
    return static_cast<uint32_t>(m >> 32);
}

double tRandomSource::Unit()
{
    uint64_t hi = Next32() >> 5;  // 27 bits
    uint64_t lo = Next32() >> 6;  // 26 bits
    return double((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

namespace {

uint64_t SplitMix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

}  // namespace

tSeededRandom::tSeededRandom(uint64_t seed)
{
    // Each SplitMix call advances the seed, so the two calls give different words.
    uint64_t a = SplitMix(seed);
    uint64_t b = SplitMix(seed);
    mState[0] = static_cast<uint32_t>(a);
    mState[1] = static_cast<uint32_t>(a >> 32);
    mState[2] = static_cast<uint32_t>(b);
    mState[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t tSeededRandom::Next32()
{
    uint32_t result = Rotl(mState[1] * 5, 7) * 9;
    uint32_t t = mState[1] << 9;
    mState[2] ^= mState[0];
    mState[3] ^= mState[1];
    mState[1] ^= mState[2];
    mState[0] ^= mState[3];
    mState[2] ^= t;
    mState[3] = Rotl(mState[3], 11);
    return result;
}

tSystemRandom::tSystemRandom() : mInner(QRandomGenerator::system()->generate64()) {}

}  // namespace kortie
