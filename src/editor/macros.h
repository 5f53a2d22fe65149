// Macros: a short list of elements attached to a command, put into the program right after
// that command whenever a new or copied one is dropped. A few codes are steps that ask the
// user: an item, a key or a constant or variable from the picker, or a literal or comment
// typed in the grid. The player is a state machine: it runs until a step has to ask, hands
// the question back to the window, and is resumed with the answer, so no event loop of its
// own ever runs. Its insertions extend the drop's block-operation record, so one undo takes
// the drop and the whole play back. It checks the capacity before every step and ends when
// the program is full, and ends when the program changed in between by anything but its own
// question (the user edited something else). Macros live in memory only.
#pragma once

#include "editor/block_ops.h"

#include <optional>
#include <vector>

namespace kortie::editor {

inline constexpr int MacroCapacity = 256;
// The definition dialog's line holds the command and at most eleven more.
inline constexpr int MacroLineLength = 12;

// Codes that ask when played.
inline constexpr tElementCode MacroAskItem = 0;
inline constexpr tElementCode MacroAskKey = 201000;
inline constexpr tElementCode MacroAskSymbol = 202000;
// The icons the definition dialog shows for the asking steps.
inline constexpr tElementCode MacroItemIcon = 200209;
inline constexpr tElementCode MacroLiteralIcon = 200218;
inline constexpr tElementCode MacroKeyIcon = 200219;
inline constexpr tElementCode MacroSymbolIcon = 200220;

struct tMacro {
    tElementCode key = 0;
    int32_t options = 0;  // bit 0: always complete
    std::vector<tElementCode> elements;
    bool AlwaysComplete() const { return options & 1; }
};

// What the player needs from the window next.
struct tMacroRequest {
    enum tKind {
        Finished,  // the play is over; `block` holds what it put in (may be empty)
        Pick,      // open the picker on `pick` (0 items, 201000 keys, 202000 constants and variables)
        EditText,  // open the grid's text editor on the element at `index`
    } kind = Finished;
    tElementCode pick = 0;
    int index = -1;
    tBlock block;
};

// The twelve icons of the definition dialog's palette, in order; the asking steps appear
// as their own codes (0, 201000, 202000, the literal placeholder).
std::vector<tElementCode> MacroPalette();
// The icon that stands for a macro code in the dialog.
tElementCode MacroIconOf(tElementCode code);

class tMacros {
public:
    const tMacro* Find(tElementCode key) const;
    // Replaces the macro of that command, or adds one.
    void Store(tElementCode key, std::vector<tElementCode> elements, int32_t options);
    void Clear() { mMacros.clear(); }
    int Count() const { return int(mMacros.size()); }

    bool Playing() const { return mPlaying; }
    // After a new or copied `key` went in at `position`: plays its macro, if any.
    tMacroRequest Start(tProgramEdit& edit, tElementCode key, int position);
    // The picker's answer (nothing when it was cancelled).
    tMacroRequest Picked(tProgramEdit& edit, std::optional<tElementCode> code);
    // The text editor closed; the element it edited holds its text already when accepted.
    tMacroRequest TextDone(tProgramEdit& edit, bool accepted);
    // Ends the play where it is (the program keeps what was put in).
    void Stop() { mPlaying = false; }

private:
    std::vector<tMacro> mMacros;
    // The play.
    bool mPlaying = false;
    tMacro mMacro;
    int mNext = 0;        // elements of the macro taken
    int mPosition = 0;    // the last element put in (the dropped one before the first)
    int mStart = 0;       // the first element the play put in
    uint64_t mDigest = 0; // the program when it asked

    tMacroRequest Run(tProgramEdit& edit);
    tMacroRequest Finish();
    // A skipped or cancelled step: on with the next, or the end unless always complete.
    tMacroRequest Skip(tProgramEdit& edit);
    bool InsertOne(tProgramEdit& edit, tElementCode code);
    tMacroRequest Ask(tProgramEdit& edit, tMacroRequest request);
    bool StillOurs(const tProgramEdit& edit) const;
};

}  // namespace kortie::editor
