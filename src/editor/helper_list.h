// The helpers of a program as the helpers window shows them: one entry per definition
// marker outside comments, in program order, reaching to the next marker or the program's
// end. Moves, copies and deletions of whole helpers are block operations, so one undo
// takes each of them back whole; new helpers and calls go in through the insert buffer's
// rule and are undoable too.
#pragma once

#include "editor/block_ops.h"

#include <vector>

namespace kortie::editor {

struct tHelperInfo {
    int start = 0;      // the definition marker
    int end = 0;        // one past the helper's last element
    int firstLine = 0;  // display line of the marker, from 0
    int calls = 0;      // calls anywhere in the program that reach this helper
    int Length() const { return end - start; }
};

// One scan of the program: every helper with its extent, line and number of calls.
std::vector<tHelperInfo> HelperStatistics(const language::tProgram& program);
// The elements of a helper's header row: from its marker up to the next line end, line
// split or definition marker.
std::vector<tElementCode> HelperHeader(const language::tProgram& program, const tHelperInfo& helper);
// A call of that helper (200500's meaning): the call element and a copy of the header's
// elements after the marker.
std::vector<tElementCode> HelperCall(const language::tProgram& program, const tHelperInfo& helper);
// The helper that holds `index`, or -1 before the first one.
int HelperAt(const std::vector<tHelperInfo>& helpers, int index);

// Moves helper `from` in front of helper `before` (helpers.size() for the end). Dropping a
// helper on itself or on the one right after it does nothing. False when nothing moved.
bool MoveHelper(tProgramEdit& edit, int from, int before);
// Puts a copy of helper `from` in front of helper `before`. False when refused (capacity).
bool CopyHelper(tProgramEdit& edit, int from, int before);
// Removes a whole helper.
bool DeleteHelper(tProgramEdit& edit, int helper);
// A new definition marker at `position` (-1: the end of the program). The index it went
// to, or -1 when the program is full.
int NewHelper(tProgramEdit& edit, int position);

}  // namespace kortie::editor
