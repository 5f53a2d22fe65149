// Find and replace over the program: a find sequence and a replace sequence of up to 50
// elements, or a text looked for inside comments and named values. A sequence keeps the
// texts of its comments and literals itself, so building one never touches the program's
// text store. The state remembers the occurrence last found together with the program it
// was found in: any change made elsewhere makes it forgotten, so a replacement never lands
// on elements that are no longer the ones shown. Every replacement checks the capacity and
// the free text keys before anything moves, and is recorded on the undo stack, one record
// for "Zamień" and one for a whole "Wszystkie" run; a run never passes where it started,
// so a replacement that contains its own pattern cannot make it loop.
#pragma once

#include "editor/block_ops.h"
#include "language/program.h"

#include <QByteArray>
#include <QString>
#include <span>
#include <vector>

namespace kortie::editor {

inline constexpr int FindSequenceCapacity = 50;
inline constexpr int StripSequenceCapacity = 40;

// A comment or a named value: an element whose text lives in a text record.
bool IsTextBearing(language::tElementCode code);

// A row of elements with texts of its own, at most `capacity` long.
class tSequence {
public:
    explicit tSequence(int capacity = FindSequenceCapacity) : mCapacity(capacity) {}

    int Capacity() const { return mCapacity; }
    int Count() const { return mElements.Count(); }
    bool IsEmpty() const { return Count() == 0; }
    bool IsFull() const { return Count() >= mCapacity; }
    tElementCode CodeAt(int index) const { return mElements.ElementAt(index); }
    // The text of a comment or literal (with a literal's type mark); empty for others.
    QByteArray TextAt(int index) const;
    std::vector<tElementCode> Codes() const;
    // One text per element, empty for those that carry none.
    std::vector<QByteArray> Texts() const;
    // The elements with their texts, to be drawn and laid out like a program.
    const language::tProgram& Elements() const { return mElements; }

    // Puts codes in at `position` (clamped) as far as the capacity allows; returns how many
    // went in. A comment or literal gets `texts[i]` (or empty text); the literal and comment
    // placeholders become an empty literal and an empty comment.
    int Insert(int position, std::span<const tElementCode> codes, const std::vector<QByteArray>& texts = {});
    void Remove(int index);
    void SetText(int index, const QByteArray& text);
    void Clear();
    bool SameAs(const tSequence& other) const;

private:
    int mCapacity;
    language::tProgram mElements;
};

// Element i of `program` matches element j of `pattern`: equal codes, or two comments, or two
// named values, with equal texts.
bool ElementsMatch(const language::tProgram& program, int i, const tSequence& pattern, int j);
// Element i is a comment or named value whose text (a named value's without its type
// mark) holds `upperText` when both are upper-cased letter by letter (Polish letters too).
bool TextMatches(const language::tProgram& program, int i, const QString& upperText);

// The first occurrence of `pattern` at or after `from` (forward) or ending at or before
// `from` (backward): the index of its first element, or -1.
int SearchSequence(const language::tProgram& program, const tSequence& pattern, int from, bool forward);
// The first element from `from` in the direction that matches the text, or -1.
int SearchText(const language::tProgram& program, const QString& text, int from, bool forward);

enum class tStartChoice { Beginning = 0, LastOccurrence = 1, ThisPage = 2 };

// What a search ended with: an occurrence (now the block), nothing anywhere, or the end
// (beginning) of the program reached, where the user is asked whether to go on from the
// other end.
struct tFindOutcome {
    enum tKind { Nothing, Found, NotFound, EndReached } kind = Nothing;
    int start = -1;
    int length = 0;
};

struct tReplaceAllOutcome {
    int count = 0;
    bool refused = false;  // a replacement would not fit: the run stopped before it
};

// The find-and-replace state of the one program being edited.
class tFindReplace {
public:
    tSequence& Find() { return mFind; }
    tSequence& Replacement() { return mReplace; }
    const tSequence& Find() const { return mFind; }
    const tSequence& Replacement() const { return mReplace; }
    const tSequence& Previous() const { return mPrevious; }

    QString Text() const { return mText; }
    void SetText(const QString& text);
    bool Forward() const { return mForward; }
    void SetForward(bool forward);
    tStartChoice Start() const { return mStart; }
    void SetStart(tStartChoice start);
    int LastPosition() const { return mLast; }

    // An occurrence found by a sequence search, in the program as it still is: "Zamień"
    // would replace it.
    bool HasOccurrence(const language::tProgram& program) const;

    // FindNext: the index of the next occurrence's first element, or -1; nothing changes.
    int FindNext(const language::tProgram& program, int firstShown) const;
    // "Szukaj": the next occurrence becomes the block and the start choice the last
    // occurrence. Nothing happens when both the text and the find sequence are empty.
    tFindOutcome Search(tProgramEdit& edit);
    // The answer yes to "Kontynuować od początku?" (or "od końca?"): from the other end.
    tFindOutcome SearchFromEnd(tProgramEdit& edit);
    // "Zamień": the occurrence found is replaced (one undo record), then the next is looked
    // for. `refused` when the replacement would not fit; then nothing changed.
    tFindOutcome ReplaceAndSearch(tProgramEdit& edit, bool& refused);
    // "Wszystkie": every occurrence from where the search stands, round to where it started.
    tReplaceAllOutcome ReplaceAll(tProgramEdit& edit);

    void Swap();
    void ExchangePrevious();
    // Forgets the occurrence found (a change of direction or start does it too).
    void Forget() { mSelected = false; }

private:
    tSequence mFind, mReplace, mPrevious, mLastSearched;
    QString mText;
    bool mForward = true;
    tStartChoice mStart = tStartChoice::Beginning;
    int mLast = -1;          // the last occurrence's last (forward) or first (backward) element
    bool mHasLast = false;
    bool mSelected = false;  // a sequence occurrence is selected at mFoundStart
    int mFoundStart = -1;
    uint64_t mDigest = 0;    // the program's elements when it was selected

    int StartIndex(const language::tProgram& program, int firstShown) const;
    tFindOutcome Finish(tProgramEdit& edit, int found);
    // The selected occurrence replaced and recorded in the newest (replace) undo record.
    bool ReplaceAt(tProgramEdit& edit, int start);
};

// The search strip's row of up to 40 elements, searched down from after the block or up
// from before it (from the first element shown when there is no block).
class tStripSearch {
public:
    tSequence& Codes() { return mCodes; }
    const tSequence& Codes() const { return mCodes; }
    // A click on a code: the first click after a search starts a new row; false (a beep)
    // when the row is full.
    bool Add(tElementCode code, const QByteArray& text = {});
    void RemoveLast();
    tFindOutcome Search(tProgramEdit& edit, bool down);
    // The answer yes at the end of the program: from the other end.
    tFindOutcome SearchFromEnd(tProgramEdit& edit, bool down);

private:
    tSequence mCodes{StripSequenceCapacity};
    bool mNewRow = false;

    tFindOutcome SearchFrom(tProgramEdit& edit, bool down, int from, bool wrapped);
};

}  // namespace kortie::editor
