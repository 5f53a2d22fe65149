/*
 * Edits symbol definitions in banks 201..210 and rewrites the program elements that name them.
 * ApplySymbolChange writes the new slot through WriteSymbolSlot, rewrites occurrences in the
 * chosen range, and may free the old slot. Every write goes through Write, which collects the
 * entry a slot held before the change into the caller's undo list. The checks and search helpers
 * (CheckSymbolDefinition, FreeSymbolSlot, SymbolNamed, CountOccurrences, HelpersUsing) serve the
 * dialog before and around a change.
 */
#include "editor/symbol_change.h"

#include "base/text.h"
#include "language/helper_labels.h"

#include <cmath>

namespace kortie::editor {

using language::tProgram;
using language::tSymbolEntry;
using language::tSymbolTable;

namespace {

// Slot numbers count from 1 while item indices count from 0: index 0 is number 1.
int NumberOf(tElementCode code)
{
    return world::IndexOf(code) + 1;
}

tElementCode SlotCode(tElementCode code, int number)
{
    return world::ItemCode(world::BankOf(code), number - 1);
}

// The name is everything before the first '=', or the whole text when there is none; for "a=b=c"
// it is "a" and the value is "b=c".
QByteArray NameOf(const QByteArray& text)
{
    const qsizetype eq = text.indexOf('=');
    return eq < 0 ? text : text.left(eq);
}

QByteArray ValueOf(const QByteArray& text)
{
    const qsizetype eq = text.indexOf('=');
    return eq < 0 ? QByteArray() : text.mid(eq + 1);
}

// An empty value gives the bare name, with no trailing '='.
QByteArray Joined(const QByteArray& name, const QByteArray& value)
{
    return value.isEmpty() ? name : name + '=' + value;
}

// The single slots a composite slot of a variable bank stands for.
std::vector<int> PartsOf(int number)
{
    switch (number) {
    case 144: return {136, 137};
    case 145: return {138, 139};
    case 146: return {140, 141};
    case 147: return {142, 143};
    case 149: return {140, 141, 142, 143};
    default: return {};
    }
}

void Write(tSymbolTable& symbols, tElementCode code, const QByteArray& text,
           std::vector<std::pair<tElementCode, tSymbolEntry>>* before)
{
    const tSymbolEntry* entry = symbols.Entry(code);
    // A missing slot is skipped. The text is compared after cutting it to 255 bytes, so a longer
    // text whose first 255 bytes match counts as unchanged and is not recorded.
    if (!entry || entry->text == text.left(255))
        return;
    if (before)
        before->push_back({code, *entry});
    symbols.SetSymbol(code, text, entry->tag);
}

void SetValueKeepingName(tSymbolTable& symbols, tElementCode code, const QByteArray& value,
                         std::vector<std::pair<tElementCode, tSymbolEntry>>* before)
{
    // A part without a name of its own takes the standard one ("x1", "y1"...).
    QByteArray name = NameOf(symbols.SymbolText(code));
    if (name.isEmpty())
        name = tSymbolTable::StandardDrawerName(NumberOf(code));
    Write(symbols, code, Joined(name, value), before);
}

}  // namespace

bool ValueFitsBank(int bank, const QByteArray& value)
{
    // An empty value, or a bank outside the symbol banks, always passes.
    if (value.isEmpty() || !language::IsSymbolBank(bank))
        return true;
    switch (language::SymbolTypeOf(bank)) {
    case language::tSymbolType::Integer: {
        bool ok = false;
        const qlonglong n = value.trimmed().toLongLong(&ok);
        // The text must parse as a 64-bit number and then fit 32 bits: "3000000000" parses but is
        // refused.
        return ok && n >= INT32_MIN && n <= INT32_MAX;
    }
    case language::tSymbolType::Real: {
        bool ok = false;
        const double d = value.trimmed().toDouble(&ok);
        return ok && std::isfinite(d) && std::fabs(d) <= 1.7e38;
    }
    case language::tSymbolType::String:
        return true;
    }
    return true;
}

int CheckSymbolDefinition(tElementCode code, const QByteArray& name, const QByteArray& value)
{
    const int bank = world::BankOf(code);
    if (bank < language::FirstSymbolBank || bank > language::LastSymbolBank)
        return TextSymbolNotEditable;
    if (language::IsSystemConstant(code))
        return TextSymbolReadOnly;
    if (name.contains('='))
        return TextSymbolNameEquals;
    if (name.trimmed().isEmpty())
        return TextSymbolNameEmpty;
    // Name and value are measured as they will be stored, joined by '='.
    if (Joined(name, value).size() > 255)
        return TextSymbolTooLong;
    // A position or rectangle holds its two or four numbers separated by commas.
    const int number = NumberOf(code);
    // Slots 144..148 take two comma-separated numbers and 149..150 take four; "10," fails because
    // its second part is empty. Each part is checked against the bank's type.
    if (language::IsSymbolBank(bank) && number >= 144 && number <= 150 && !value.isEmpty()) {
        const QList<QByteArray> parts = value.split(',');
        if (parts.size() != (number <= 148 ? 2 : 4))
            return TextSymbolBadValue;
        for (const QByteArray& part : parts)
            if (part.trimmed().isEmpty() || !ValueFitsBank(bank, part))
                return TextSymbolBadValue;
        return 0;
    }
    if (!ValueFitsBank(bank, value))
        return TextSymbolBadValue;
    return 0;
}

tElementCode FreeSymbolSlot(const tSymbolTable& symbols, int bank)
{
    for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n) {
        // The composite and list slots have fixed meanings and are never handed out.
        if (n >= 136)
            break;
        const tElementCode code = world::ItemCode(bank, n - 1);
        if (language::IsSystemConstant(code))
            continue;
        if (symbols.SymbolText(code).isEmpty())
            return code;
    }
    return 0;
}

