/*
 * Searches a program for a row of elements, or for a text inside comments and named values, and
 * replaces rows. A tSequence is a small tProgram of its own whose comments and literals get fresh
 * text keys when inserted; ElementsMatch and SameAs compare such elements by kind and text, never
 * by key. tFindReplace turns a start choice and a direction into a start index, searches with
 * SearchSequence or SearchText, and selects what it finds through tProgramEdit. It also stores a
 * digest of the elements, and replaces only while that digest still matches. tStripSearch searches
 * its own row relative to the current block.
 */
#include "editor/find_replace.h"

#include "base/cp1250.h"

#include <algorithm>

namespace kortie::editor {

using namespace kortie::language;

namespace {

bool IsComment(tElementCode code)
{
    return IsTextComment(CodeBits(code));
}

// What a text search reads of an element: a comment's text, a named value's without its
// type mark, upper-cased through Unicode so that "ż" finds "Ż".
QString SearchableText(const QByteArray& stored, bool literal)
{
    // A literal's first byte is its type mark and is skipped, so a literal stored as that mark
    // followed by "ab" is searched as "AB".
    const QByteArray text = literal && !stored.isEmpty() ? stored.mid(1) : stored;
    return FromCp1250(text).toUpper();
}

}  // namespace

bool IsTextBearing(tElementCode code)
{
    return IsPayload(CodeBits(code));
}

// ---- sequences ----

QByteArray tSequence::TextAt(int index) const
{
    const tElementCode c = CodeBits(CodeAt(index));
    // Only comments and literals have a text record; any other element yields an empty text.
    return IsPayload(c) ? mElements.Texts().TextOf(TextKeyOf(c)) : QByteArray();
}

std::vector<tElementCode> tSequence::Codes() const
{
    const std::span<const tElementCode> all = mElements.Elements();
    return {all.begin(), all.end()};
}

std::vector<QByteArray> tSequence::Texts() const
{
    std::vector<QByteArray> out;
    out.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i)
        out.push_back(TextAt(i));
    return out;
}

int tSequence::Insert(int position, std::span<const tElementCode> codes, const std::vector<QByteArray>& texts)
{
    // Only the free room is used: with capacity 50, 48 elements held and 5 codes given, 2 go in
    // and the rest are dropped. A full sequence or an empty span returns 0 with nothing changed.
    const int n = std::min(int(codes.size()), mCapacity - Count());
    if (n <= 0)
        return 0;
    position = std::clamp(position, 0, Count());
    tTextStore& store = mElements.Texts();
    std::vector<tElementCode> in;
    in.reserve(size_t(n));
    // Each counter only moves forward and skips keys already in the store, so texts added within
    // one call never share a key. Literal keys start at the key of FirstLiteral.
    int nextComment = 0, nextLiteral = TextKeyOf(FirstLiteral);
    for (int i = 0; i < n; ++i) {
        tElementCode c = CodeBits(codes[size_t(i)]);
        const bool comment = IsTextComment(c) || c == ElTextCommentElement;
        const bool literal = IsLiteral(c) || c == ElLiteralPlaceholder;
        if (comment || literal) {
            int& key = comment ? nextComment : nextLiteral;
            while (store.HasText(key))
                ++key;
            store.AddText(key, size_t(i) < texts.size() ? texts[size_t(i)] : QByteArray());
            // The code is rebuilt from the new key, so the element refers to the text just stored
            // rather than to whatever key the caller's code carried.
            c = FirstTextComment + key;
        }
        in.push_back(c);
    }
    // Texts are stored before the elements go in, so every inserted payload already has its
    // record.
    mElements.InsertElements(position, in);
    return n;
}

void tSequence::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    const tElementCode c = CodeBits(CodeAt(index));
    // The text record is deleted together with its element, so the key becomes free for later
    // inserts.
    if (IsPayload(c))
        mElements.Texts().DeleteText(TextKeyOf(c));
    mElements.DeleteElements(index, 1);
}

void tSequence::SetText(int index, const QByteArray& text)
{
    const tElementCode c = CodeBits(CodeAt(index));
    // Elements without a text record are left unchanged.
    if (IsPayload(c))
        mElements.Texts().AddText(TextKeyOf(c), text);
}

void tSequence::Clear()
{
    mElements.Clear();
}

