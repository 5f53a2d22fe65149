/*
 * Runs store statements and the reads of stored values. A store numbered 0 is the current
 * variables; any other number is a variables file named after the document. StoreStatement first
 * only measures the operands to choose between a set copy and a mass assignment, then rewinds and
 * runs the chosen form from the start. Sets are maps from tVariableKey to records: FileSet decodes
 * them from a file, CurrentSet collects them from the drawers and baskets, and WriteSet writes a
 * whole set back. Every reader steps over the same elements whether measuring or evaluating, so
 * only evaluation touches values or raises.
 */
#include "runtime/variables_store.h"

#include "base/paths.h"
#include "base/safe_save.h"
#include "base/text.h"
#include "formats/variables_file.h"
#include "language/run_errors.h"
#include "language/text_store.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <map>
#include <set>

namespace kortie::runtime {

using namespace language;
using formats::tVariableFilter;
using formats::tVariableKey;
using formats::tVariableRecord;

namespace {

// A set of saved values, one for each variable, key or element.
using tRecordSet = std::map<tVariableKey, tVariableRecord>;

// A code names a variable when it is positive and lies in a symbol bank that is not a constant
// bank.
bool IsVariableCode(tElementCode code)
{
    return code > 0 && IsSymbolBank(world::BankOf(code)) && !IsConstantBank(world::BankOf(code));
}

// Bank indices start at 0 but tVariableBlock numbers start at 1, so index 0 is number 1; MembersOf
// undoes this with m - 1.
int NumberOf(tElementCode code)
{
    return world::IndexOf(code) + 1;
}

bool IsStringVariable(tElementCode code)
{
    return IsVariableCode(code) && SymbolTypeOf(world::BankOf(code)) == tSymbolType::String;
}

// Looks ahead without moving. An arithmetic operator counts only when an assignment element
// follows it, so two elements are checked.
bool StartsOperator(const tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    if (code == OpAssign || code == OpIncrease || code == OpDecrease)
        return true;
    return (code == OpPlus || code == OpMinus || code == OpTimes || code == OpDivide || code == OpModulo) &&
           ctx.CodeAt(ctx.pos + 1) == OpAssign;
}

// 200085, 200094, 200095, or an arithmetic operator and 200085 (plus and minus acting as
// increase and decrease).
tElementCode ReadOperator(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    if (code == OpAssign || code == OpIncrease || code == OpDecrease) {
        ++ctx.pos;
        return code;
    }
    // Anything that is not a one-element operator is taken as the two-element form that
    // StartsOperator accepts. Times, divide and modulo come back as themselves, and SetCopy
    // rejects them.
    ctx.pos += 2;
    return code == OpPlus ? OpIncrease : code == OpMinus ? OpDecrease : code;
}

// One entry of a list of variables: a variable, a key or an element, or a whole array or
// keyed list.
struct tListItem {
    // The variable element; `position` is its element index, used when raising errors about it.
    tElementCode code = 0;
    int position = 0;
    // Set when the entry stands for every element of an array or every key of a keyed list;
    // `index` is then unused.
    bool whole = false;
    int64_t index = 0;
};

struct tVariableList {
    std::vector<tListItem> items;
    bool all = false;  // the infinity element: every variable
    // An empty list is treated like infinity by CurrentSet, and ReadSet then reads a file with no
    // filter.
    bool Empty() const { return items.empty() && !all; }
};

// Steps over the store elements and reads the store's number (0 without one). A variable
// right after them is always a variable of store 0: a number held in a variable is written
// in parentheses.
int ReadFileNumber(tRunContext& ctx)
{
    // Any number of store elements may come before the number.
    while (ctx.Expect(ElStore)) {
    }
    // A variable code here belongs to the list, not to the number, so the store is 0.
    if (IsVariableCode(ctx.Code()) || !StartsNumber(ctx))
        return 0;
    const int64_t n = ReadIntegerOr(ctx, 0, true);
    // Wraps the number into 0..99, so -1 gives ((-1 % 100) + 100) % 100 = 99 and 250 gives 50.
    return int(((n % 100) + 100) % 100);
}

tVariableList ReadVariableList(tRunContext& ctx)
{
    tVariableList list;
    // Reads until an element that is neither infinity nor a variable; infinity may appear anywhere
    // in the list and more than once.
    for (;;) {
        const tElementCode code = ctx.Code();
        if (code == CmdInfinity) {
            ++ctx.pos;
            list.all = true;
            continue;
        }
        if (!IsVariableCode(code))
            break;
        const int number = NumberOf(code);
        tListItem item{code, ctx.pos, false, 0};
        // An array followed by an index opening is one element; ReadVariableRef steps over the
        // variable and its indices.
        if (tVariableBlock::IsArray(number) && ctx.CodeAt(ctx.pos + 1) == ElIndexOpen) {
            item.index = ReadVariableRef(ctx).index;
        } else if (tVariableBlock::IsKeyedList(number)) {
            ++ctx.pos;
            if (StartsNumber(ctx))
                item.index = ReadIntegerOr(ctx, 0, true);
            else
                item.whole = true;
        } else {
            // A plain variable is one value, while an array written without indices means the
            // whole array.
            ++ctx.pos;
            item.whole = tVariableBlock::IsArray(number);
        }
        list.items.push_back(item);
    }
    return list;
}

// The single variables a group number stands for, in the bank of `code`; empty otherwise.
std::vector<tElementCode> MembersOf(tElementCode code)
{
    std::vector<tElementCode> members;
    // GroupMembers gives one-based numbers, which are turned back into codes of the same bank; a
    // code that is no group gives none.
    for (int m : tVariableBlock::GroupMembers(NumberOf(code)))
        members.push_back(world::ItemCode(world::BankOf(code), m - 1));
    return members;
}

// The keys a list entry stands for among the values of `block`.
void AddKeys(const tListItem& item, const tVariableBlock& block, std::vector<tVariableKey>& keys)
{
    const std::vector<tElementCode> members = MembersOf(item.code);
    // A group stands for its members, each with index 0, whatever `whole` says.
    if (!members.empty()) {
        for (tElementCode m : members)
            keys.push_back({m, 0});
        return;
    }
    const tSymbolType type = SymbolTypeOf(world::BankOf(item.code));
    const int number = NumberOf(item.code);
    if (!item.whole) {
        // A single entry keeps its index only where IndexMatters says the index is part of the
        // key; otherwise the key uses 0.
        keys.push_back({item.code, formats::IndexMatters(item.code) ? item.index : 0});
    } else if (tVariableBlock::IsArray(number)) {
        // A whole array or keyed list expands to the elements or keys `block` holds now, so an
        // empty block adds nothing.
        for (int64_t i : formats::SetElements(block, type, number))
            keys.push_back({item.code, i});
    } else {
        for (int64_t k : block.Keys(type, number))
            keys.push_back({item.code, k});
    }
}

tVariableFilter FilterOf(const tVariableList& list)
{
    tVariableFilter filter;
    for (const tListItem& item : list.items) {
        const std::vector<tElementCode> members = MembersOf(item.code);
        if (!members.empty()) {
            for (tElementCode m : members)
                filter.Add(m, 0);
        } else if (item.whole) {
            filter.AddWhole(item.code);
        } else {
            filter.Add(item.code, item.index);
        }
    }
    return filter;
}

[[noreturn]] void RaiseStoreQuestion(tRunContext& ctx, int position, const QString& text)
{
    ctx.RaiseQuestionAt(position, ResourceCaption(tResourceFamily::Drawers), text);
}

// The values of store `n`'s file that pass the filter. A missing file is the question
// "Nie można otworzyć stosu" when it must exist and an empty set otherwise; a damaged one
// is a question that names what is wrong; a file of another kind is an empty set.
// `readable` tells whether a variables file was there.
tRecordSet FileSet(tRunContext& ctx, int n, int position, const tVariableFilter* filter, bool mustExist,
                   bool* readable = nullptr)
{
    const QString name = StoreFileName(ctx, n);
    // The file is looked up without regard to letter case; an empty result means there is no such
    // file.
    const QString found = FindPathCaseInsensitive(name);
    if (readable)
        *readable = false;
    if (found.isEmpty()) {
        if (mustExist)
            RaiseStoreQuestion(ctx, position, Text(TextCannotOpenStore).arg(name));
        return {};
    }
    std::optional<std::vector<tVariableRecord>> records;
    try {
        // Reading is capped at 512 * 1024 * 1024 bytes. Stop errors pass on unchanged; any other
        // error becomes a store question carrying its message.
        records = formats::DecodeVariables(ReadWholeFile(found, 512 * 1024 * 1024), name, filter);
    } catch (const tError& e) {
        if (e.Kind() == tErrorKind::Stop)
            throw;
        RaiseStoreQuestion(ctx, position, Text(TextStoreQuestion).arg(e.Message()));
    }
    tRecordSet set;
    // An empty optional marks a file of another kind: the set stays empty and `readable` stays
    // false.
    if (records) {
        if (readable)
            *readable = true;
        for (tVariableRecord& r : *records)
            set[formats::KeyOf(r)] = std::move(r);
    }
    return set;
}

void WriteSet(tRunContext& ctx, int n, int position, const tRecordSet& set)
{
    std::vector<tVariableRecord> records;
    records.reserve(set.size());
    // Records are written in the map's key order.
    for (const auto& [key, record] : set)
        records.push_back(record);
    const QString name = StoreFileName(ctx, n);
    // The write guard gives no path for names it refuses, and the store question then says the
    // write falls outside the project.
    const std::optional<QString> path = ctx.writeGuard.Resolve(name);
    if (!path)
        RaiseStoreQuestion(ctx, position, Text(TextCannotSaveStore).arg(name, Text(TextWriteOutsideProject)));
    const tSaveResult saved = formats::WriteVariables(*path, records);
    if (!saved.ok)
        RaiseStoreQuestion(ctx, position, Text(TextCannotSaveStore).arg(name, saved.reason));
}

// The current values a list names; every variable of the drawers and the running helper's
// baskets for infinity or an empty list.
tRecordSet CurrentSet(tRunContext& ctx, const tVariableList& list)
{
    std::vector<tVariableRecord> records;
    // Infinity or an empty list starts from every drawer, plus the baskets when a helper is
    // running; listed entries are then added on top.
    if (list.Empty() || list.all) {
        formats::AppendBlockRecords(ctx.drawers, tSymbolKind::Drawer, records);
        if (const tVariableBlock* baskets = ctx.CurrentBaskets())
            formats::AppendBlockRecords(*baskets, tSymbolKind::Basket, records);
    }
    tRecordSet set;
    for (tVariableRecord& r : records)
        set[formats::KeyOf(r)] = std::move(r);
    for (const tListItem& item : list.items) {
        // May raise at the entry's own position when its block cannot be reached.
        const tVariableBlock& block = VariableBlockOf(ctx, item.code, item.position);
        std::vector<tVariableKey> keys;
        AddKeys(item, block, keys);
        for (const tVariableKey& key : keys) {
            // Keys with no record in the block are left out of the set.
            if (std::optional<tVariableRecord> r = formats::RecordOf(block, key.first, key.second))
                set[key] = std::move(*r);
        }
    }
    return set;
}

// A set operand: "store M" with an optional list, infinity, or a list of variables.
tRecordSet ReadSet(tRunContext& ctx)
{
    const int position = ctx.pos;
    if (ctx.Code() == ElStore) {
        const int m = ReadFileNumber(ctx);
        const tVariableList list = ReadVariableList(ctx);
        // While measuring, the operands are stepped over and no set is built.
        if (!ctx.evaluating)
            return {};
        if (m == 0)
            return CurrentSet(ctx, list);
        const tVariableFilter filter = FilterOf(list);
        // Here the file must exist; a filter is passed only when the list names entries.
        return FileSet(ctx, m, position, list.Empty() || list.all ? nullptr : &filter, true);
    }
    if (ctx.Code() == CmdInfinity || IsVariableCode(ctx.Code())) {
        const tVariableList list = ReadVariableList(ctx);
        return ctx.evaluating ? CurrentSet(ctx, list) : tRecordSet();
    }
    // Any other operand is a wrong assignment, raised only when evaluating.
    if (ctx.evaluating)
        ctx.RaiseAt(position, tErrorKind::Syntax, TextWrongAssignment);
    return {};
}

tVariableBlock* BlockFor(tRunContext& ctx, tElementCode code)
{
    if (!IsVariableCode(code))
        return nullptr;
    // Drawers live in the context; basket codes use the running helper's baskets, which can be
    // null.
    return SymbolKindOf(world::BankOf(code)) == tSymbolKind::Drawer ? &ctx.drawers : ctx.CurrentBaskets();
}

void SetCopy(tRunContext& ctx, int start)
{
    const int target = ReadFileNumber(ctx);
    const int opPosition = ctx.pos;
    const tElementCode op = ReadOperator(ctx);
    // Only assign, increase and decrease are allowed between a store and a set.
    if (op != OpAssign && op != OpIncrease && op != OpDecrease && ctx.evaluating)
        ctx.RaiseAt(opPosition, tErrorKind::Syntax, TextUnexpectedCommand);
    tRecordSet set = ReadSet(ctx);
    // "and" keeps only keys found in both sets, with the first set's values; "or" adds the keys of
    // the second that the first lacks, because insert never overwrites, so the first set wins on
    // shared keys.
    if (ctx.Code() == OpAnd || ctx.Code() == OpOr) {
        const bool intersect = ctx.Code() == OpAnd;
        ++ctx.pos;
        const tRecordSet other = ReadSet(ctx);
        if (intersect) {
            std::erase_if(set, [&](const auto& entry) { return !other.contains(entry.first); });
        } else {
            for (const auto& entry : other)
                set.insert(entry);
        }
    }
    // Both sets are read before this point so measuring steps over the whole statement.
    if (!ctx.evaluating)
        return;
    if (target == 0) {
        std::vector<tVariableRecord> records;
        for (const auto& [key, record] : set)
            records.push_back(record);
        AtElement(ctx, start, [&] {
            // Decrease on store 0 resets each record's variable instead of storing its value;
            // records whose block is null are skipped.
            if (op == OpDecrease) {
                for (const tVariableRecord& r : records) {
                    if (tVariableBlock* block = BlockFor(ctx, r.code))
                        formats::ResetVariable(*block, r.code, r.index, ctx.errors);
                }
                return;
            }
            // Arrays are prepared from the records first, then the values are stored.
            formats::PrepareArrays(records, {}, ctx.drawers, ctx.CurrentBaskets());
            formats::StoreRecords(records, ctx.drawers, ctx.CurrentBaskets(), ctx.errors);
        });
        return;
    }
    // Assignment replaces the file's whole content with the set.
    if (op == OpAssign) {
        WriteSet(ctx, target, start, set);
        return;
    }
    // Adding to a missing file (or to another program's file of the same name) writes the
    // set as it is; taking a set out of one leaves it alone.
    bool readable = false;
    // The file need not exist; `readable` tells whether a variables file was found.
    tRecordSet old = FileSet(ctx, target, start, nullptr, false, &readable);
    if (op == OpIncrease) {
        for (auto& [key, record] : set)
            old[key] = std::move(record);
    } else {
        if (!readable)
            return;
        for (const auto& entry : set)
            old.erase(entry.first);
    }
    WriteSet(ctx, target, start, old);
}

// The value of a mass assignment: a string, or a number.
struct tMassValue {
    // Set when the value was a string; `number` is used otherwise.
    std::optional<QByteArray> text;
    tValue number;
};

void AssignValue(tVariableBlock& block, const tVariableKey& key, tElementCode op, const tMassValue& value,
                 tRunErrors& errors)
{
    // ValueRefs expands a key into each value it covers. String targets take the text or the
    // number; number targets take the text only when it reads as a real literal once trimmed.
    for (const tVariableRef& ref : formats::ValueRefs(key.first, key.second)) {
        if (ref.type == tSymbolType::String) {
            if (value.text)
                block.AssignString(ref, op, *value.text, errors);
            else
                block.AssignString(ref, op, value.number.number, errors);
        } else if (value.text) {
            // A text that reads as a number changes numbers; any other leaves them alone.
            const tValue v = ReadLiteralNumber(QByteArray(1, MarkReal) + value.text->trimmed());
            if (!v.IsError())
                block.AssignNumber(ref, op, v, errors);
        } else {
            block.AssignNumber(ref, op, value.number, errors);
        }
    }
}

void MassAssignment(tRunContext& ctx, int start)
{
    const int target = ReadFileNumber(ctx);
    const tVariableList list = ReadVariableList(ctx);
    const tElementCode op = ReadOperator(ctx);
    tMassValue value;
    const int valuePosition = ctx.pos;
    bool given = false;
    // ReadNumber reports NumberNone when no number stands here, which marks the value as missing.
    if (StartsString(ctx)) {
        value.text = ReadString(ctx);
        given = true;
    } else {
        const tNumberRead n = ReadNumber(ctx);
        value.number = n.value;
        given = n.result != NumberNone;
    }
    if (!ctx.evaluating)
        return;
    // Raised only after measuring has returned, so measuring a statement with no value stays
    // silent.
    if (!given)
        ctx.RaiseAt(valuePosition, tErrorKind::Syntax, TextWrongAssignment);

    if (target == 0) {
        std::vector<std::pair<tVariableBlock*, tVariableKey>> targets;
        // Infinity reaches every current drawer and basket; BlockFor picks each record's block.
        if (list.all) {
            const tRecordSet current = CurrentSet(ctx, tVariableList());
            for (const auto& [key, record] : current)
                targets.push_back({BlockFor(ctx, record.code), key});
        }
        for (const tListItem& item : list.items) {
            tVariableBlock& block = VariableBlockOf(ctx, item.code, item.position);
            std::vector<tVariableKey> keys;
            AddKeys(item, block, keys);
            for (const tVariableKey& key : keys)
                targets.push_back({&block, key});
        }
        // A target reached twice, say a variable listed next to infinity, is assigned once, so an
        // increase is not applied twice. Null blocks are skipped.
        std::set<std::pair<tVariableBlock*, tVariableKey>> done;
        AtElement(ctx, start, [&] {
            for (const auto& t : targets) {
                if (t.first && done.insert(t).second)
                    AssignValue(*t.first, t.second, op, value, ctx.errors);
            }
        });
        return;
    }

    // A file: its values are changed in blocks of their own and written back.
    const tRecordSet old = FileSet(ctx, target, start, nullptr, false);
    std::vector<tVariableKey> keys;
    if (list.all) {
        for (const auto& entry : old)
            keys.push_back(entry.first);
    }
    // Local blocks hold the file's values, so the current variables stay untouched.
    tVariableBlock drawers, baskets;
    std::vector<tVariableRecord> records;
    for (const auto& entry : old)
        records.push_back(entry.second);
    for (const tListItem& item : list.items) {
        // Whole entries match the keys found in the file, because the local blocks are still empty
        // at this point.
        if (item.whole) {
            for (const auto& entry : old) {
                if (entry.first.first == item.code)
                    keys.push_back(entry.first);
            }
        } else {
            // Non-whole entries do not look into the block, so the still-empty drawers are enough.
            AddKeys(item, drawers, keys);
        }
    }
    // Records the assignment does not reach are written back as they were read.
    tRecordSet changed = old;
    AtElement(ctx, start, [&] {
        formats::PrepareArrays(records, keys, drawers, &baskets);
        formats::StoreRecords(records, drawers, &baskets, ctx.errors);
        std::set<tVariableKey> done;
        for (const tVariableKey& key : keys) {
            // Non-variable keys and repeats are skipped.
            if (!IsVariableCode(key.first) || !done.insert(key).second)
                continue;
            tVariableBlock& block = SymbolKindOf(world::BankOf(key.first)) == tSymbolKind::Drawer ? drawers : baskets;
            AssignValue(block, key, op, value, ctx.errors);
            std::optional<tVariableRecord> r = formats::RecordOf(block, key.first, key.second);
            if (!r)
                continue;
            // The element index of the record read from the file is carried over to the changed
            // record.
            if (const auto before = old.find(key); before != old.end())
                r->elementIndex = before->second.elementIndex;
            changed[key] = std::move(*r);
        }
    });
    // Every record read is written back, with the assigned ones replaced.
    WriteSet(ctx, target, start, changed);
}

// A store term: the store's number and the variable, with its key or indices.
struct tStoredVariable {
    int file = 0;
    int position = 0;
    tElementCode code = 0;
    tVariableRef ref;
};

tStoredVariable ReadStoredVariable(tRunContext& ctx)
{
    tStoredVariable v;
    v.file = ReadFileNumber(ctx);
    v.position = ctx.pos;
    v.code = ctx.Code();
    // With no variable here, the code is 0 and the position does not move.
    if (!IsVariableCode(v.code)) {
        v.code = 0;
        return v;
    }
    if (tVariableBlock::IsArray(NumberOf(v.code)) && ctx.CodeAt(ctx.pos + 1) != ElIndexOpen) {
        // `ref.number` 0 marks a whole array, which StoredBlock rejects when evaluating.
        ++ctx.pos;  // a whole array is no value
        v.ref.number = 0;
        return v;
    }
    v.ref = ReadVariableRef(ctx);
    return v;
}

// Where a stored variable is read from: the current variables for store 0, else `scratch`
// filled with the file's values of that variable.
const tVariableBlock& StoredBlock(tRunContext& ctx, const tStoredVariable& v, int start, tVariableBlock& scratch)
{
    // A whole array cannot be read as one value.
    if (v.ref.number == 0)
        ctx.RaiseRunErrorAt(v.position, RunErrorWrongExpression);
    if (v.file == 0)
        return VariableBlockOf(ctx, v.code, v.position);
    // The filter keeps only this variable, or its group's members, so decoding skips the rest of
    // the file.
    tVariableFilter filter;
    const std::vector<tElementCode> members = MembersOf(v.code);
    for (tElementCode m : members)
        filter.Add(m, 0);
    if (members.empty())
        filter.Add(v.code, v.ref.index);
    // Reading a stored value needs the file to exist.
    const tRecordSet set = FileSet(ctx, v.file, start, &filter, true);
    std::vector<tVariableRecord> records;
    for (const auto& entry : set)
        records.push_back(entry.second);
    AtElement(ctx, start, [&] {
        // The scratch block stands in for both drawers and baskets.
        formats::PrepareArrays(records, {}, scratch, &scratch);
        formats::StoreRecords(records, scratch, &scratch, ctx.errors);
    });
    return scratch;
}

// Runs `read` with the readers only measuring, restoring what measuring may touch.
template <typename tRead>
void Measure(tRunContext& ctx, tRead read)
{
    // errorPosition is put back both when `read` returns and when it throws; the measuring scope
    // lasts for this call only.
    const int errorPosition = ctx.errorPosition;
    tMeasureScope measuring(ctx);
    try {
        read();
    } catch (...) {
        ctx.errorPosition = errorPosition;
        throw;
    }
    ctx.errorPosition = errorPosition;
}

}  // namespace

QString StoreFileName(const tRunContext& ctx, int number)
{
    return formats::VariablesFileName(ctx.documentPrefix, number);
}

tValue ReadStoredNumber(tRunContext& ctx, int start)
{
    // Reading always starts again at `start`.
    ctx.pos = start;
    const tStoredVariable v = ReadStoredVariable(ctx);
    if (!ctx.evaluating)
        return {};
    if (v.code == 0)
        ctx.RaiseRunErrorAt(v.position, RunErrorMissingParameter);
    // Strings and numbers of more than one part are refused here; ReadStoredParts reads the
    // latter.
    if (v.ref.type == tSymbolType::String || tVariableBlock::PartsOf(v.ref.number) > 1)
        ctx.RaiseRunErrorAt(start, RunErrorWrongExpression);
    tVariableBlock scratch;
    const tVariableBlock& block = StoredBlock(ctx, v, start, scratch);
    return AtElement(ctx, start, [&] { return block.Read(v.ref, ctx.errors); });
}

bool StartsStoredString(const tRunContext& ctx)
{
    if (ctx.Code() != ElStore)
        return false;
    int i = ctx.pos;
    while (ctx.CodeAt(i) == ElStore)
        ++i;
    if (IsVariableCode(ctx.CodeAt(i)))
        return IsStringVariable(ctx.CodeAt(i));
    // Past a store number: digits, a parenthesised expression or one element.
    if (ctx.CodeAt(i) == ElOpenParenthesis) {
        // Walks to the matching parenthesis, so "( 3 )" leaves `i` just past ")"; a 0 code ends
        // the elements and means no string.
        int depth = 0;
        do {
            const tElementCode c = ctx.CodeAt(i++);
            depth += c == ElOpenParenthesis ? 1 : c == ElCloseParenthesis ? -1 : 0;
            if (c == 0)
                return false;
        } while (depth > 0);
    } else if (IsDigitLike(ctx.CodeAt(i))) {
        while (IsDigitLike(ctx.CodeAt(i)))
            ++i;
    } else {
        // Any other store number is one element long.
        ++i;
    }
    return IsStringVariable(ctx.CodeAt(i));
}

QByteArray ReadStoredString(tRunContext& ctx)
{
    const int start = ctx.pos;
    const tStoredVariable v = ReadStoredVariable(ctx);
    if (!ctx.evaluating)
        return {};
    if (v.code == 0)
        ctx.RaiseRunErrorAt(v.position, RunErrorMissingParameter);
    if (v.ref.type != tSymbolType::String)
        ctx.RaiseRunErrorAt(start, RunErrorWrongExpression);
    tVariableBlock scratch;
    const tVariableBlock& block = StoredBlock(ctx, v, start, scratch);
    // RunErrorUnexpected serves as a marker: any other code after the read means ReadString
    // reported an error, which is raised at the operand's start.
    ctx.errors.code = RunErrorUnexpected;
    QByteArray s = AtElement(ctx, start, [&] { return block.ReadString(v.ref, ctx.errors); });
    if (ctx.errors.code != RunErrorUnexpected)
        ctx.RaiseRunErrorAt(start, ctx.errors.code);
    return s;
}

tNumberParts ReadStoredParts(tRunContext& ctx)
{
    const int start = ctx.pos;
    const tStoredVariable v = ReadStoredVariable(ctx);
    tNumberParts parts;
    // The part count is known even while measuring, and is 1 when no variable follows.
    parts.count = v.code ? tVariableBlock::PartsOf(NumberOf(v.code)) : 1;
    if (!ctx.evaluating)
        return parts;
    if (v.code == 0)
        ctx.RaiseRunErrorAt(v.position, RunErrorMissingParameter);
    if (v.ref.type == tSymbolType::String)
        ctx.RaiseRunErrorAt(start, RunErrorWrongExpression);
    tVariableBlock scratch;
    const tVariableBlock& block = StoredBlock(ctx, v, start, scratch);
    return AtElement(ctx, start, [&] { return block.ReadParts(v.ref.type, v.ref.number, v.ref.index, ctx.errors); });
}

bool StoreStatement(tRunContext& ctx)
{
    const int start = ctx.pos;
    enum class tForm { None, SetCopy, Mass };
    tForm form = tForm::None;
    Measure(ctx, [&] {
        ReadFileNumber(ctx);
        // An operator right after the store number is a set copy; a variable list followed by an
        // operator is a mass assignment.
        if (StartsOperator(ctx)) {
            form = tForm::SetCopy;
        } else if (ctx.Code() == CmdInfinity || IsVariableCode(ctx.Code())) {
            ReadVariableList(ctx);
            if (StartsOperator(ctx))
                form = tForm::Mass;
        }
    });
    // Rewinds so the chosen form reads the statement from its first element.
    ctx.pos = start;
    if (form == tForm::None)
        return false;
    if (form == tForm::SetCopy)
        SetCopy(ctx, start);
    else
        MassAssignment(ctx, start);
    return true;
}

}  // namespace kortie::runtime
