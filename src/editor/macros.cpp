/*
 * Holds the stored macros and plays one into the program through a tProgramEdit. Start copies the
 * macro, so a later Store cannot change a running play. Run then inserts each element right after
 * the last one put in. It stops either to return a Pick or EditText request or to Finish with the
 * inserted block. The window answers through Picked or TextDone, and these resume only while the
 * program's digest still equals the one taken when the question was asked.
 */
#include "editor/macros.h"

#include <algorithm>

namespace kortie::editor {

using namespace kortie::language;

namespace {

bool IsPickStep(tElementCode code)
{
    // Non-negative multiples of 1000 are asking steps; 0, 201000 and 202000 all qualify.
    return code >= 0 && code % 1000 == 0;
}

}  // namespace

std::vector<tElementCode> MacroPalette()
{
    return {ElOpenParenthesis, ElCloseParenthesis, ElBlockBegin, ElBlockEnd, ElComma,
            ElLiteralPlaceholder, ElTextCommentElement, MacroAskItem, MacroAskKey, MacroAskSymbol,
            ElLineEnd, ElLineSplit};
}

tElementCode MacroIconOf(tElementCode code)
{
    switch (code) {
    case MacroAskItem: return MacroItemIcon;
    case MacroAskKey: return MacroKeyIcon;
    case MacroAskSymbol: return MacroSymbolIcon;
    case ElLiteralPlaceholder: return MacroLiteralIcon;
    default: return code;
    }
}

const tMacro* tMacros::Find(tElementCode key) const
{
    key = CodeBits(key);
    for (const tMacro& m : mMacros)
        if (m.key == key)
            return &m;
    return nullptr;
}

void tMacros::Store(tElementCode key, std::vector<tElementCode> elements, int32_t options)
{
    key = CodeBits(key);
    // Longer lists keep only their first MacroCapacity elements.
    if (elements.size() > size_t(MacroCapacity))
        elements.resize(size_t(MacroCapacity));
    // Dropping the earlier macro of the same key keeps keys unique. The new one goes to the front.
    mMacros.erase(std::remove_if(mMacros.begin(), mMacros.end(), [key](const tMacro& m) { return m.key == key; }),
                  mMacros.end());
    mMacros.insert(mMacros.begin(), tMacro{key, options, std::move(elements)});
}

tMacroRequest tMacros::Start(tProgramEdit& edit, tElementCode key, int position)
{
    mPlaying = false;
    const tMacro* macro = Find(key);
    // The position must be an existing element: the dropped command the play inserts after.
    if (!macro || macro->elements.empty() || position < 0 || position >= edit.Program().Count())
        return {};
    mMacro = *macro;
    mPlaying = true;
    mNext = 0;
    mPosition = position;
    // If nothing goes in, mPosition stays below mStart and Finish reports no block.
    mStart = position + 1;
    return Run(edit);
}

bool tMacros::InsertOne(tProgramEdit& edit, tElementCode code)
{
    // The insertion extends the drop's recorded operation rather than starting a new one;
    // mPosition moves only when it succeeded.
    if (!edit.ExtendOperation(mPosition + 1, 0, {code}))
        return false;
    ++mPosition;
    return true;
}

tMacroRequest tMacros::Run(tProgramEdit& edit)
{
    while (mNext < int(mMacro.elements.size())) {
        // A full program ends the play before the step, whatever it is.
        if (!edit.Program().CanInsert(1))
            return Finish();
        const tElementCode code = mMacro.elements[size_t(mNext++)];
        if (IsPickStep(code))
            return Ask(edit, {tMacroRequest::Pick, code, mPosition + 1, {}});
        if (!InsertOne(edit, code))
            return Finish();
        if (code == ElLiteralPlaceholder || code == ElTextCommentElement)
            return Ask(edit, {tMacroRequest::EditText, 0, mPosition, {}});
    }
    return Finish();
}

tMacroRequest tMacros::Ask(tProgramEdit& edit, tMacroRequest request)
{
    // The digest is taken after this step's insertion, so StillOurs accepts the program exactly as
    // the question left it.
    mDigest = ElementsDigest(edit.Program().Elements());
    return request;
}

bool tMacros::StillOurs(const tProgramEdit& edit) const
{
    return mPlaying && mDigest == ElementsDigest(edit.Program().Elements());
}

tMacroRequest tMacros::Finish()
{
    mPlaying = false;
    tMacroRequest done;
    // For example, dropped at 5 with three elements put in: mStart 6, mPosition 8, block {6, 9}.
    if (mPosition >= mStart)
        done.block = {mStart, mPosition + 1};
    return done;
}

tMacroRequest tMacros::Skip(tProgramEdit& edit)
{
    // An always-complete macro carries on with the next step; otherwise a skipped step ends the
    // play.
    if (mMacro.AlwaysComplete())
        return Run(edit);
    return Finish();
}

tMacroRequest tMacros::Picked(tProgramEdit& edit, std::optional<tElementCode> code)
{
    if (!StillOurs(edit)) {
        mPlaying = false;
        return {};
    }
    // A cancelled pick and a non-positive code are both handled as a skipped step.
    if (!code || *code <= 0)
        return Skip(edit);
    if (!InsertOne(edit, *code))
        return Finish();
    return Run(edit);
}

tMacroRequest tMacros::TextDone(tProgramEdit& edit, bool accepted)
{
    if (!StillOurs(edit)) {
        mPlaying = false;
        return {};
    }
    if (accepted)
        return Run(edit);
    // Esc takes back this step's element.
    if (edit.ExtendOperation(mPosition, 1, {}))
        --mPosition;
    return Skip(edit);
}

}  // namespace kortie::editor
