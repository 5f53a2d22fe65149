// Undo of the program editor: a stack of fine-grained records (deleted elements, indentation
// shifts, replace runs) and the single block-operation record of the last drop, paste, cut,
// delete, move or copy. Records hold what was removed, never a pattern that stood for it,
// and the digest of the elements they expect to find: a record that no longer matches the
// program (an edit nobody recorded came between) is dropped, never applied. No redo.
#pragma once

#include "language/element_codes.h"
#include "language/symbol_table.h"

#include <QByteArray>
#include <cstdint>
#include <span>
#include <vector>

namespace kortie::language {
class tProgram;
}

namespace kortie::editor {

using language::tElementCode;
class tProgramEdit;

// The selected block: the elements with start <= index < end; empty when end <= start.
struct tBlock {
    int start = 0;
    int end = 0;
    bool IsEmpty() const { return end <= start; }
    int Length() const { return IsEmpty() ? 0 : end - start; }
    bool operator==(const tBlock&) const = default;
};

// A digest of an element array, to recognise the program a record was made for.
uint64_t ElementsDigest(std::span<const tElementCode> codes);

enum class tUndoKind : uint8_t { Deleted = 1, Indent = 2, Replace = 3 };

// One replacement of a replace run: the elements it took away at a position and how many
// it put in their place.
struct tReplacement {
    int32_t position = 0;
    std::vector<tElementCode> removed;
    int32_t insertedCount = 0;
};

struct tUndoRecord {
    tUndoKind kind = tUndoKind::Deleted;
    bool wasModified = false;
    uint64_t digest = 0;  // the elements right after the change
    // Deleted elements: where they stood, the block before the deletion, their codes.
    int32_t position = 0;
    tBlock blockBefore;
    std::vector<tElementCode> codes;
    // Indentation shift: the line range after the shift and the cells added to each line
    // (negative when removed).
    int32_t first = 0, last = 0, amount = 0;
    // Replace run: in the order they were made.
    std::vector<tReplacement> replacements;
};

// The stack of fine-grained edits; it has no depth limit and grows until cleared.
class tUndo {
public:
    void Clear() { mRecords.clear(); }
    int Count() const { return int(mRecords.size()); }
    bool CanUndo() const { return !mRecords.empty(); }
    const tUndoRecord& Newest() const { return mRecords.back(); }

    // Each push is made right after its change, with the modified flag seen before it.
    void PushDeleted(const language::tProgram& after, int position, std::vector<tElementCode> codes,
                     tBlock blockBefore, bool wasModified);
    void PushIndent(const language::tProgram& after, int first, int last, int amount, bool wasModified);
    // A replace run starts empty; every replacement adds itself.
    void PushReplace(const language::tProgram& current, bool wasModified);
    void AddReplacement(const language::tProgram& after, int position, std::vector<tElementCode> removed,
                        int insertedCount);

    // Takes the newest record off the stack and applies it when it still matches the
    // program. False when the stack was empty or the record was dropped as stale.
    bool UndoLast(tProgramEdit& edit);

private:
    std::vector<tUndoRecord> mRecords;  // oldest first
};

// One step of a block operation: at `position`, `removed` went away and `inserted` came in.
struct tEditStep {
    int32_t position = 0;
    std::vector<tElementCode> removed;
    std::vector<tElementCode> inserted;
};

// The single-level record of the last block operation. Its steps are undone last first.
class tBlockUndo {
public:
    void Clear();
    bool IsEmpty() const { return mSteps.empty(); }
    int InsertedCount() const;
    int RemovedCount() const;
    const std::vector<tEditStep>& Steps() const { return mSteps; }
    int SavedFirstShown() const { return mSavedFirstShown; }

    void Begin(int firstShown);
    void Add(tEditStep step) { mSteps.push_back(std::move(step)); }
    void Seal(const language::tProgram& after);

    // Undoes the operation when the program is still as it left it; the record is used up
    // either way. False when there was nothing to undo or the record was stale.
    bool Apply(tProgramEdit& edit);

private:
    std::vector<tEditStep> mSteps;
    uint64_t mDigest = 0;
    int mSavedFirstShown = 0;
};

// The single-level record of the last text typed over an existing comment or literal: its
// text key, the text it had and the text it got. A record whose text changed since is
// dropped, never applied.
struct tTextUndo {
    bool valid = false;
    int32_t key = 0;
    QByteArray before;
    QByteArray after;
};

// The single-level record of the last change made in the symbol properties dialog: the
// slots it wrote with the entries they had, and the positions whose elements it rewrote
// with the codes they held. Undone only while the elements are as the change left them.
struct tSymbolUndo {
    bool valid = false;
    uint64_t digest = 0;  // the elements right after the change
    std::vector<std::pair<tElementCode, language::tSymbolEntry>> slots;  // in writing order
    std::vector<std::pair<int32_t, tElementCode>> positions;
};

// The undo command: the stack first (which also discards the block record), otherwise the
// block-operation record, otherwise the last text typed; the text record is used up either
// way; then the symbol record, which is used up by any undo. True when the program changed.
bool UndoCommand(tProgramEdit& edit);

}  // namespace kortie::editor
