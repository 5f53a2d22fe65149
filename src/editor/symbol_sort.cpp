/*
 * Reorders each symbol bank's assignable slots by name or tag and renumbers the program to match.
 * For each bank it snapshots the entries of SortableNumbers, sorts the snapshot, records and maps
 * the slots that move, and only then writes the moved entries. The whole old-to-new map is then
 * applied to every element in one pass, and the other undo records are replaced by a single symbol
 * record.
 */
#include "editor/symbol_sort.h"

#include "base/cp1250.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace kortie::editor {

using language::tSymbolEntry;

namespace {

// The first number with a fixed meaning in every bank: 120 is a keyed list, 121..135 arrays,
// 136..150 the composite and list slots.
constexpr int FirstFixedNumber = 120;

// A snapshot of one slot: its number, its entry, and its name decoded from Windows-1250 for the
// collator.
struct tSlot {
    int number = 0;
    tSymbolEntry entry;
    QString name;
};

}  // namespace

std::vector<int> SortableNumbers(int bank)
{
    std::vector<int> numbers;
    if (!language::IsSymbolBank(bank))
        return numbers;
    // Only numbers 1..119 are candidates, and system constants among them are left out.
    for (int n = 1; n < FirstFixedNumber; ++n)
        if (!language::IsSystemConstant(world::ItemCode(bank, n - 1)))
            numbers.push_back(n);
    return numbers;
}

tSymbolSortResult SortSymbols(tProgramEdit& edit, tSymbolOrder order)
{
    language::tProgram& program = edit.Program();
    language::tSymbolTable& symbols = program.Symbols();
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);

    tSymbolSortResult result;
    tSymbolUndo record;
    record.valid = true;
    for (int bank = language::FirstSymbolBank; bank <= language::LastSymbolBank; ++bank) {
        const std::vector<int> numbers = SortableNumbers(bank);
        std::vector<tSlot> slots;
        for (int n : numbers) {
            const tSymbolEntry* entry = symbols.Entry(world::ItemCode(bank, n - 1));
            // Entries are copied before anything is written, so moving one slot onto another never
            // reads an overwritten entry.
            slots.push_back({n, *entry, FromCp1250(symbols.SymbolName(world::ItemCode(bank, n - 1)))});
        }
        // Named slots come before free ones, and free slots compare equal. Tags compare as
        // numbers; names go through the collator, whose numeric mode puts "x2" before "x10".
        std::stable_sort(slots.begin(), slots.end(), [&](const tSlot& a, const tSlot& b) {
            const bool aFree = a.entry.text.isEmpty(), bFree = b.entry.text.isEmpty();
            if (aFree != bFree)
                return bFree;
            if (aFree)
                return false;
            if (order == tSymbolOrder::Tags)
                return a.entry.tag < b.entry.tag;
            return collator.compare(a.name, b.name) < 0;
        });
        // With numbers {1,2,3} sorted into slot numbers {3,1,2}, slot 3's entry moves to 1 and 1
        // moves to 2, giving the map 3→1, 1→2, 2→3. The old entries are recorded before the second
        // loop writes anything.
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].number == numbers[i])
                continue;
            const tElementCode to = world::ItemCode(bank, numbers[i] - 1);
            record.slots.push_back({to, *symbols.Entry(to)});
            result.renumbered[world::ItemCode(bank, slots[i].number - 1)] = to;
        }
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].number != numbers[i])
                symbols.SetSymbol(world::ItemCode(bank, numbers[i] - 1), slots[i].entry.text, slots[i].entry.tag);
    }
    if (result.renumbered.empty())
        return result;
    for (int i = 0; i < program.Count(); ++i) {
        const tElementCode old = program.ElementAt(i);
        // Each element is looked up once by its original code, so chains such as 1→2 and 2→3 do
        // not cascade.
        const auto it = result.renumbered.find(language::CodeBits(old));
        if (it == result.renumbered.end())
            continue;
        record.positions.push_back({i, old});
        program.SetElementAt(i, (old & ~0xFFFFFF) | it->second);
        ++result.replaced;
    }
    // The older records name elements by their old numbers: only this change can be undone.
    edit.Undo().Clear();
    edit.BlockUndo().Clear();
    edit.TextUndo() = {};
    record.digest = ElementsDigest(program.Elements());
    edit.SymbolUndo() = std::move(record);
    edit.SetModified(true);
    return result;
}

}  // namespace kortie::editor
