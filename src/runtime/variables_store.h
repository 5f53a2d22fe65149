// The store element 200091 while a program runs: it names store N (a variables file of the
// project, N taken modulo 100; 0 or no number is the program's current drawers and the
// running helper's baskets) and reads a saved value, or starts a statement that copies
// sets of variables between stores or gives every variable of a set one value. A file is
// read whole before any variable changes, and written through a safe save; while the run
// only measures, the same elements are stepped over and no file is opened.
//
// Forms (a set is "store M [variables]", "infinity" or a list of variables; the variables
// listed narrow store M down to them, a bare array or keyed list stands for all its
// elements or keys; a variable right after the store element belongs to store 0, so a
// store number held in a variable is written in parentheses):
//   value:            store [N] variable
//   set copy:         store N (= | inc | dec | + = | − =) set [(and | or) set]
//   mass assignment:  store N (variables | infinity) operator value
#pragma once

#include "runtime/run_context.h"

namespace kortie::runtime {

// The file of store `number` of the running program: the project's folder and name with
// ".V0n" or ".Vnn". kortie-cli run (also for a program in the text form) and the command
// line runs of kortie give the program file's folder and name; a run without one, say a
// program handed to the engine as text, uses "prog" in the current folder.
QString StoreFileName(const tRunContext& ctx, int number);

// The saved value of a store term whose store element is at `start` (a number; a string
// or two-part variable there is run error code 3).
tValue ReadStoredNumber(tRunContext& ctx, int start);
// Whether the cursor is at a store term of a string variable.
bool StartsStoredString(const tRunContext& ctx);
// The saved value of a store term of a string variable at the cursor.
QByteArray ReadStoredString(tRunContext& ctx);
// The saved pair or quadruple of a store term at the cursor (a single value as one part).
language::tNumberParts ReadStoredParts(tRunContext& ctx);

// A set copy or mass assignment at the cursor: read and, executing, carried out. False,
// with the cursor left where it was, when the store element there starts no such statement
// (it is then a value, say a repetition count).
bool StoreStatement(tRunContext& ctx);

}  // namespace kortie::runtime
