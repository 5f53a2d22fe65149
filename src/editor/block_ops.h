// The editing operations on the program behind the grid: inserting, deleting, indenting,
// and the block operations (drop, move, copy, delete) with their undo. Every insertion
// checks the net change against the 32000-element capacity, and the text keys it needs,
// before anything moves: a refused operation leaves the program, its texts, the block and
// the undo records as they were. Copies of comments and literals get text keys of their
// own, so two elements never share a text.
#pragma once

#include "editor/undo.h"
#include "language/program.h"

#include <QByteArray>
#include <optional>
#include <span>
#include <vector>

namespace kortie::editor {

// The command panel's pair codes stand for an opening and a closing element.
struct tPair {
    tElementCode open = 0;
    tElementCode close = 0;
};
std::optional<tPair> PairOf(tElementCode code);

// Leading elements that count as indentation for automatic indentation: empty elements,
// literal placeholders and literals without text.
int AutoIndentCells(const language::tProgram& program, int lineFirst, int lineEnd);

// The editor's hold on the one program: the block, the modified flag, the first element
// shown, and both undo records.
class tProgramEdit {
public:
    explicit tProgramEdit(language::tProgram& program) : mProgram(&program) {}

    language::tProgram& Program() { return *mProgram; }
    const language::tProgram& Program() const { return *mProgram; }
    tUndo& Undo() { return mUndo; }
    tBlockUndo& BlockUndo() { return mBlockUndo; }
    tTextUndo& TextUndo() { return mTextUndo; }
    tSymbolUndo& SymbolUndo() { return mSymbolUndo; }

    const tBlock& Block() const { return mBlock; }
    // Commits [min, max) clamped to the program; cut, copy and delete apply exactly when
    // it is not empty.
    void SetBlock(int a, int b);
    void ClearBlock() { mBlock = {}; }
    void SelectAll() { SetBlock(0, mProgram->Count()); }
    // The block starts at a line start and ends at a line end.
    bool BlockIsWholeLines() const;

    bool Modified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }
    int FirstShown() const { return mFirstShown; }
    void SetFirstShown(int index) { mFirstShown = index; }
    bool AutoIndent() const { return mAutoIndent; }
    void SetAutoIndent(bool on) { mAutoIndent = on; }

    // ---- primitives ----

    // The insert buffer's rule: the position is clamped to the program; nothing is inserted
    // (0 returned) when the count would pass 32000; a non-empty block at or after the
    // position moves up. Returns the number inserted. Codes go in as given.
    int InsertElements(int position, std::span<const tElementCode> codes);
    // Clamps position and count; a non-empty block after the position moves down, never
    // below the position. With recordUndo the deleted codes go on the undo stack.
    void DeleteElements(int position, int count, bool recordUndo);
    // Indentation of the lines that begin within first..last (helper definitions left
    // alone): amount > 0 puts that many empty elements in front of each, amount < 0 takes
    // away as many as every line has (a line keeps at least one element). False, with
    // nothing changed, when nothing would change or the program would pass 32000.
    bool ShiftLines(int first, int last, int amount, bool recordUndo);
    // Puts `codes` in place of the `removeCount` elements at `position`, without any undo
    // record: comments and literals (and their placeholders) get fresh text keys holding
    // `texts[i]`. The capacity and the free text keys are checked first; false, with
    // nothing changed, when they do not suffice. A non-empty block is cleared.
    bool ReplaceElements(int position, int removeCount, std::vector<tElementCode> codes,
                         const std::vector<QByteArray>& texts);

    // ---- block operations: each replaces the block-operation record and clears the stack ----

    // New elements from outside the program (panel, picker, helpers window, macros): comments,
    // literals and their placeholders get fresh text keys (with `texts[i]` when given, else
    // the text they refer to). Inserted at `target`, after a new hard line end when `lineEnd`.
    // Returns the index of the first inserted code, or -1 when refused.
    int DropNew(int target, bool lineEnd, std::vector<tElementCode> codes,
                const std::vector<QByteArray>* texts = nullptr);
    // Puts the element at `from` down at `target` (an index in the program as it is). A
    // moved line split leaves the empty elements that followed it as empty comments.
    bool MoveElement(int from, int target, bool lineEnd);
    bool CopyElement(int from, int target, bool lineEnd);
    // The block to `target`; a target strictly inside the block is refused. The moved or
    // copied elements become the block.
    bool MoveBlock(int target, bool lineEnd);
    bool CopyBlock(int target, bool lineEnd);
    // Removes the block (or the one element) and keeps its codes for undo.
    bool DeleteBlock();
    bool DeleteElement(int index);
    // Paste: elements from elsewhere with their texts (`texts[i]` for each comment or
    // literal), inserted at `target`, or in place of the block when `replaceBlock` is set
    // and the block is not empty. The inserted elements become the block.
    bool PasteCodes(int target, bool lineEnd, bool replaceBlock, std::vector<tElementCode> codes,
                    const std::vector<QByteArray>* texts);

    // Puts `codes` (literals and comments with fresh keys and empty texts) in place of the
    // `removeCount` elements at `position`, as one more step of the last block operation (a
    // new one when there is none), so that one undo takes the operation back whole. False,
    // with nothing changed, when the capacity or the free text keys do not suffice.
    bool ExtendOperation(int position, int removeCount, std::vector<tElementCode> codes);

    // After a drop that inserted [first, end) (a leading hard line end included): shifts
    // the new whole lines by the indentation of the line before them, one more after an
    // opening block mark and one less after a closing one. Pushes an indentation record.
    void AutoIndentAfterDrop(int first, int end, bool lineEnd);

    // New text typed over a comment or literal that was already there: becomes the text
    // record of undo, which replaces the other records so that the newest change is undone
    // first. False when the text is the same or the key has no text record.
    bool RetypeText(int32_t key, QByteArray text);

    // ---- selection ----

    // The display line around an element, as a block.
    tBlock LineBlockAt(int index) const;
    // The indentation structure around element i, growing from the current block: a
    // heading line with its body, then the whole level, then the level with its heading line.
    tBlock IndentationStructure(int index) const;

private:
    language::tProgram* mProgram;
    tBlock mBlock;
    bool mModified = false;
    int mFirstShown = 0;
    bool mAutoIndent = true;
    tUndo mUndo;
    tBlockUndo mBlockUndo;
    tTextUndo mTextUndo;
    tSymbolUndo mSymbolUndo;

    // Gives every text-bearing code (and, with placeholders, every literal and comment
    // placeholder) a fresh key holding its text. False, with nothing changed, when a key
    // range has too few free keys.
    bool GiveFreshKeys(std::vector<tElementCode>& codes, const std::vector<QByteArray>* texts, bool placeholders);
    void Step(int position, int removeCount, std::vector<tElementCode> inserted);
    void BeginOperation();
    void EndOperation();
};

}  // namespace kortie::editor
