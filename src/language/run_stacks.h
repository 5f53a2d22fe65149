// The stacks a running program keeps: open blocks and loops, helper calls, and switches.
// Their depths are limits of the language: 1000 open blocks, 2500 active helper calls and
// 2500 nested switches. Pushing past a limit raises the language's error for it, so no
// program can grow them without bound.
#pragma once

#include "language/value.h"

#include <cstdint>
#include <vector>

namespace kortie::language {

inline constexpr int MaxOpenBlocks = 1000;
inline constexpr int MaxHelperCalls = 2500;
inline constexpr int MaxNestedSwitches = 2500;

enum class tBlockKind : uint8_t {
    RepeatedBlock = 0,
    RepeatedStatement = 1,  // or a loop without braces
    ConditionalBlock = 2,   // entered after a true if or a matching case
    ForLoop = 3,
    PlainBlock = 4,
};

struct tBlockFrame {
    int32_t count = 0;      // passes left; −1 or 0 for loops without a count
    int resume = 0;         // element index where the next pass begins
    int head = 0;           // the whole construct's first element: what a break skips
    int statementEnd = -1;  // for a single repeated statement, the element after it
    tBlockKind kind = tBlockKind::PlainBlock;
};

struct tHelperFrame {
    int cursor = 0;           // where the caller goes on
    int routineEnd = 0;       // where the caller's routine ends
    int blockDepth = 0;       // block frames that belong to the caller
    int switchDepth = 0;      // switches that belong to the caller
    bool fromExpression = false;  // called by a term inside an expression
    tValue result;                // what a helper called from an expression gives back
};

// A bounded stack: Push raises `textNo` (with the run error code, when one is given) once
// `limit` entries are open.
template <typename tFrame>
class tRunStack {
public:
    tRunStack(int limit, int textNo, int runErrorCode = -1)
        : mLimit(limit), mTextNo(textNo), mRunErrorCode(runErrorCode) {}

    void Push(const tFrame& frame, tRunErrors& errors)
    {
        if (Depth() >= mLimit) [[unlikely]]
            RaiseFull(errors);
        mFrames.push_back(frame);
    }
    void Pop() { if (!mFrames.empty()) mFrames.pop_back(); }
    tFrame& Top() { return mFrames.back(); }
    const tFrame& Top() const { return mFrames.back(); }
    bool Empty() const { return mFrames.empty(); }
    int Depth() const { return int(mFrames.size()); }
    tFrame& At(int i) { return mFrames[size_t(i)]; }
    const tFrame& At(int i) const { return mFrames[size_t(i)]; }
    void Clear() { mFrames.clear(); }
    void Truncate(int depth) { if (depth >= 0 && depth < Depth()) mFrames.resize(size_t(depth)); }

private:
    [[noreturn]] void RaiseFull(tRunErrors& errors) const;
    int mLimit;
    int mTextNo;
    int mRunErrorCode;
    std::vector<tFrame> mFrames;
};

// Where a switch began: its block depth within the helper call at that depth.
struct tSwitchLevel {
    int blockDepth = 0;
    int helperDepth = 0;
};

struct tRunStacks {
    tRunStack<tBlockFrame> blocks;
    tRunStack<tHelperFrame> helpers;
    tRunStack<tSwitchLevel> switches;
    tRunStacks();
};

}  // namespace kortie::language
