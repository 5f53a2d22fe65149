// Where random numbers come from. A run draws from one source; a seeded source gives the
// same draws on every machine, so two headless runs with one seed agree byte for byte.
#pragma once

#include <cstdint>

namespace kortie {

class tRandomSource {
public:
    virtual ~tRandomSource() = default;
    // 32 uniformly distributed bits.
    virtual uint32_t Next32() = 0;
    // A uniform integer 0..n-1 (0 when n <= 0), without modulo bias.
    uint32_t Below(uint32_t n);
    // A uniform real in [0, 1) with 53 bits.
    double Unit();
};

// xoshiro128** seeded through splitmix64: small, fast and the same everywhere.
class tSeededRandom final : public tRandomSource {
public:
    explicit tSeededRandom(uint64_t seed);
    uint32_t Next32() override;

private:
    uint32_t mState[4];
};

// A source seeded from the system's entropy, for interactive runs.
class tSystemRandom final : public tRandomSource {
public:
    tSystemRandom();
    uint32_t Next32() override { return mInner.Next32(); }

private:
    tSeededRandom mInner;
};

}  // namespace kortie
