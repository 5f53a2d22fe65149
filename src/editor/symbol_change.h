// Changing a constant, drawer, basket or key name: the new name and initial value go into
// the target slot of banks 201..210, and occurrences of the old symbol are rewritten in one
// place, one helper or the whole program, each one asked about when the user wants it.
// Everything changed is kept in the symbol-definition undo record, so one undo brings the
// old definitions and every rewritten occurrence back. An old slot is freed only when the
// change covered the whole program and no occurrence of it remains.
#pragma once

#include "editor/block_ops.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace kortie::editor {

enum class tChangeRange : uint8_t { OnlyThis, Helper, WholeProgram };
enum class tOccurrenceAnswer : uint8_t { Yes, No, All, Cancel };

// Asked before each occurrence at `index` is rewritten (when confirmation was asked for).
using tAskOccurrence = std::function<tOccurrenceAnswer(int index)>;

struct tSymbolChange {
    tElementCode oldCode = 0;
    tElementCode newCode = 0;
    int index = -1;  // the occurrence the dialog opened on (-1 for a picker slot)
    tChangeRange range = tChangeRange::OnlyThis;
    bool confirmEach = false;
    bool recordUndo = true;
    QByteArray name;  // Windows-1250
    QByteArray value;
};

struct tSymbolChangeResult {
    int replaced = 0;
    bool cancelled = false;
    bool oldFreed = false;
};

// The text number of what is wrong with `name` and `value` for the slot `code`, or 0:
// a "=" in the name, name and value longer than 255 bytes together, a read-only system
// constant, a value that does not fit the bank's type.
int CheckSymbolDefinition(tElementCode code, const QByteArray& name, const QByteArray& value);
// Whether `value` is a valid initial value for a symbol of `bank` (empty is always valid).
bool ValueFitsBank(int bank, const QByteArray& value);

// The first slot of `bank` with an empty text, or 0 when the bank is full.
tElementCode FreeSymbolSlot(const language::tSymbolTable& symbols, int bank);
// The slot of `bank` whose name is `name`, or 0.
tElementCode SymbolNamed(const language::tSymbolTable& symbols, int bank, const QByteArray& name);

// The elements [first, end) of the helper (or of the main part before the first helper)
// that holds `index`.
tBlock HelperExtentAt(const language::tProgram& program, int index);
// Occurrences of `code` (its low 24 bits) in [range.start, range.end), and the number of
// helpers holding at least one.
int CountOccurrences(const language::tProgram& program, tElementCode code, tBlock range);
int HelpersUsing(const language::tProgram& program, tElementCode code);

// Performs the change; `ask` is consulted only when `change.confirmEach` is set. Occurrences
// replaced before a Cancel stay replaced and are in the undo record.
tSymbolChangeResult ApplySymbolChange(tProgramEdit& edit, const tSymbolChange& change,
                                      const tAskOccurrence& ask = {});

// Writes `text` into `code` and keeps the composite slots of its group in step: a pair
// (144..147) or the four-part 149 of a variable bank stands for single slots 136..143, and
// its value, numbers separated by commas, is the values of those slots.
void WriteSymbolSlot(language::tSymbolTable& symbols, tElementCode code, const QByteArray& text,
                     std::vector<std::pair<tElementCode, language::tSymbolEntry>>* before);

}  // namespace kortie::editor
