/*
 * Applies undo records to a program, each guarded by a digest of the elements it expects to find.
 * A push stores the digest of the program right after its change, and an undo compares it with the
 * current elements before touching anything. UndoCommand picks the record to use: the stack first,
 * then the block record, then the symbol record, then the text record.
 */
#include "editor/undo.h"

#include "editor/block_ops.h"
#include "language/program.h"

#include <utility>

namespace kortie::editor {

using namespace kortie::language;

uint64_t ElementsDigest(std::span<const tElementCode> codes)
{
    // Each 32-bit value is mixed in byte by byte, low byte first, by xor and then multiply. The
    // element count goes in first, then every code in order.
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(uint32_t(codes.size()));
    for (tElementCode c : codes)
        mix(uint32_t(c));
    return h;
}

// ---- the stack ----

void tUndo::PushDeleted(const tProgram& after, int position, std::vector<tElementCode> codes, tBlock blockBefore,
                        bool wasModified)
{
    tUndoRecord r;
    r.kind = tUndoKind::Deleted;
    r.wasModified = wasModified;
    r.digest = ElementsDigest(after.Elements());
    r.position = position;
    r.blockBefore = blockBefore;
    r.codes = std::move(codes);
    mRecords.push_back(std::move(r));
}

void tUndo::PushIndent(const tProgram& after, int first, int last, int amount, bool wasModified)
{
    tUndoRecord r;
    r.kind = tUndoKind::Indent;
    r.wasModified = wasModified;
    r.digest = ElementsDigest(after.Elements());
    r.first = first;
    r.last = last;
    r.amount = amount;
    mRecords.push_back(std::move(r));
}

void tUndo::PushReplace(const tProgram& current, bool wasModified)
{
    tUndoRecord r;
    r.kind = tUndoKind::Replace;
    r.wasModified = wasModified;
    r.digest = ElementsDigest(current.Elements());
    mRecords.push_back(std::move(r));
}

void tUndo::AddReplacement(const tProgram& after, int position, std::vector<tElementCode> removed, int insertedCount)
{
    // A replacement with no replace run on top of the stack is ignored. Each added replacement
    // moves the digest to the program after it.
    if (mRecords.empty() || mRecords.back().kind != tUndoKind::Replace)
        return;
    tUndoRecord& r = mRecords.back();
    r.replacements.push_back({position, std::move(removed), insertedCount});
    r.digest = ElementsDigest(after.Elements());
}

bool tUndo::UndoLast(tProgramEdit& edit)
{
    if (mRecords.empty())
        return false;
    // The record is popped before the check, so a stale record is gone even when nothing is
    // applied.
    const tUndoRecord r = std::move(mRecords.back());
    mRecords.pop_back();
    tProgram& program = edit.Program();
    if (r.digest != ElementsDigest(program.Elements()))
        return false;

    switch (r.kind) {
    case tUndoKind::Deleted:
        // Re-inserting at Count is allowed, which covers elements deleted from the end.
        if (r.position < 0 || r.position > program.Count() || !program.InsertElements(r.position, r.codes))
            return false;
        edit.SetBlock(r.blockBefore.start, r.blockBefore.end);
        break;
    case tUndoKind::Indent:
        // The shift is undone by moving the same lines by the negated amount.
        if (!edit.ShiftLines(r.first, r.last, -r.amount, false))
            return false;
        break;
    case tUndoKind::Replace:
        // Replacements are undone newest first, so each recorded position still refers to the
        // program as that replacement left it.
        for (auto it = r.replacements.rbegin(); it != r.replacements.rend(); ++it) {
            if (it->position < 0 || it->position + it->insertedCount > program.Count())
                return false;
            program.DeleteElements(it->position, it->insertedCount);
            if (!program.InsertElements(it->position, it->removed))
                return false;
        }
        break;
    }
    // The modified flag returns to what it was before the change, not simply true.
    edit.SetModified(r.wasModified);
    return true;
}

// ---- the block-operation record ----

void tBlockUndo::Clear()
{
    mSteps.clear();
    mDigest = 0;
}

int tBlockUndo::InsertedCount() const
{
    int n = 0;
    for (const tEditStep& s : mSteps)
        n += int(s.inserted.size());
    return n;
}

int tBlockUndo::RemovedCount() const
{
    int n = 0;
    for (const tEditStep& s : mSteps)
        n += int(s.removed.size());
    return n;
}

void tBlockUndo::Begin(int firstShown)
{
    Clear();
    mSavedFirstShown = firstShown;
}

void tBlockUndo::Seal(const tProgram& after)
{
    mDigest = ElementsDigest(after.Elements());
}

bool tBlockUndo::Apply(tProgramEdit& edit)
{
    if (mSteps.empty())
        return false;
    const std::vector<tEditStep> steps = std::move(mSteps);
    const uint64_t digest = mDigest;
    Clear();
    tProgram& program = edit.Program();
    if (digest != ElementsDigest(program.Elements()))
        return false;
    edit.ClearBlock();
    // Steps are reversed last first, each removing what it inserted and restoring what it removed.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        program.DeleteElements(it->position, int(it->inserted.size()));
        program.InsertElements(it->position, it->removed);
    }
    edit.SetModified(true);
    // The first shown line saved by Begin is restored with the elements.
    edit.SetFirstShown(mSavedFirstShown);
    return true;
}

namespace {

bool UndoSymbolChange(tProgramEdit& edit, const tSymbolUndo& record)
{
    tProgram& program = edit.Program();
    if (!record.valid || record.digest != ElementsDigest(program.Elements()))
        return false;
    // Positions and slots are restored in reverse writing order, so a slot written twice ends with
    // the entry it had before the first write.
    for (auto it = record.positions.rbegin(); it != record.positions.rend(); ++it)
        program.SetElementAt(it->first, it->second);
    for (auto it = record.slots.rbegin(); it != record.slots.rend(); ++it)
        program.Symbols().SetSymbol(it->first, it->second.text, it->second.tag);
    edit.SetModified(true);
    return true;
}

}  // namespace

bool UndoCommand(tProgramEdit& edit)
{
    // Both single-level records are taken out first, so any call uses them up even when another
    // record is applied.
    const tTextUndo text = std::exchange(edit.TextUndo(), tTextUndo{});
    const tSymbolUndo symbol = std::exchange(edit.SymbolUndo(), tSymbolUndo{});
    if (edit.Undo().CanUndo()) {
        const bool undone = edit.Undo().UndoLast(edit);
        edit.BlockUndo().Clear();
        return undone;
    }
    if (!edit.BlockUndo().IsEmpty())
        return edit.BlockUndo().Apply(edit);
    if (symbol.valid)
        return UndoSymbolChange(edit, symbol);
    // The text record applies only while the text still equals what was typed.
    if (!text.valid || edit.Program().Texts().TextOf(text.key) != text.after)
        return false;
    edit.Program().Texts().FindText(text.key).text = text.before;
    edit.SetModified(true);
    return true;
}

}  // namespace kortie::editor
