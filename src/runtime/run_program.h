// The program as a run sees it: a private copy of the element array with the comments
// taken out and the editor's marks cleared, and for each remaining element its index in
// the editor's program, so an error can be shown where the user wrote it. The user's
// program is never touched by a run; editing or saving it while a run is shown changes
// nothing in the run.
#pragma once

#include "language/program.h"

#include <span>
#include <vector>

namespace kortie::runtime {

using language::tElementCode;

class tRunProgram {
public:
    // Line comments are dropped to the end of their line (the line end stays), block
    // comments with everything inside them (nested pairs counted; an unclosed one runs to
    // the end), and text comment elements. Every code keeps only its low 24 bits.
    explicit tRunProgram(const language::tProgram& program);

    int Count() const { return int(mElements.size()); }
    tElementCode At(int index) const
    {
        return index >= 0 && index < Count() ? mElements[size_t(index)] : 0;
    }
    std::span<const tElementCode> Elements() const { return mElements; }
    const language::tProgram& Program() const { return mProgram; }
    const language::tTextStore& Texts() const { return mProgram.Texts(); }
    const language::tSymbolTable& Symbols() const { return mProgram.Symbols(); }

    // The editor's index of a run element; an index at or past the end maps to the
    // editor's end.
    int EditorIndex(int runIndex) const;
    // The first run element at or after an editor index.
    int RunIndex(int editorIndex) const;

private:
    language::tProgram mProgram;  // the compacted copy, texts and symbols included
    std::vector<tElementCode> mElements;
    std::vector<int> mEditorIndex;
    int mEditorCount = 0;
};

}  // namespace kortie::runtime