tElementCode SymbolNamed(const tSymbolTable& symbols, int bank, const QByteArray& name)
{
    if (name.isEmpty())
        return 0;
    // The first slot whose name matches exactly wins.
    for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n) {
        const tElementCode code = world::ItemCode(bank, n - 1);
        if (symbols.SymbolName(code) == name)
            return code;
    }
    return 0;
}

tBlock HelperExtentAt(const tProgram& program, int index)
{
    const std::vector<int> markers = language::HelperDefinitions(program);
    // Without markers the extent is the whole program. With markers {10, 25}, index 12 gives {10,
    // 25}, index 5 gives {0, 10} and index 30 gives {25, Count}.
    tBlock extent{0, program.Count()};
    for (int marker : markers) {
        if (marker <= index)
            extent.start = marker;
        else {
            extent.end = marker;
            break;
        }
    }
    return extent;
}

int CountOccurrences(const tProgram& program, tElementCode code, tBlock range)
{
    int n = 0;
    // The range is clamped to [0, Count), so out-of-range bounds are harmless.
    for (int i = std::max(range.start, 0); i < std::min(range.end, program.Count()); ++i)
        n += language::CodeBits(program.ElementAt(i)) == code;
    return n;
}

int HelpersUsing(const tProgram& program, tElementCode code)
{
    const std::vector<int> markers = language::HelperDefinitions(program);
    int n = 0;
    for (size_t h = 0; h < markers.size(); ++h) {
        // Each helper runs from its marker to the next marker or the program's end; the main part
        // before the first marker is not counted.
        const int end = h + 1 < markers.size() ? markers[h + 1] : program.Count();
        n += CountOccurrences(program, code, {markers[h], end}) > 0;
    }
    return n;
}

