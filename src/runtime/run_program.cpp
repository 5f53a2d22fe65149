/*
 * Builds the element list a run executes from the editor's program, dropping comments, and records
 * beside each kept element the editor index it came from. The constructor does all the work in one
 * forward pass, so both index arrays grow in step and stay sorted, which the two lookups rely on.
 */
#include "runtime/run_program.h"

#include <algorithm>

namespace kortie::runtime {

using namespace language;

tRunProgram::tRunProgram(const tProgram& program) : mProgram(program), mEditorCount(program.Count())
{
    const int n = program.Count();
    mElements.reserve(size_t(n));
    mEditorIndex.reserve(size_t(n));
    int i = 0;
    while (i < n) {
        const tElementCode code = CodeBits(program.ElementAt(i));
        if (code == ElLineComment) {
            // Stops on the line end or helper definition without consuming it, so that element is
            // kept by the next pass of the outer loop.
            while (i < n && CodeBits(program.ElementAt(i)) != ElLineEnd &&
                   CodeBits(program.ElementAt(i)) != ElHelperDefinition)
                ++i;
            continue;
        }
        if (code == ElBlockCommentBegin) {
            int depth = 0;
            for (; i < n; ++i) {
                const tElementCode c = CodeBits(program.ElementAt(i));
                if (c == ElBlockCommentBegin)
                    ++depth;
                else if (c == ElBlockCommentEnd && --depth == 0)
                    break;
            }
            // Steps past the closing mark; for an unclosed block `i` is already `n`, and the outer
            // loop ends.
            ++i;
            continue;
        }
        if (!IsTextComment(code)) {
            mElements.push_back(code);
            mEditorIndex.push_back(i);
        }
        ++i;
    }
    // `mElements` stays the run's own list, so the program gets a copy.
    std::vector<tElementCode> copy = mElements;
    mProgram.SetElements(std::move(copy));
}

int tRunProgram::EditorIndex(int runIndex) const
{
    if (runIndex < 0)
        return 0;
    if (runIndex >= Count())
        return mEditorCount;
    return mEditorIndex[size_t(runIndex)];
}

int tRunProgram::RunIndex(int editorIndex) const
{
    // Relies on `mEditorIndex` rising; with editor indices {0, 2, 5}, editor index 3 gives run
    // index 2.
    return int(std::lower_bound(mEditorIndex.begin(), mEditorIndex.end(), editorIndex) - mEditorIndex.begin());
}

}  // namespace kortie::runtime