bool tSequence::SameAs(const tSequence& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        const tElementCode a = CodeBits(CodeAt(i)), b = CodeBits(other.CodeAt(i));
        if (IsPayload(a) || IsPayload(b)) {
            // Two payloads are equal only when both are comments or both are named values, and
            // their texts match; their keys may differ.
            if (IsTextComment(a) != IsTextComment(b) || IsPayload(a) != IsPayload(b) || TextAt(i) != other.TextAt(i))
                return false;
        } else if (a != b) {
            return false;
        }
    }
    return true;
}

// ---- matching ----

bool ElementsMatch(const tProgram& program, int i, const tSequence& pattern, int j)
{
    const tElementCode a = CodeBits(program.ElementAt(i));
    const tElementCode b = CodeBits(pattern.CodeAt(j));
    if (IsPayload(a) != IsPayload(b))
        return false;
    if (!IsPayload(a))
        return a == b;
    // Keys are not compared, only kind and text, because the program and the pattern keep separate
    // text stores.
    return IsComment(a) == IsComment(b) && program.Texts().TextOf(TextKeyOf(a)) == pattern.TextAt(j);
}

bool TextMatches(const tProgram& program, int i, const QString& upperText)
{
    const tElementCode c = CodeBits(program.ElementAt(i));
    if (!IsPayload(c) || i < 0 || i >= program.Count())
        return false;
    // Plain substring test on upper-cased text, so "ab" finds a comment reading "xAbY".
    return SearchableText(program.Texts().TextOf(TextKeyOf(c)), IsLiteral(c)).contains(upperText);
}

int SearchSequence(const tProgram& program, const tSequence& pattern, int from, bool forward)
{
    const int n = pattern.Count();
    const int count = program.Count();
    // An empty pattern, or one longer than the program, can never match.
    if (n == 0 || n > count)
        return -1;
    const auto matchesAt = [&](int a) {
        for (int k = 0; k < n; ++k)
            if (!ElementsMatch(program, a + k, pattern, k))
                return false;
        return true;
    };
    if (forward) {
        // Starts are tried while the whole pattern still fits: with 10 elements, n = 3 and from =
        // 8, no start is tried and the result is -1.
        for (int a = std::max(from, 0); a + n <= count; ++a)
            if (matchesAt(a))
                return a;
    } else {
        // `last` is the occurrence's final element: with from = 5 and n = 3, the first candidate
        // covers elements 3 to 5.
        for (int last = std::min(from, count - 1); last - n + 1 >= 0; --last)
            if (matchesAt(last - n + 1))
                return last - n + 1;
    }
    return -1;
}

int SearchText(const tProgram& program, const QString& text, int from, bool forward)
{
    // The search text is upper-cased once; each element's text is upper-cased in SearchableText.
    const QString upper = text.toUpper();
    if (forward) {
        for (int i = std::max(from, 0); i < program.Count(); ++i)
            if (TextMatches(program, i, upper))
                return i;
    } else {
        // On an empty program the start is -1 and the loop does not run.
        for (int i = std::min(from, program.Count() - 1); i >= 0; --i)
            if (TextMatches(program, i, upper))
                return i;
    }
    return -1;
}

// ---- the find-and-replace state ----

void tFindReplace::SetText(const QString& text)
{
    mText = text;
}

void tFindReplace::SetForward(bool forward)
{
    // A change of direction forgets the selection, so "Zamień" cannot replace an occurrence found
    // in the other direction.
    if (forward != mForward)
        mSelected = false;
    mForward = forward;
}

void tFindReplace::SetStart(tStartChoice start)
{
    if (start != mStart)
        mSelected = false;
    mStart = start;
}

bool tFindReplace::HasOccurrence(const tProgram& program) const
{
    // The occurrence still counts only if the elements hash to the same digest as when it was
    // found; any edit in between drops it.
    return mSelected && mDigest == ElementsDigest(program.Elements());
}

int tFindReplace::StartIndex(const tProgram& program, int firstShown) const
{
    const int dir = mForward ? 1 : -1;
    switch (mStart) {
    case tStartChoice::LastOccurrence:
        // One step past the occurrence in the search direction. Found at 4 with length 3 going
        // forward, mLast is 6 and the next search starts at 7.
        if (mHasLast)
            return mLast + dir;
        break;
    // The first shown element, clamped to a valid index; an empty program gives 0.
    case tStartChoice::ThisPage: return std::clamp(firstShown, 0, std::max(program.Count() - 1, 0));
    case tStartChoice::Beginning: break;
    }
    // Beginning, or no occurrence yet: the first element going forward, the last one going
    // backward.
    return mForward ? 0 : program.Count() - 1;
}