void WriteSymbolSlot(tSymbolTable& symbols, tElementCode code, const QByteArray& text,
                     std::vector<std::pair<tElementCode, tSymbolEntry>>* before)
{
    Write(symbols, code, text, before);
    const int bank = world::BankOf(code);
    const int number = NumberOf(code);
    // Only slots 136..149 of a variable bank take part in the composite bookkeeping below.
    if (!tSymbolTable::IsVariableBank(bank) || number < 136 || number > 149)
        return;
    // A composite spreads its numbers over its parts...
    const std::vector<int> parts = PartsOf(number);
    if (!parts.empty()) {
        const QList<QByteArray> numbers = ValueOf(text).split(',');
        // The numbers are spread only when their count matches the parts: writing 144 as "5,7"
        // gives 136 the value 5 and 137 the value 7, while "5" alone empties both values. The
        // parts' names are kept.
        const bool given = !ValueOf(text).isEmpty() && numbers.size() == qsizetype(parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            SetValueKeepingName(symbols, SlotCode(code, parts[i]), given ? numbers[qsizetype(i)].trimmed() : QByteArray(), before);
    }
    // ...and every composite over a written part is formed again from its parts.
    for (int composite : {144, 145, 146, 147, 149}) {
        if (composite == number)
            continue;
        const std::vector<int> its = PartsOf(composite);
        bool touched = false;
        for (int p : its)
            touched |= p == number || std::find(parts.begin(), parts.end(), p) != parts.end();
        if (!touched)
            continue;
        QList<QByteArray> values;
        bool all = true;
        for (int p : its) {
            values.push_back(symbols.SymbolValue(SlotCode(code, p)));
            all &= !values.back().isEmpty();
        }
        // The composite gets its parts' values joined by commas only when every part has one;
        // otherwise its value is emptied.
        SetValueKeepingName(symbols, SlotCode(code, composite), all ? values.join(',') : QByteArray(), before);
    }
}

tSymbolChangeResult ApplySymbolChange(tProgramEdit& edit, const tSymbolChange& change, const tAskOccurrence& ask)
{
    tProgram& program = edit.Program();
    tSymbolChangeResult result;
    tSymbolUndo record;
    record.valid = change.recordUndo;
    // UndoCommand tries the block record before the symbol record, so the block record is cleared
    // to let the next undo reach this change.
    if (change.recordUndo)
        edit.BlockUndo().Clear();

    // The target slot is written before any occurrence is rewritten, and record.slots receives
    // every entry it overwrote, composites included.
    WriteSymbolSlot(program.Symbols(), change.newCode, Joined(change.name, change.value), &record.slots);
    edit.SetModified(true);

    auto replaceAt = [&](int i) {
        const tElementCode old = program.ElementAt(i);
        record.positions.push_back({i, old});
        // Only the low 24 bits of the element are replaced; the bits above them are kept.
        program.SetElementAt(i, (old & ~0xFFFFFF) | change.newCode);
        ++result.replaced;
    };

    if (change.oldCode != change.newCode) {
        if (change.range == tChangeRange::OnlyThis) {
            // An index of -1, or an element that no longer holds the old code, leaves the program
            // untouched.
            if (change.index >= 0 && language::CodeBits(program.ElementAt(change.index)) == change.oldCode)
                replaceAt(change.index);
        } else {
            const tBlock range = change.range == tChangeRange::WholeProgram ? tBlock{0, program.Count()}
                                                                             : HelperExtentAt(program, change.index);
            // Asking needs both the flag and a callback. Answering All turns asking off for the
            // rest of the range.
            bool askEach = change.confirmEach && ask;
            for (int i = range.start; i < range.end; ++i) {
                if (language::CodeBits(program.ElementAt(i)) != change.oldCode)
                    continue;
                if (askEach) {
                    const tOccurrenceAnswer answer = ask(i);
                    if (answer == tOccurrenceAnswer::Cancel) {
                        result.cancelled = true;
                        break;
                    }
                    if (answer == tOccurrenceAnswer::No)
                        continue;
                    if (answer == tOccurrenceAnswer::All)
                        askEach = false;
                }
                replaceAt(i);
            }
        }
        const bool bothSymbols = language::IsSymbolBank(world::BankOf(change.oldCode))
                              && language::IsSymbolBank(world::BankOf(change.newCode));
        // The old slot is emptied only when both codes lie in symbol banks, the whole program was
        // covered, no occurrence is left, and it is not a system constant.
        if (bothSymbols && change.range == tChangeRange::WholeProgram
            && CountOccurrences(program, change.oldCode, {0, program.Count()}) == 0
            && !language::IsSystemConstant(change.oldCode)) {
            Write(program.Symbols(), change.oldCode, {}, &record.slots);
            result.oldFreed = true;
        }
    }
    // The digest is taken after every change, so the undo applies only while the elements are
    // exactly as this change left them.
    record.digest = ElementsDigest(program.Elements());
    // Without recordUndo, the previous symbol record stays in place even though the slots were
    // written.
    if (change.recordUndo)
        edit.SymbolUndo() = std::move(record);
    return result;
}

}  // namespace kortie::editor
