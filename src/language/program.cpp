/*
 * Implements the editing and bookkeeping methods of tProgram over its element array and text
 * store. Insertion and wholesale replacement are refused when they would pass ProgramCapacity, and
 * deletion is clamped to the array. The line and emptiness tests read element codes through
 * CodeBits. Elements refer to text records by key through TextKeyOf, so NewTextKey and
 * CountUsedTexts read or change both the array and the store together.
 */
#include "language/program.h"

namespace kortie::language {

bool tProgram::InsertElements(int position, std::span<const tElementCode> codes)
{
    // A position equal to Count() appends at the end; CanInsert also refuses a negative size.
    if (position < 0 || position > Count() || !CanInsert(int(codes.size())))
        return false;
    mElements.insert(mElements.begin() + position, codes.begin(), codes.end());
    return true;
}

void tProgram::DeleteElements(int position, int n)
{
    if (position < 0 || position >= Count() || n <= 0)
        return;
    // A run that reaches past the end is cut at the end: with 10 elements, position 8 and n = 5,
    // only 2 elements go.
    n = std::min(n, Count() - position);
    mElements.erase(mElements.begin() + position, mElements.begin() + position + n);
}

bool tProgram::SetElements(std::vector<tElementCode> codes)
{
    if (codes.size() > size_t(ProgramCapacity))
        return false;
    mElements = std::move(codes);
    return true;
}

void tProgram::Clear()
{
    mElements.clear();
    mTexts.ClearTexts();
    mSymbols.Reset();
    mFileTable = {};
}

bool tProgram::IsEndOfLineAt(int index) const
{
    // Any index outside the array, and also the last element, counts as a line end, so callers
    // need no bounds test of their own.
    if (index < 0 || index >= Count() - 1)
        return true;
    return IsLineEnd(CodeBits(ElementAt(index))) || CodeBits(ElementAt(index + 1)) == ElHelperDefinition;
}

bool tProgram::IsEmptyElement(tElementCode code) const
{
    code = CodeBits(code);
    return code == ElLiteralPlaceholder || code == ElEmpty || (IsLiteral(code) && mTexts.TextOf(TextKeyOf(code)).isEmpty());
}

int tProgram::MainProgramLength(int start) const
{
    // A negative start counts from 0, and so does the length returned.
    int i = std::max(start, 0);
    while (i < Count() && CodeBits(ElementAt(i)) != ElHelperDefinition)
        ++i;
    return i - std::max(start, 0);
}

bool tProgram::NewTextKey(int index)
{
    if (index < 0 || index >= Count())
        return false;
    const tElementCode old = CodeBits(ElementAt(index));
    const bool comment = old == ElTextCommentElement || IsTextComment(old);
    const tElementCode first = comment ? FirstTextComment : FirstLiteral;
    // A file stores keys up to 32767 only, so literals never get a key beyond that.
    const tElementCode last = comment ? LastTextComment : LastSavableLiteral;
    // Only a payload element has a text to copy; any other element gets a record with an empty
    // text.
    const QByteArray text = IsPayload(old) ? mTexts.TextOf(TextKeyOf(old)) : QByteArray();
    // Takes the lowest free key in the range. The element becomes the plain new code, so any bits
    // the old code had beyond CodeBits are dropped.
    for (tElementCode code = first; code <= last; ++code) {
        if (!mTexts.HasText(TextKeyOf(code))) {
            mTexts.AddText(TextKeyOf(code), text);
            mElements[size_t(index)] = code;
            return true;
        }
    }
    return false;
}

int tProgram::CountUsedTexts()
{
    // Clears every mark first, so records that no element refers to any more end up unmarked.
    for (tTextRecord& r : mTexts.Records())
        r.used = false;
    int used = 0;
    for (tElementCode code : mElements) {
        code = CodeBits(code);
        // Keys without a record are skipped, and a record referred to by several elements is
        // counted once.
        if (!IsPayload(code) || !mTexts.HasText(TextKeyOf(code)))
            continue;
        tTextRecord& r = mTexts.FindText(TextKeyOf(code));
        if (!r.used) {
            r.used = true;
            ++used;
        }
    }
    return used;
}

}  // namespace kortie::language
