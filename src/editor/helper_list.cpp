/*
 * Builds the list of helpers from the definition markers and carries out whole-helper edits on a
 * tProgramEdit. HelperStatistics is the one scan everything else starts from. Each edit function
 * rescans the program and checks its helper numbers against that fresh list. It then selects the
 * helper's extent as the edit's block and hands it to a block operation. Moves, copies and new
 * helpers run with auto-indent switched off by a scoped guard; deletion runs without it.
 */
#include "editor/helper_list.h"

#include "base/error.h"
#include "editor/grid_layout.h"
#include "language/helper_labels.h"

#include <algorithm>

namespace kortie::editor {

using language::tProgram;

namespace {

// Block operations on whole helpers: a helper begins a line of its own and keeps the
// indentation it had, so no auto-indent follows them.
class tNoAutoIndent {
public:
    // The setting is saved on construction and restored in the destructor, so every return path of
    // the caller gets it back, including an early false.
    explicit tNoAutoIndent(tProgramEdit& edit) : mEdit(edit), mWas(edit.AutoIndent()) { edit.SetAutoIndent(false); }
    ~tNoAutoIndent() { mEdit.SetAutoIndent(mWas); }

private:
    tProgramEdit& mEdit;
    bool mWas;
};

// Maps a helper number to the element index a block goes in front of: that helper's marker, or the
// program's end for helpers.size() or any other number out of range.
int TargetOf(const std::vector<tHelperInfo>& helpers, int before, const tProgram& program)
{
    return before >= 0 && before < int(helpers.size()) ? helpers[size_t(before)].start : program.Count();
}

}  // namespace

std::vector<tHelperInfo> HelperStatistics(const tProgram& program)
{
    const std::vector<int> markers = language::HelperDefinitions(program);
    std::vector<tHelperInfo> helpers;
    helpers.reserve(markers.size());
    // Each helper reaches to the next marker and the last one to program.Count(). For example,
    // markers 3 and 10 in a 20-element program give [3,10) and [10,20). Line and calls start at 0.
    for (size_t h = 0; h < markers.size(); ++h)
        helpers.push_back({markers[h], h + 1 < markers.size() ? markers[h + 1] : program.Count(), 0, 0});
    if (helpers.empty())
        return helpers;

    const std::vector<tLine> lines = ProgramLines(program);
    size_t line = 0;
    for (tHelperInfo& h : helpers) {
        // Helpers and lines are both in ascending order, so `line` only moves forward and is never
        // reset. The size check leaves a marker past the last line's end on the last line.
        while (line + 1 < lines.size() && lines[line].end <= h.start)
            ++line;
        h.firstLine = int(line);
    }
    for (int i = 0; i < program.Count(); ++i) {
        if (language::CodeBits(program.ElementAt(i)) != language::ElHelperCall)
            continue;
        int marker = -1;
        try {
            // The label is read from the element after the call. A marker index that starts no
            // listed helper adds no call anywhere.
            marker = language::FindHelper(program, language::ReadHelperLabel(program, i + 1));
        } catch (const tError&) {
            continue;  // a call whose name cannot be read reaches no helper
        }
        auto it = std::find_if(helpers.begin(), helpers.end(), [&](const tHelperInfo& h) { return h.start == marker; });
        if (it != helpers.end())
            ++it->calls;
    }
    return helpers;
}

std::vector<tElementCode> HelperHeader(const tProgram& program, const tHelperInfo& helper)
{
    // The header always holds at least the marker. Copied elements keep their full codes; only the
    // stop test looks at CodeBits.
    std::vector<tElementCode> header{program.ElementAt(helper.start)};
    for (int i = helper.start + 1; i < helper.end; ++i) {
        const tElementCode c = language::CodeBits(program.ElementAt(i));
        if (language::IsLineEnd(c) || c == language::ElHelperDefinition)
            break;
        header.push_back(program.ElementAt(i));
    }
    return header;
}

std::vector<tElementCode> HelperCall(const tProgram& program, const tHelperInfo& helper)
{
    std::vector<tElementCode> call = HelperHeader(program, helper);
    // HelperHeader never returns an empty vector, so element 0 exists and only the marker is
    // swapped for the call code.
    call[0] = language::ElHelperCall;
    return call;
}

int HelperAt(const std::vector<tHelperInfo>& helpers, int index)
{
    // Helpers are ordered and do not overlap, so the first match is the only one; an index before
    // the first marker finds none.
    for (size_t h = 0; h < helpers.size(); ++h) {
        if (index >= helpers[h].start && index < helpers[h].end)
            return int(h);
    }
    return -1;
}

bool MoveHelper(tProgramEdit& edit, int from, int before)
{
    const std::vector<tHelperInfo> helpers = HelperStatistics(edit.Program());
    if (from < 0 || from >= int(helpers.size()) || before < 0 || before > int(helpers.size()))
        return false;
    // With from = 2, going in front of helper 2 or helper 3 would leave helper 2 where it already
    // is.
    if (before == from || before == from + 1)
        return false;
    const tNoAutoIndent quiet(edit);
    edit.SetBlock(helpers[size_t(from)].start, helpers[size_t(from)].end);
    return edit.MoveBlock(TargetOf(helpers, before, edit.Program()), false);
}

bool CopyHelper(tProgramEdit& edit, int from, int before)
{
    const std::vector<tHelperInfo> helpers = HelperStatistics(edit.Program());
    if (from < 0 || from >= int(helpers.size()) || before < 0 || before > int(helpers.size()))
        return false;
    const tNoAutoIndent quiet(edit);
    edit.SetBlock(helpers[size_t(from)].start, helpers[size_t(from)].end);
    // There is no self-check here, so copying in front of itself or the next helper puts the copy
    // right beside the original.
    return edit.CopyBlock(TargetOf(helpers, before, edit.Program()), false);
}

bool DeleteHelper(tProgramEdit& edit, int helper)
{
    const std::vector<tHelperInfo> helpers = HelperStatistics(edit.Program());
    if (helper < 0 || helper >= int(helpers.size()))
        return false;
    // Deletion runs without the auto-indent guard.
    edit.SetBlock(helpers[size_t(helper)].start, helpers[size_t(helper)].end);
    return edit.DeleteBlock();
}

int NewHelper(tProgramEdit& edit, int position)
{
    const tNoAutoIndent quiet(edit);
    const tProgram& program = edit.Program();
    // -1 and any other out-of-range position put the marker at the program's end.
    const int at = position < 0 || position > program.Count() ? program.Count() : position;
    const int first = edit.DropNew(at, false, {language::ElHelperDefinition});
    // Every negative result of DropNew is reported as -1.
    return first < 0 ? -1 : first;
}

}  // namespace kortie::editor