int tFindReplace::FindNext(const tProgram& program, int firstShown) const
{
    const int from = StartIndex(program, firstShown);
    // A non-empty text takes precedence over the find sequence.
    if (!mText.isEmpty())
        return SearchText(program, mText, from, mForward);
    return SearchSequence(program, mFind, from, mForward);
}

tFindOutcome tFindReplace::Finish(tProgramEdit& edit, int found)
{
    const tProgram& program = edit.Program();
    if (found < 0) {
        mSelected = false;
        // A miss from the beginning means nothing anywhere. Any other miss reports the end
        // reached, so the caller can offer SearchFromEnd.
        return {mStart == tStartChoice::Beginning ? tFindOutcome::NotFound : tFindOutcome::EndReached};
    }
    const bool text = !mText.isEmpty();
    // A text hit is always a single element.
    const int length = text ? 1 : mFind.Count();
    mLast = mForward ? found + length - 1 : found;
    mHasLast = true;
    edit.SetBlock(found, found + length);
    mStart = tStartChoice::LastOccurrence;
    // Only a sequence hit can be replaced, so a text hit leaves nothing selected.
    mSelected = !text;
    mFoundStart = found;
    mDigest = ElementsDigest(program.Elements());
    return {tFindOutcome::Found, found, length};
}

tFindOutcome tFindReplace::Search(tProgramEdit& edit)
{
    if (mText.isEmpty() && mFind.IsEmpty())
        return {};
    // When the find sequence changes, the one searched before it becomes the previous sequence for
    // ExchangePrevious.
    if (mText.isEmpty() && !mFind.SameAs(mLastSearched)) {
        if (!mLastSearched.IsEmpty())
            mPrevious = mLastSearched;
        mLastSearched = mFind;
    }
    return Finish(edit, FindNext(edit.Program(), edit.FirstShown()));
}

tFindOutcome tFindReplace::SearchFromEnd(tProgramEdit& edit)
{
    // Forcing Beginning makes StartIndex start at the other end and makes a miss report NotFound
    // instead of asking again.
    mStart = tStartChoice::Beginning;
    mSelected = false;
    return Search(edit);
}

bool tFindReplace::ReplaceAt(tProgramEdit& edit, int start)
{
    tProgram& program = edit.Program();
    const int n = mFind.Count();
    const std::span<const tElementCode> all = program.Elements();
    // The replaced elements are copied before the edit so the undo record can restore them; start
    // + n lies inside the program because `start` comes from a match of n elements.
    std::vector<tElementCode> removed(all.begin() + start, all.begin() + start + n);
    if (!edit.ReplaceElements(start, n, mReplace.Codes(), mReplace.Texts()))
        return false;
    edit.Undo().AddReplacement(program, start, std::move(removed), mReplace.Count());
    return true;
}

tFindOutcome tFindReplace::ReplaceAndSearch(tProgramEdit& edit, bool& refused)
{
    refused = false;
    if (HasOccurrence(edit.Program()) && mText.isEmpty() && !mFind.IsEmpty()) {
        const bool wasModified = edit.Modified();
        // The record is pushed before the edit. If the replacement is refused, UndoLast undoes
        // this record, so a refused replacement leaves no undo record behind.
        edit.Undo().PushReplace(edit.Program(), wasModified);
        if (!ReplaceAt(edit, mFoundStart)) {
            edit.Undo().UndoLast(edit);
            refused = true;
            return {};
        }
        // mLast moves to the end of the inserted elements, so the next search starts after them
        // and never finds the pattern inside the replacement. Found at 4 with 2 replacement
        // elements going forward, mLast is 5.
        mLast = mForward ? mFoundStart + mReplace.Count() - 1 : mFoundStart;
        mSelected = false;
    }
    return Search(edit);
}

