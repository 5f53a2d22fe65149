/*
 * Carries out the program edits on the element array behind the grid. The primitives
 * InsertElements, DeleteElements and ShiftLines change the program directly and may push onto the
 * ordinary undo stack. Each block operation runs BeginOperation, one or more Step calls and
 * EndOperation, so its steps form one block-undo record; BeginOperation empties the ordinary
 * stack. Operations that change elements either carry mBlock along with the moved indices or clear
 * it. Created or copied text-bearing codes pass through GiveFreshKeys before anything changes, and
 * drops, moves and copies end with AutoIndentAfterDrop.
 */
#include "editor/block_ops.h"

#include "editor/grid_layout.h"

#include <algorithm>

namespace kortie::editor {

using namespace kortie::language;

namespace {

tElementCode CodeAt(const tProgram& program, int index)
{
    return CodeBits(program.ElementAt(index));
}

bool IsLineStart(const tProgram& program, int index)
{
    // A position at or past the end is never a line start, except 0 in an empty program.
    return index == 0 || (index > 0 && index < program.Count() && program.IsEndOfLineAt(index - 1));
}

// The first element of the line that holds `index`.
int LineStartOf(const tProgram& program, int index)
{
    int j = std::clamp(index, 0, program.Count());
    // Walks back until the previous element ends a line; a helper definition element stops the
    // walk at itself, so it always starts a line.
    while (j > 0 && !IsLineEnd(CodeAt(program, j - 1)) && CodeAt(program, j) != ElHelperDefinition)
        --j;
    return j;
}

std::vector<tElementCode> Slice(const tProgram& program, int first, int n)
{
    const std::span<const tElementCode> all = program.Elements();
    // Callers pass a range inside the program; nothing is checked here.
    return {all.begin() + first, all.begin() + first + n};
}

std::vector<tElementCode> WithLineEnd(bool lineEnd, const std::vector<tElementCode>& codes)
{
    std::vector<tElementCode> out;
    out.reserve(codes.size() + 1);
    // The hard line end goes in front, so the given codes start a new line.
    if (lineEnd)
        out.push_back(ElLineEnd);
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}

// A change of one line's indentation: `delta` empty elements put in (or taken away) at
// the line start `at`.
struct tShift {
    int at;
    int delta;
};

// Where a block boundary lies after the shifts: cells put in at a boundary come after it.
int MapBoundary(const std::vector<tShift>& shifts, int b)
{
    // Each shift's `at` is an index in the unshifted program, so their effects simply add up.
    // Example: {10, -3} moves boundary 11 to 10 (it fell inside the removed cells) and 20 to 17;
    // {10, +2} leaves boundary 10 in place but moves 11 to 13.
    int out = b;
    for (const tShift& s : shifts) {
        if (s.delta > 0 && s.at < b)
            out += s.delta;
        else if (s.delta < 0)
            out -= std::min(-s.delta, std::max(0, b - s.at));
    }
    return out;
}

// Where an element lies after the shifts: cells put in at its line start come before it;
// a removed element maps to its line start.
int MapElement(const std::vector<tShift>& shifts, int e)
{
    // Unlike MapBoundary, an insertion at exactly e moves e: with {10, +2}, element 10 becomes 12,
    // because the empty cells go in front of the line's first element.
    int out = e;
    for (const tShift& s : shifts) {
        if (s.delta > 0 && s.at <= e)
            out += s.delta;
        else if (s.delta < 0)
            out -= std::min(-s.delta, std::max(0, e - s.at));
    }
    return out;
}

}  // namespace

std::optional<tPair> PairOf(tElementCode code)
{
    switch (CodeBits(code)) {
    case ElBlockPair: return tPair{ElBlockBegin, ElBlockEnd};
    case ElParenthesesPair: return tPair{ElOpenParenthesis, ElCloseParenthesis};
    case ElCommentPair: return tPair{ElBlockCommentBegin, ElBlockCommentEnd};
    case ElIndexPair: return tPair{ElIndexOpen, ElIndexClose};
    default: return std::nullopt;
    }
}

int AutoIndentCells(const tProgram& program, int lineFirst, int lineEnd)
{
    int n = 0;
    // Stops at the first element the program does not treat as empty, or at lineEnd, so a line of
    // such elements only counts its whole length.
    while (lineFirst + n < lineEnd && program.IsEmptyElement(program.ElementAt(lineFirst + n)))
        ++n;
    return n;
}

// ---- block and selection ----

void tProgramEdit::SetBlock(int a, int b)
{
    const int count = mProgram->Count();
    // A drag from right to left gives a > b; both ends are ordered and clamped, and a zero-length
    // result is stored as the default (no) block.
    mBlock.start = std::clamp(std::min(a, b), 0, count);
    mBlock.end = std::clamp(std::max(a, b), 0, count);
    if (mBlock.IsEmpty())
        mBlock = {};
}

bool tProgramEdit::BlockIsWholeLines() const
{
    if (mBlock.IsEmpty())
        return false;
    // A block that reaches the program's end counts as ending a line even without a line-end
    // element.
    return IsLineStart(*mProgram, mBlock.start)
           && (mBlock.end >= mProgram->Count() || mProgram->IsEndOfLineAt(mBlock.end - 1));
}

bool tProgramEdit::RetypeText(int32_t key, QByteArray text)
{
    QByteArray before = mProgram->Texts().TextOf(key);
    // The old text is kept for the record before the store is overwritten; both other undo records
    // are cleared, so the next undo takes back this text.
    if (text == before)
        return false;
    mUndo.Clear();
    mBlockUndo.Clear();
    mTextUndo = {true, key, std::move(before), text};
    mProgram->Texts().FindText(key).text = std::move(text);
    return true;
}

tBlock tProgramEdit::LineBlockAt(int index) const
{
    // Returns the default (empty) block when no line holds index.
    for (const tLine& l : ProgramLines(*mProgram))
        if (index >= l.first && index < l.end)
            return {l.first, l.end};
    return {};
}

tBlock tProgramEdit::IndentationStructure(int index) const
{
    const std::vector<tLine> lines = ProgramLines(*mProgram);
    int L = -1;
    for (size_t n = 0; n < lines.size(); ++n)
        if (index >= lines[n].first && index < lines[n].end)
            L = int(n);
    // No line holds index: the current block is returned unchanged.
    if (L < 0)
        return mBlock;
    // L is the line holding index and c its indentation; U..D is the run of neighbouring lines at
    // indentation c or deeper, and P is the line just above that run (U itself at the top).
    const int c = lines[size_t(L)].indent;
    int U = L;
    while (U > 0 && lines[size_t(U - 1)].indent >= c)
        --U;
    const int P = U > 0 ? U - 1 : U;
    int D = L;
    while (D + 1 < int(lines.size()) && lines[size_t(D + 1)].indent >= c)
        ++D;
    const auto span = [&](int a, int b) { return tBlock{lines[size_t(a)].first, lines[size_t(b)].end}; };
    const auto contains = [&](const tBlock& b) { return !mBlock.IsEmpty() && mBlock.start <= b.start && mBlock.end >= b.end; };

    // A deeper next line makes L a heading: its body runs to the line before the next line back at
    // indentation c, or to D.
    if (L + 1 <= D && lines[size_t(L + 1)].indent > c) {
        int last = D;
        for (int n = L + 1; n <= D; ++n) {
            if (lines[size_t(n)].indent == c) {
                last = n - 1;
                break;
            }
        }
        const tBlock body = span(L, last);
        if (!contains(body))
            return body;
    }
    const tBlock level = span(U, D);
    if (!contains(level))
        return level;
    return span(P, D);
}

// ---- primitives ----

int tProgramEdit::InsertElements(int position, std::span<const tElementCode> codes)
{
    const int n = int(codes.size());
    // A refused insertion returns 0 and changes nothing, the block included.
    if (n == 0 || !mProgram->CanInsert(n))
        return 0;
    position = std::clamp(position, 0, mProgram->Count());
    mProgram->InsertElements(position, codes);
    if (!mBlock.IsEmpty()) {
        // A block that starts exactly at position moves up, so the new codes land before it,
        // outside the block.
        if (mBlock.start >= position)
            mBlock.start += n;
        if (mBlock.end >= position)
            mBlock.end += n;
    }
    mModified = true;
    return n;
}

void tProgramEdit::DeleteElements(int position, int count, bool recordUndo)
{
    const int total = mProgram->Count();
    if (total == 0)
        return;
    position = std::clamp(position, 0, total - 1);
    const int n = std::clamp(count, 0, total - position);
    if (n == 0)
        return;
    // The modified flag, the block and the deleted codes are taken before the delete, so the undo
    // record can restore all three.
    const bool wasModified = mModified;
    const tBlock before = mBlock;
    std::vector<tElementCode> saved = Slice(*mProgram, position, n);
    mProgram->DeleteElements(position, n);
    if (!mBlock.IsEmpty()) {
        // A block end inside the deleted range collapses to position; a block wholly inside
        // becomes empty and is cleared.
        if (mBlock.start > position)
            mBlock.start = std::max(position, mBlock.start - n);
        if (mBlock.end > position)
            mBlock.end = std::max(position, mBlock.end - n);
        if (mBlock.IsEmpty())
            mBlock = {};
    }
    mModified = true;
    if (recordUndo)
        mUndo.PushDeleted(*mProgram, position, std::move(saved), before, wasModified);
}

bool tProgramEdit::ShiftLines(int first, int last, int amount, bool recordUndo)
{
    const int count = mProgram->Count();
    if (amount == 0 || count == 0)
        return false;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    std::vector<tLine> selected;
    // A line is chosen by where its first element lies, so a line that starts before first is left
    // alone even if it runs into the range.
    for (const tLine& l : ProgramLines(*mProgram))
        if (l.first >= first && l.first <= last && CodeAt(*mProgram, l.first) != ElHelperDefinition)
            selected.push_back(l);
    if (selected.empty())
        return false;

    int k = 0;
    if (amount > 0) {
        // The product is checked in 64 bits first, so a large amount cannot overflow the int
        // passed to CanInsert.
        if (qint64(amount) * qint64(selected.size()) > qint64(ProgramCapacity) || !mProgram->CanInsert(amount * int(selected.size())))
            return false;
        k = amount;
    } else {
        k = -amount;
        // A line keeps its last element, so no line vanishes and the shift can be undone.
        for (const tLine& l : selected)
            k = std::min(k, std::min(l.indent, l.end - l.first - 1));
        if (k <= 0)
            return false;
    }

    std::vector<tShift> shifts;
    std::vector<tElementCode> out;
    out.reserve(size_t(count + (amount > 0 ? k * int(selected.size()) : 0)));
    const std::span<const tElementCode> in = mProgram->Elements();
    size_t next = 0;
    // One pass rebuilds the whole element list; `next` walks the selected lines, which must be in
    // program order.
    for (int i = 0; i < count; ++i) {
        if (next < selected.size() && selected[next].first == i) {
            if (amount > 0) {
                out.insert(out.end(), size_t(k), ElEmpty);
                shifts.push_back({i, k});
            } else {
                shifts.push_back({i, -k});
                // Skips the line's first k elements, never more than its indent; the loop's own
                // ++i skips the k-th.
                i += k - 1;
                ++next;
                continue;
            }
            ++next;
        }
        out.push_back(in[size_t(i)]);
    }

    const bool wasModified = mModified;
    // Computed from the old coordinates the shifts are kept in: the undo record gets the range's
    // last element as it stands after the shift.
    const int newLast = MapElement(shifts, last);
    mProgram->SetElements(std::move(out));
    if (!mBlock.IsEmpty())
        mBlock = {MapBoundary(shifts, mBlock.start), MapBoundary(shifts, mBlock.end)};
    // The first shown element moves like a block boundary, so the view keeps its line.
    mFirstShown = MapBoundary(shifts, mFirstShown);
    mModified = true;
    if (recordUndo)
        mUndo.PushIndent(*mProgram, first, newLast, amount > 0 ? k : -k, wasModified);
    return true;
}

bool tProgramEdit::ReplaceElements(int position, int removeCount, std::vector<tElementCode> codes,
                                   const std::vector<QByteArray>& texts)
{
    const int count = mProgram->Count();
    if (position < 0 || position > count || removeCount < 0 || position + removeCount > count)
        return false;
    const int net = int(codes.size()) - removeCount;
    if (net > 0 && !mProgram->CanInsert(net))
        return false;
    if (!GiveFreshKeys(codes, &texts, true))
        return false;
    mProgram->DeleteElements(position, removeCount);
    mProgram->InsertElements(position, codes);
    mBlock = {};
    mModified = true;
    return true;
}

// ---- text keys ----

bool tProgramEdit::GiveFreshKeys(std::vector<tElementCode>& codes, const std::vector<QByteArray>* texts, bool placeholders)
{
    // With placeholders set, the bare comment and literal placeholders also count as needing a
    // key.
    const auto isComment = [&](tElementCode c) {
        c = CodeBits(c);
        return IsTextComment(c) || (placeholders && c == ElTextCommentElement);
    };
    const auto isLiteral = [&](tElementCode c) {
        c = CodeBits(c);
        return IsLiteral(c) || (placeholders && c == ElLiteralPlaceholder);
    };
    int needComments = 0, needLiterals = 0;
    for (tElementCode c : codes) {
        needComments += isComment(c);
        needLiterals += isLiteral(c);
    }
    if (needComments == 0 && needLiterals == 0)
        return true;

    tTextStore& store = mProgram->Texts();
    // Comment keys run from 0 to lastComment, literal keys from lastComment + 1 to
    // LastSavableTextKey; records outside both ranges are not counted.
    const int lastComment = TextKeyOf(LastTextComment);
    int usedComments = 0, usedLiterals = 0;
    for (const tTextRecord& r : store.Records()) {
        usedComments += r.key >= 0 && r.key <= lastComment;
        usedLiterals += r.key > lastComment && r.key <= LastSavableTextKey;
    }
    // Free keys are counted before any text is added, so a shortage is found while the store is
    // still unchanged.
    if (needComments > lastComment + 1 - usedComments
        || needLiterals > LastSavableTextKey - lastComment - usedLiterals)
        return false;

    int nextComment = 0;
    int nextLiteral = lastComment + 1;
    for (size_t i = 0; i < codes.size(); ++i) {
        const bool comment = isComment(codes[i]);
        if (!comment && !isLiteral(codes[i]))
            continue;
        const tElementCode old = CodeBits(codes[i]);
        // The text comes from texts[i] when given, else from the record the old code refers to,
        // else empty; it is read before the new record is added.
        const QByteArray text = texts && i < texts->size() ? (*texts)[i]
                              : IsPayload(old)             ? store.TextOf(TextKeyOf(old))
                                                           : QByteArray();
        int& key = comment ? nextComment : nextLiteral;
        // Each range has its own cursor that only moves forward, and the record just added makes
        // the next search move on, so one call never hands out a key twice.
        while (store.HasText(key))
            ++key;
        // Texts are cut to 255 bytes; the new code is the key offset from FirstTextComment, for
        // literal keys as well.
        store.AddText(key, text.left(255));
        codes[i] = FirstTextComment + key;
    }
    return true;
}

// ---- block operations ----

void tProgramEdit::BeginOperation()
{
    // Opens a new block-undo record that remembers the first shown element, after emptying the
    // ordinary undo stack.
    mUndo.Clear();
    mBlockUndo.Begin(mFirstShown);
}

void tProgramEdit::EndOperation()
{
    mBlockUndo.Seal(*mProgram);
    mModified = true;
}

void tProgramEdit::Step(int position, int removeCount, std::vector<tElementCode> inserted)
{
    tEditStep step;
    // The removed codes are copied before the delete, so the step holds both what was there and
    // what replaced it.
    step.position = position;
    step.removed = Slice(*mProgram, position, removeCount);
    mProgram->DeleteElements(position, removeCount);
    mProgram->InsertElements(position, inserted);
    step.inserted = std::move(inserted);
    mBlockUndo.Add(std::move(step));
}

int tProgramEdit::DropNew(int target, bool lineEnd, std::vector<tElementCode> codes, const std::vector<QByteArray>* texts)
{
    // A new line end counts as one more element. Every refusal comes before BeginOperation, so the
    // last block-undo record survives it.
    if (codes.empty() || !mProgram->CanInsert(int(codes.size()) + lineEnd))
        return -1;
    target = std::clamp(target, 0, mProgram->Count());
    if (!GiveFreshKeys(codes, texts, true))
        return -1;
    std::vector<tElementCode> ins = WithLineEnd(lineEnd, codes);
    const int n = int(ins.size());
    BeginOperation();
    Step(target, 0, std::move(ins));
    if (!mBlock.IsEmpty()) {
        if (mBlock.start >= target)
            mBlock.start += n;
        if (mBlock.end >= target)
            mBlock.end += n;
    }
    EndOperation();
    AutoIndentAfterDrop(target, target + n, lineEnd);
    // The index of the first given code, which sits after the new line end when there is one.
    return target + lineEnd;
}

bool tProgramEdit::ExtendOperation(int position, int removeCount, std::vector<tElementCode> codes)
{
    const int count = mProgram->Count();
    if (position < 0 || position > count || removeCount < 0 || position + removeCount > count)
        return false;
    const int net = int(codes.size()) - removeCount;
    if (net > 0 && !mProgram->CanInsert(net))
        return false;
    if (!GiveFreshKeys(codes, nullptr, true))
        return false;
    // BeginOperation would open a new record, so it runs only when there is none to extend.
    if (mBlockUndo.IsEmpty())
        BeginOperation();
    Step(position, removeCount, std::move(codes));
    mBlock = {};
    EndOperation();
    return true;
}

bool tProgramEdit::MoveElement(int from, int target, bool lineEnd)
{
    const int count = mProgram->Count();
    if (from < 0 || from >= count)
        return false;
    target = std::clamp(target, 0, count);
    // Putting an element down just before or just after itself leaves the program as it was, so it
    // counts as done.
    if (!lineEnd && (target == from || target == from + 1))
        return true;
    if (lineEnd && !mProgram->CanInsert(1))
        return false;
    const tElementCode code = mProgram->ElementAt(from);
    // Without the split, the empty elements that continued its line would stand inside a
    // line: they stay visible as empty comments.
    std::vector<tElementCode> comments;
    // Only the run of empty elements right after the split is converted, one comment placeholder
    // each, and these get fresh keys below.
    if (CodeBits(code) == ElLineSplit)
        for (int i = from + 1; i < count && CodeAt(*mProgram, i) == ElEmpty; ++i)
            comments.push_back(ElTextCommentElement);
    if (!GiveFreshKeys(comments, nullptr, true))
        return false;

    BeginOperation();
    const int k = int(comments.size());
    // Takes the element and its k empties and puts the k comments in their place, so the program
    // shrinks by exactly one.
    Step(from, 1 + k, std::move(comments));
    // target is an index from before the removal, so a target after from moves down by one: from
    // 3, target 8 gives t = 7.
    const int t = target > from ? target - 1 : target;
    std::vector<tElementCode> ins = WithLineEnd(lineEnd, {code});
    const int n = int(ins.size());
    Step(t, 0, std::move(ins));
    mBlock = {};
    EndOperation();
    AutoIndentAfterDrop(t, t + n, lineEnd);
    return true;
}

bool tProgramEdit::CopyElement(int from, int target, bool lineEnd)
{
    // Unlike MoveElement, a copy at from or from + 1 is not a no-op.
    if (from < 0 || from >= mProgram->Count() || !mProgram->CanInsert(1 + lineEnd))
        return false;
    std::vector<tElementCode> codes = {mProgram->ElementAt(from)};
    // Without placeholders, only codes that IsTextComment or IsLiteral accept get new keys, so the
    // copy does not share the original's text record.
    if (!GiveFreshKeys(codes, nullptr, false))
        return false;
    target = std::clamp(target, 0, mProgram->Count());
    std::vector<tElementCode> ins = WithLineEnd(lineEnd, codes);
    const int n = int(ins.size());
    BeginOperation();
    Step(target, 0, std::move(ins));
    mBlock = {};
    EndOperation();
    AutoIndentAfterDrop(target, target + n, lineEnd);
    return true;
}

bool tProgramEdit::MoveBlock(int target, bool lineEnd)
{
    if (mBlock.IsEmpty())
        return false;
    target = std::clamp(target, 0, mProgram->Count());
    const tBlock b = mBlock;
    // A target at either edge without a line end is the same place, so it succeeds without a
    // change.
    if (target > b.start && target < b.end)
        return false;
    if (!lineEnd && (target == b.start || target == b.end))
        return true;
    if (lineEnd && !mProgram->CanInsert(1))
        return false;
    // Moved codes keep their text keys: the originals leave the program, so no two elements share
    // a text.
    std::vector<tElementCode> codes = Slice(*mProgram, b.start, b.Length());
    BeginOperation();
    Step(b.start, b.Length(), {});
    // Example: block [5, 8) and target 12 give t = 9 once the three codes are gone; a target
    // before the block stays.
    const int t = target >= b.end ? target - b.Length() : target;
    std::vector<tElementCode> ins = WithLineEnd(lineEnd, codes);
    const int n = int(ins.size());
    Step(t, 0, std::move(ins));
    // The new block covers the moved codes and leaves out the new line end.
    mBlock = {t + lineEnd, t + n};
    EndOperation();
    AutoIndentAfterDrop(t, t + n, lineEnd);
    return true;
}

bool tProgramEdit::CopyBlock(int target, bool lineEnd)
{
    if (mBlock.IsEmpty() || !mProgram->CanInsert(mBlock.Length() + lineEnd))
        return false;
    std::vector<tElementCode> codes = Slice(*mProgram, mBlock.start, mBlock.Length());
    // Keys are given before BeginOperation, so a shortage refuses the copy with the block and the
    // undo records untouched.
    if (!GiveFreshKeys(codes, nullptr, false))
        return false;
    target = std::clamp(target, 0, mProgram->Count());
    std::vector<tElementCode> ins = WithLineEnd(lineEnd, codes);
    const int n = int(ins.size());
    BeginOperation();
    Step(target, 0, std::move(ins));
    mBlock = {target + lineEnd, target + n};
    EndOperation();
    AutoIndentAfterDrop(target, target + n, lineEnd);
    return true;
}

bool tProgramEdit::DeleteBlock()
{
    if (mBlock.IsEmpty())
        return false;
    const tBlock b = mBlock;
    BeginOperation();
    Step(b.start, b.Length(), {});
    // A view that started past the removed start moves to the start of the line now holding
    // b.start, so it never points into or beyond the removed range.
    if (mFirstShown > b.start)
        mFirstShown = LineStartOf(*mProgram, b.start);
    mBlock = {};
    EndOperation();
    return true;
}

bool tProgramEdit::DeleteElement(int index)
{
    if (index < 0 || index >= mProgram->Count())
        return false;
    BeginOperation();
    Step(index, 1, {});
    // Adjusted as in DeleteElements for one element; a block that was only this element becomes
    // empty and is cleared.
    if (!mBlock.IsEmpty()) {
        if (mBlock.start > index)
            mBlock.start -= 1;
        if (mBlock.end > index)
            mBlock.end -= 1;
        if (mBlock.IsEmpty())
            mBlock = {};
    }
    EndOperation();
    return true;
}

bool tProgramEdit::PasteCodes(int target, bool lineEnd, bool replaceBlock, std::vector<tElementCode> codes,
                              const std::vector<QByteArray>* texts)
{
    if (codes.empty())
        return false;
    // replaceBlock with an empty block falls back to inserting at target.
    const bool replacing = replaceBlock && !mBlock.IsEmpty();
    const int removed = replacing ? mBlock.Length() : 0;
    // A new line end adds one and a replaced block's length is subtracted, so pasting over a
    // larger block needs no free capacity.
    const int net = int(codes.size()) + lineEnd - removed;
    if (net > 0 && !mProgram->CanInsert(net))
        return false;
    if (!GiveFreshKeys(codes, texts, false))
        return false;
    BeginOperation();
    int t = std::clamp(target, 0, mProgram->Count());
    if (replacing) {
        // When replacing, target is ignored and the codes go where the block started.
        t = mBlock.start;
        Step(mBlock.start, removed, {});
    }
    std::vector<tElementCode> ins = WithLineEnd(lineEnd, codes);
    const int n = int(ins.size());
    Step(t, 0, std::move(ins));
    mBlock = {t + lineEnd, t + n};
    EndOperation();
    return true;
}

void tProgramEdit::AutoIndentAfterDrop(int first, int end, bool lineEnd)
{
    // Nothing happens with automatic indentation off or an empty range.
    if (!mAutoIndent || end <= first)
        return;
    const tProgram& p = *mProgram;
    int a = 0, b = 0;
    // a..b are the inserted whole lines: after a leading line end, the rest of the range; for a
    // lone line end, the line it splits off; for a range that starts a line and ends with a line
    // end, the range itself; anything else is left alone.
    if (lineEnd) {
        a = first + 1;
        b = end - 1;
    } else if (end - first == 1 && IsLineEnd(CodeAt(p, first))) {
        a = b = first + 1;
    } else if (IsLineStart(p, first) && IsLineEnd(CodeAt(p, end - 1))) {
        a = first;
        b = end - 1;
    } else {
        return;
    }
    // The lines need a line before them to take indentation from, and a helper definition line is
    // never shifted.
    if (a <= 0 || a >= p.Count() || b < a || CodeAt(p, a) == ElHelperDefinition)
        return;
    const int prevFirst = LineStartOf(p, a - 1);
    const int indent = AutoIndentCells(p, prevFirst, a);
    int amount = indent;
    // k skips back over the line-end elements closing the previous line, never into its
    // indentation, to reach its last other element. Example: a previous line of two empty cells
    // then a block begin gives amount 3.
    int k = a - 1;
    while (k >= prevFirst + indent && IsLineEnd(CodeAt(p, k)))
        --k;
    if (k >= prevFirst + indent) {
        if (CodeAt(p, k) == ElBlockBegin)
            ++amount;
        else if (CodeAt(p, k) == ElBlockEnd)
            --amount;
    }
    // Only a positive amount shifts; ShiftLines pushes onto the ordinary undo stack, apart from
    // the sealed block-operation record.
    if (amount > 0)
        ShiftLines(a, b, amount, true);
}

}  // namespace kortie::editor
