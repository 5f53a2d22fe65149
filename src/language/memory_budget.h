// How much memory one run's variables may hold. Every string, array element and keyed-list
// entry a program stores is counted where it is stored and given back when it is replaced,
// cleared or dropped with its helper's baskets. A store that would pass the limit is refused
// with run error code 17 ("Brak pamięci.") before it is made, so a program that hoards
// memory ends with a message instead of taking the computer's memory with it. Counting
// happens only where storage grows, never on the arithmetic of plain variables.
#pragma once

#include "language/value.h"

#include <cstdint>

namespace kortie::language {

class tMemoryBudget {
public:
    static constexpr int64_t DefaultLimit = int64_t(1) << 30;

    explicit tMemoryBudget(int64_t limit = DefaultLimit) : mLimit(limit) {}
    tMemoryBudget(const tMemoryBudget&) = delete;
    tMemoryBudget& operator=(const tMemoryBudget&) = delete;

    // Counts `bytes` more; run error code 17, with nothing counted, when that passes the limit.
    void Take(int64_t bytes, tRunErrors& errors);
    // Counts `bytes` whatever the limit: memory a run holds from its start.
    void Add(int64_t bytes) { mUsed += bytes; }
    void Give(int64_t bytes) { mUsed -= bytes; }

    int64_t Used() const { return mUsed; }
    int64_t Limit() const { return mLimit; }
    void SetLimit(int64_t limit) { mLimit = limit; }

private:
    int64_t mLimit;
    int64_t mUsed = 0;
};

}  // namespace kortie::language