tReplaceAllOutcome tFindReplace::ReplaceAll(tProgramEdit& edit)
{
    tReplaceAllOutcome out;
    if (!mText.isEmpty() || mFind.IsEmpty())
        return out;
    tProgram& program = edit.Program();
    const int n = mFind.Count();
    const int m = mReplace.Count();
    const int grow = m - n;
    const tStartChoice savedStart = mStart;
    const int savedLast = mLast;
    // The run begins at the occurrence shown, or where a search would begin.
    const int origin = HasOccurrence(program) ? (mForward ? mFoundStart : mFoundStart + n - 1)
                                              : StartIndex(program, edit.FirstShown());
    // The whole run shares this one undo record.
    edit.Undo().PushReplace(program, edit.Modified());

    // First from the origin to the end in the search direction, then from the other end
    // back to the origin: `bound` keeps where the origin's element went.
    int pos = origin;
    int bound = origin;
    bool wrapped = false;
    for (;;) {
        const int a = SearchSequence(program, mFind, pos, mForward);
        // After the wrap, a forward hit must end at or before the origin's element and a backward
        // hit must start after it, so the run never goes past where it began.
        const bool inRange = a >= 0 && (!wrapped || (mForward ? a + n <= bound : a > bound));
        if (!inRange) {
            // Without a wrap there is nothing left to cover when the origin already sits at the
            // far end, or the wrap is already done.
            if (wrapped || (mForward ? bound <= 0 : bound >= program.Count() - 1))
                break;
            wrapped = true;
            pos = mForward ? 0 : program.Count() - 1;
            continue;
        }
        if (!ReplaceAt(edit, a)) {
            out.refused = true;
            break;
        }
        ++out.count;
        if (mForward) {
            // Forward: continue after the inserted elements. After the wrap, each replacement lies
            // before the origin and shifts it by grow; with n = 2 and m = 3, each such replacement
            // moves the bound one element later.
            pos = a + m;
            if (wrapped)
                bound += grow;
        } else {
            // Backward: before the wrap, replacements lie below the origin and shift it. After the
            // wrap they lie above it and leave it in place.
            pos = a - 1;
            if (!wrapped)
                bound += grow;
        }
    }
    // With nothing replaced, the pushed record is undone so that no empty undo step remains.
    if (out.count == 0)
        edit.Undo().UndoLast(edit);
    // The run leaves the start choice and the last position as they were before it.
    mStart = savedStart;
    mLast = savedLast;
    mSelected = false;
    edit.ClearBlock();
    return out;
}

void tFindReplace::Swap()
{
    // Both swaps forget the selection, because it was found with the old find sequence.
    std::swap(mFind, mReplace);
    mSelected = false;
}

void tFindReplace::ExchangePrevious()
{
    std::swap(mFind, mPrevious);
    mSelected = false;
}

// ---- the search strip ----

bool tStripSearch::Add(tElementCode code, const QByteArray& text)
{
    // The first click after a search starts a fresh row.
    if (mNewRow) {
        mCodes.Clear();
        mNewRow = false;
    }
    if (mCodes.IsFull())
        return false;
    const tElementCode one[] = {code};
    // Insert returns 1 when the code fit; the text goes to a comment or literal.
    return mCodes.Insert(mCodes.Count(), one, {text}) == 1;
}

void tStripSearch::RemoveLast()
{
    mNewRow = false;
    // On an empty row the index is -1, which Remove ignores.
    mCodes.Remove(mCodes.Count() - 1);
}

tFindOutcome tStripSearch::SearchFrom(tProgramEdit& edit, bool down, int from, bool wrapped)
{
    if (mCodes.IsEmpty())
        return {};
    // Set even when nothing is found, so the next click starts a new row.
    mNewRow = true;
    const int a = SearchSequence(edit.Program(), mCodes, from, down);
    if (a < 0)
        return {wrapped ? tFindOutcome::NotFound : tFindOutcome::EndReached};
    edit.SetBlock(a, a + mCodes.Count());
    return {tFindOutcome::Found, a, mCodes.Count()};
}

tFindOutcome tStripSearch::Search(tProgramEdit& edit, bool down)
{
    const tBlock b = edit.Block();
    int from = edit.FirstShown();
    if (!b.IsEmpty())
        from = down ? b.end : b.start - 1;
    else if (!down)
        from = edit.FirstShown() + mCodes.Count() - 1;
    return SearchFrom(edit, down, from, false);
}

tFindOutcome tStripSearch::SearchFromEnd(tProgramEdit& edit, bool down)
{
    return SearchFrom(edit, down, down ? 0 : edit.Program().Count() - 1, true);
}

}  // namespace kortie::editor
