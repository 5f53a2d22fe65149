/*
 * Implements one scope of variables. Slots are fixed arrays of integers, reals and strings, each
 * with a bitset of set flags. Keyed lists and defined arrays are maps under StructureKey, and
 * pending string positions are kept per slot. Each read or write takes a tVariableRef whose access
 * picks the slot, keyed-entry or element path. Writes charge string lengths and new entries to the
 * memory budget through Charge before storing, and Clear gives the whole account back. The Assign
 * methods read the old value, apply the operator and write the result, with shortcuts for plain
 * slots.
 */
#include "language/variables.h"

#include "base/error.h"
#include "language/operators.h"
#include "language/run_errors.h"

#include <cmath>

namespace kortie::language {

namespace {

// Members are listed in component order, so the first member is part 0. Group 149 overlaps 146 and
// 147, so assigning through it changes both pairs.
constexpr std::array<int, 2> Group144 = {136, 137};
constexpr std::array<int, 2> Group145 = {138, 139};
constexpr std::array<int, 2> Group146 = {140, 141};
constexpr std::array<int, 2> Group147 = {142, 143};
constexpr std::array<int, 4> Group149 = {140, 141, 142, 143};

// Integer and real types both take the number paths; only String takes the text paths.
bool IsNumeric(tSymbolType type)
{
    return type != tSymbolType::String;
}

// What a stored entry costs beside its text: the map's node and its key.
constexpr int64_t EntryBytes = 64;

// Only the text's byte count is charged here; EntryBytes covers what a new entry costs beside it.
int64_t SizeOf(const QByteArray& text)
{
    return int64_t(text.size());
}

// This is a program error of kind Program raised as tError, not a run error code, so it takes no
// tRunErrors.
[[noreturn]] void RaisePartsDiffer()
{
    throw tError(tErrorKind::Program, TextPartsDiffer);
}

}  // namespace

// The part count sets how many components ReadParts and AssignParts visit and which parts
// CheckKeyedRef accepts.
int tVariableBlock::PartsOf(int number)
{
    return IsTwoPartNumber(number) ? 2 : IsFourPartNumber(number) ? 4 : 1;
}

std::span<const int> tVariableBlock::GroupMembers(int number)
{
    switch (number) {
    case 144: return Group144;
    case 145: return Group145;
    case 146: return Group146;
    case 147: return Group147;
    case 149: return Group149;
    default: return {};
    }
}

size_t tVariableBlock::SlotIndex(int number, tRunErrors& errors)
{
    // Maps number 1..150 to array index 0..149, so 150 gives 149; 0 or 151 is run error code 3.
    if (number < 1 || number > Numbers)
        RaiseRunError(errors, RunErrorWrongExpression);
    return size_t(number - 1);
}

void tVariableBlock::SetBudget(tMemoryBudget* budget)
{
    // Close gives the old budget back everything it was charged and zeroes the count, so bytes
    // counted on one budget are never given back to another.
    mAccount.Close();
    mAccount.budget = budget;
}

void tVariableBlock::Clear()
{
    // A helper's baskets are cleared at every return; most hold nothing.
    if (mIntegerSet.any()) {
        // Only slots whose set bit is on are reset to zero. That is the value a new block reads,
        // so unset slots need no write.
        for (size_t i = 0; i < size_t(Numbers); ++i) {
            if (mIntegerSet.test(i))
                mIntegers[i] = 0;
        }
        mIntegerSet.reset();
    }
    if (mRealSet.any()) {
        for (size_t i = 0; i < size_t(Numbers); ++i) {
            if (mRealSet.test(i))
                mReals[i] = 0;
        }
        mRealSet.reset();
    }
    if (mStringSet.any()) {
        for (size_t i = 0; i < size_t(Numbers); ++i) {
            if (mStringSet.test(i))
                mStrings[i] = QByteArray();
        }
        mStringSet.reset();
    }
    if (!mPositions.empty())
        mPositions.clear();
    if (!mLists.empty())
        mLists.clear();
    if (!mArrays.empty())
        mArrays.clear();
    // Everything the account holds goes back at once, including the strings, keyed entries and
    // array elements just dropped. The count ends at zero without adding up each store, and the
    // budget stays attached for later use.
    if (mAccount.budget) {
        mAccount.budget->Give(mAccount.bytes);
        mAccount.bytes = 0;
    }
}

void tVariableBlock::LoadInitialValues(const tSymbolTable& symbols)
{
    const int banks[] = {SymbolBank(tSymbolType::Integer, tSymbolKind::Drawer),
                         SymbolBank(tSymbolType::Real, tSymbolKind::Drawer),
                         SymbolBank(tSymbolType::String, tSymbolKind::Drawer)};
    for (int bank : banks) {
        const tSymbolType type = SymbolTypeOf(bank);
        for (int number = 1; number <= LastWithInitialValue; ++number) {
            // Only the drawer banks of the three types are read, and the item code is formed from
            // the number less one.
            const QByteArray text = symbols.SymbolText(world::ItemCode(bank, number - 1));
            const qsizetype equals = text.indexOf('=');
            // An entry without "=" leaves its slot untouched and unset. An entry with "=" and
            // nothing after it still sets the slot, to 0, 0.0 or an empty string.
            if (equals < 0)
                continue;
            const QByteArray value = text.mid(equals + 1);
            const size_t i = size_t(number - 1);
            if (type == tSymbolType::Integer) {
                bool ok = false;
                // The value is trimmed and read as a whole decimal number: " 42" gives 42, while
                // "4.5" fails and stores 0. StoredInteger reduces the result before it is kept.
                const qlonglong v = value.trimmed().toLongLong(&ok);
                mIntegers[i] = ok ? *StoredInteger(double(v)) : 0;
                mIntegerSet.set(i);
            } else if (type == tSymbolType::Real) {
                bool ok = false;
                // A decimal comma is accepted on a copy, so "3,5" reads as 3.5. An infinity or NaN
                // is stored as 0 so real storage stays finite.
                const double v = QByteArray(value).replace(',', '.').trimmed().toDouble(&ok);
                mReals[i] = ok && std::isfinite(v) ? v : 0.0;
                mRealSet.set(i);
            } else {
                if (mAccount.budget) {
                    // Only the difference from the slot's current string is counted, on both the
                    // budget and the account, so loading over existing strings adds just the
                    // change.
                    mAccount.budget->Add(SizeOf(value) - SizeOf(mStrings[i]));
                    mAccount.bytes += SizeOf(value) - SizeOf(mStrings[i]);
                }
                mStrings[i] = value;
                mStringSet.set(i);
            }
        }
    }
}

const tVariableBlock::tArray& tVariableBlock::DefinedArray(const tVariableRef& ref, tRunErrors& errors) const
{
    // A number outside 121..135 is error 3. An undefined array, or a linear index outside
    // 0..count−1, is error 21; a 3×4 array accepts 0..11.
    if (!IsArray(ref.number))
        RaiseRunError(errors, RunErrorWrongExpression);
    const auto it = mArrays.find(StructureKey(ref.type, ref.number));
    if (it == mArrays.end() || ref.index < 0 || ref.index >= it->second.count)
        RaiseRunError(errors, RunErrorOutOfArray);
    return it->second;
}

void tVariableBlock::CheckKeyedRef(const tVariableRef& ref, tRunErrors& errors) const
{
    // A keyed ref must name a keyed-list number with a part in 0..PartsOf(number)−1; anything else
    // is error 3.
    if (!IsKeyedList(ref.number) || ref.part < 0 || ref.part >= PartsOf(ref.number))
        RaiseRunError(errors, RunErrorWrongExpression);
}

bool tVariableBlock::IsSet(const tVariableRef& ref) const
{
    // IsSet raises nothing, so an out-of-range number simply counts as unset.
    if (ref.number < 1 || ref.number > Numbers)
        return false;
    const int key = StructureKey(ref.type, ref.number);
    switch (ref.access) {
    case tVariableAccess::Slot: {
        const size_t i = size_t(ref.number - 1);
        return ref.type == tSymbolType::Integer ? mIntegerSet[i]
             : ref.type == tSymbolType::Real    ? mRealSet[i]
                                                : mStringSet[i];
    }
    // A keyed entry exists once any one of its parts was written, because a write creates all four
    // parts together. Number and text entries live in separate maps, chosen by the ref's type.
    case tVariableAccess::Key: {
        const auto it = mLists.find(key);
        return it != mLists.end()
            && (IsNumeric(ref.type) ? it->second.numbers.contains(ref.index) : it->second.texts.contains(ref.index));
    }
    case tVariableAccess::Element: {
        const auto it = mArrays.find(key);
        return it != mArrays.end()
            && (IsNumeric(ref.type) ? it->second.numbers.contains(ref.index) : it->second.texts.contains(ref.index));
    }
    }
    return false;
}

tValue tVariableBlock::Read(const tVariableRef& ref, tRunErrors& errors) const
{
    if (!IsNumeric(ref.type))
        RaiseRunError(errors, RunErrorWrongExpression);
    // The kind comes from the ref's type, not from what was stored.
    const uint8_t kind = ref.type == tSymbolType::Integer ? ValueInteger : ValueReal;
    double v = 0;
    switch (ref.access) {
    case tVariableAccess::Slot: {
        const size_t i = SlotIndex(ref.number, errors);
        v = ref.type == tSymbolType::Integer ? double(mIntegers[i]) : mReals[i];
        break;
    }
    // A missing list or key reads as 0. The maps are only searched, so a read never creates an
    // entry or charges the budget.
    case tVariableAccess::Key: {
        CheckKeyedRef(ref, errors);
        const auto list = mLists.find(StructureKey(ref.type, ref.number));
        if (list != mLists.end()) {
            const auto entry = list->second.numbers.find(ref.index);
            if (entry != list->second.numbers.end())
                v = entry->second[size_t(ref.part)];
        }
        break;
    }
    // Unlike a keyed list, the array must be defined and the index in range, but an element never
    // written reads as 0.
    case tVariableAccess::Element: {
        const tArray& array = DefinedArray(ref, errors);
        const auto element = array.numbers.find(ref.index);
        if (element != array.numbers.end())
            v = element->second;
        break;
    }
    }
    return {v, kind, {}};
}

QByteArray tVariableBlock::ReadString(const tVariableRef& ref, tRunErrors& errors) const
{
    if (IsNumeric(ref.type))
        RaiseRunError(errors, RunErrorWrongExpression);
    switch (ref.access) {
    case tVariableAccess::Slot: return mStrings[SlotIndex(ref.number, errors)];
    // Unlike Read, a missing list or key of a text list is error 21 here, while an unwritten array
    // element below reads as empty.
    case tVariableAccess::Key: {
        CheckKeyedRef(ref, errors);
        const auto list = mLists.find(StructureKey(ref.type, ref.number));
        if (list == mLists.end() || !list->second.texts.contains(ref.index))
            RaiseRunError(errors, RunErrorOutOfArray);
        return list->second.texts.at(ref.index)[size_t(ref.part)];
    }
    case tVariableAccess::Element: {
        const tArray& array = DefinedArray(ref, errors);
        const auto element = array.texts.find(ref.index);
        return element != array.texts.end() ? element->second : QByteArray();
    }
    }
    return {};
}

void tVariableBlock::Write(const tVariableRef& ref, double value, tRunErrors& errors)
{
    if (!IsNumeric(ref.type))
        RaiseRunError(errors, RunErrorWrongExpression);
    if (!std::isfinite(value))
        RaiseRunError(errors, RunErrorImpossibleMath);
    const bool integer = ref.type == tSymbolType::Integer;
    // The integer reduction happens once before the switch, so every path stores the same value.
    // An integer ref's stored value is a 32-bit whole number held in a double.
    const double stored = integer ? double(*StoredInteger(value)) : value;
    switch (ref.access) {
    case tVariableAccess::Slot: {
        const size_t i = SlotIndex(ref.number, errors);
        if (integer) {
            mIntegers[i] = int32_t(stored);
            mIntegerSet.set(i);
        } else {
            mReals[i] = stored;
            mRealSet.set(i);
        }
        break;
    }
    case tVariableAccess::Key: {
        CheckKeyedRef(ref, errors);
        // operator[] creates the list on its first write. lower_bound serves both as the existence
        // test and as the insertion hint. A new key is charged EntryBytes and added with all four
        // parts at zero.
        auto& numbers = mLists[StructureKey(ref.type, ref.number)].numbers;
        auto entry = numbers.lower_bound(ref.index);
        if (entry == numbers.end() || entry->first != ref.index) {
            Charge(EntryBytes, errors);
            entry = numbers.emplace_hint(entry, ref.index, std::array<double, 4>{});
        }
        entry->second[size_t(ref.part)] = stored;
        break;
    }
    case tVariableAccess::Element: {
        // DefinedArray is called only for its checks. It guarantees the array exists, so
        // operator[] below never creates one.
        DefinedArray(ref, errors);
        tArray& array = mArrays[StructureKey(ref.type, ref.number)];
        auto element = array.numbers.lower_bound(ref.index);
        if (element == array.numbers.end() || element->first != ref.index) {
            Charge(EntryBytes, errors);
            // The array keeps its own byte count so that DefineArray can give back what its
            // elements took when the array is redefined.
            array.bytes += EntryBytes;
            element = array.numbers.emplace_hint(element, ref.index, stored);
        } else {
            element->second = stored;
        }
        break;
    }
    }
}

void tVariableBlock::WriteString(const tVariableRef& ref, const QByteArray& text, tRunErrors& errors)
{
    if (IsNumeric(ref.type))
        RaiseRunError(errors, RunErrorWrongExpression);
    switch (ref.access) {
    case tVariableAccess::Slot: {
        const size_t i = SlotIndex(ref.number, errors);
        // Only the change in length is charged: replacing 10 bytes with 4 charges −6, which goes
        // back to the budget.
        Charge(SizeOf(text) - SizeOf(mStrings[i]), errors);
        mStrings[i] = text;
        mStringSet.set(i);
        break;
    }
    case tVariableAccess::Key: {
        CheckKeyedRef(ref, errors);
        auto& texts = mLists[StructureKey(ref.type, ref.number)].texts;
        auto entry = texts.lower_bound(ref.index);
        if (entry == texts.end() || entry->first != ref.index) {
            // A new keyed entry costs EntryBytes plus this text; its other three parts start empty
            // and cost nothing.
            Charge(EntryBytes + SizeOf(text), errors);
            entry = texts.emplace_hint(entry, ref.index, std::array<QByteArray, 4>{});
        } else {
            Charge(SizeOf(text) - SizeOf(entry->second[size_t(ref.part)]), errors);
        }
        entry->second[size_t(ref.part)] = text;
        break;
    }
    case tVariableAccess::Element: {
        DefinedArray(ref, errors);
        tArray& array = mArrays[StructureKey(ref.type, ref.number)];
        auto element = array.texts.lower_bound(ref.index);
        if (element == array.texts.end() || element->first != ref.index) {
            Charge(EntryBytes + SizeOf(text), errors);
            array.bytes += EntryBytes + SizeOf(text);
            array.texts.emplace_hint(element, ref.index, text);
        } else {
            Charge(SizeOf(text) - SizeOf(element->second), errors);
            array.bytes += SizeOf(text) - SizeOf(element->second);
            element->second = text;
        }
        break;
    }
    }
}

void tVariableBlock::AssignNumber(const tVariableRef& ref, tElementCode op, const tValue& value, tRunErrors& errors)
{
    // The hint text is dropped and only the number and kind go to the inline shortcut.
    AssignNumber(ref, op, tNumber(value), errors);
}

void tVariableBlock::ChangeNumber(const tVariableRef& ref, tElementCode op, tNumber value, tRunErrors& errors)
{
    // A plain slot, the most common target, without the general read and write: what the
    // operator gives is already finite and, for an integer, reduced to 32 bits.
    if (ref.access == tVariableAccess::Slot && IsNumeric(ref.type) && ref.number >= 1 && ref.number <= Numbers) {
        const size_t i = size_t(ref.number - 1);
        const bool integer = ref.type == tSymbolType::Integer;
        const std::optional<double> result =
            language::AssignNumber(integer ? double(mIntegers[i]) : mReals[i], op, value, integer, errors);
        // An empty result means the operation failed, so the slot keeps its old value and its set
        // flag is not changed.
        if (!result)
            return;
        if (integer) {
            mIntegers[i] = int32_t(*result);
            mIntegerSet.set(i);
        } else {
            mReals[i] = *result;
            mRealSet.set(i);
        }
        return;
    }
    // Other targets go through Read, which checks the ref and reads a missing key or element as 0.
    // Write then stores the result, with its own checks and charge.
    const double old = Read(ref, errors).number;
    const std::optional<double> result =
        language::AssignNumber(old, op, value, ref.type == tSymbolType::Integer, errors);
    if (result)
        Write(ref, *result, errors);
}

void tVariableBlock::AssignString(const tVariableRef& ref, tElementCode op, const QByteArray& value, tRunErrors& errors)
{
    const bool slot = ref.access == tVariableAccess::Slot;
    // Only string slots carry a pending position; keyed entries and array elements use the default
    // position.
    const tStringPosition position = slot ? StringPosition(ref.number) : tStringPosition();
    if (slot && ref.type == tSymbolType::String) {
        // The text is changed where it lies: appending to a long string copies nothing.
        const size_t i = SlotIndex(ref.number, errors);
        // The most the text can grow by is counted first; what it did not use goes back.
        const int64_t before = SizeOf(mStrings[i]);
        const int64_t growth = AssignStringGrowth(before, op, SizeOf(value), position);
        Charge(growth, errors);
        // The pending position was already taken above and is erased here, so it applies to this
        // one assignment only.
        if (!mPositions.empty())
            mPositions.erase(ref.number);
        // The slot is emptied so its buffer has a single owner. If the operation throws, the old
        // text is put back and the advance charge returned before rethrowing.
        QByteArray text = std::move(mStrings[i]);
        mStrings[i] = QByteArray();
        try {
            language::AssignString(text, op, value, position, errors);
        } catch (...) {
            mStrings[i] = std::move(text);
            Charge(-growth, errors);
            throw;
        }
        // The charge settles to the real change. With 10 bytes before, 20 charged in advance and
        // 25 after, 5 goes back, so the net charge is 15.
        Charge(SizeOf(text) - before - growth, errors);
        mStrings[i] = std::move(text);
        mStringSet.set(i);
        return;
    }
    // Non-slot targets, and slot refs of a numeric type (which ReadString rejects with error 3),
    // take the plain read, change and write path.
    QByteArray text = ReadString(ref, errors);
    if (slot)
        mPositions.erase(ref.number);
    language::AssignString(text, op, value, position, errors);
    WriteString(ref, text, errors);
}

void tVariableBlock::AssignString(const tVariableRef& ref, tElementCode op, double count, tRunErrors& errors)
{
    const bool slot = ref.access == tVariableAccess::Slot;
    const tStringPosition position = slot ? StringPosition(ref.number) : tStringPosition();
    // The count-taking operators use the same read, change and write path. WriteString charges the
    // change in length.
    QByteArray text = ReadString(ref, errors);
    if (slot)
        mPositions.erase(ref.number);
    AssignStringNumber(text, op, count, position);
    WriteString(ref, text, errors);
}

void tVariableBlock::SetStringPosition(int number, const tStringPosition& position)
{
    // The position stays pending until the next string assignment to this slot uses it and erases
    // it.
    mPositions[number] = position;
}

tStringPosition tVariableBlock::StringPosition(int number) const
{
    const auto it = mPositions.find(number);
    return it != mPositions.end() ? it->second : tStringPosition();
}

tNumberParts tVariableBlock::ReadParts(tSymbolType type, int number, int64_t key, tRunErrors& errors) const
{
    tNumberParts parts;
    parts.count = PartsOf(number);
    const std::span<const int> members = GroupMembers(number);
    for (int p = 0; p < parts.count; ++p) {
        tVariableRef ref{type, number, tVariableAccess::Slot, 0, 0};
        // A group's components are its member slots, so 145 reads slots 138 and 139. A keyed
        // number's components are the parts of the entry under `key`, and a single number reads
        // its own slot. A multi-part number of neither sort is error 3.
        if (!members.empty())
            ref.number = members[size_t(p)];
        else if (IsKeyedList(number))
            ref = {type, number, tVariableAccess::Key, key, p};
        else if (parts.count > 1)
            RaiseRunError(errors, RunErrorWrongExpression);  // a pair of a constant bank only
        parts.values[size_t(p)] = Read(ref, errors).number;
    }
    return parts;
}

void tVariableBlock::AssignParts(tSymbolType type, int number, int64_t key, tElementCode op,
                                 const tNumberParts& value, tRunErrors& errors)
{
    const int count = PartsOf(number);
    // The part counts must match exactly, so a quadruple assigned to 144 is rejected before any
    // component changes.
    if (value.count != count)
        RaisePartsDiffer();
    if (count > 1 && GroupMembers(number).empty() && !IsKeyedList(number))
        RaiseRunError(errors, RunErrorWrongExpression);
    const std::span<const int> members = GroupMembers(number);
    for (int p = 0; p < count; ++p) {
        tVariableRef ref{type, number, tVariableAccess::Slot, 0, 0};
        if (!members.empty())
            ref.number = members[size_t(p)];
        else if (IsKeyedList(number))
            ref = {type, number, tVariableAccess::Key, key, p};
        // Each component is passed as a real value and assigned with the same operator, in
        // component order.
        AssignNumber(ref, op, tValue::Real(value.values[size_t(p)]), errors);
    }
}

std::vector<int64_t> tVariableBlock::Keys(tSymbolType type, int number) const
{
    // Map iteration gives the keys in increasing order, and a list never written gives none.
    // Number and text entries are kept apart, so the keys depend on the type asked for.
    std::vector<int64_t> keys;
    const auto it = mLists.find(StructureKey(type, number));
    if (it == mLists.end())
        return keys;
    if (IsNumeric(type)) {
        for (const auto& [key, values] : it->second.numbers)
            keys.push_back(key);
    } else {
        for (const auto& [key, values] : it->second.texts)
            keys.push_back(key);
    }
    return keys;
}

void tVariableBlock::DefineArray(tSymbolType type, int number, std::span<const int64_t> sizes, tRunErrors& errors)
{
    if (!IsArray(number))
        RaiseRunError(errors, RunErrorWrongExpression);
    if (sizes.empty() || sizes.size() > size_t(MaxDimensions))
        RaiseRunError(errors, RunErrorArraySize);
    // Sizes 3 and 4 give count 12. Sizes 65536 and 65536 fail, because 65536 exceeds 2147483647 /
    // 65536 = 32767.
    int64_t count = 1;
    for (int64_t size : sizes) {
        // Checked before multiplying, so the product never passes the limit.
        if (size < 1 || size > MaxArrayElements || count > MaxArrayElements / size)
            RaiseRunError(errors, RunErrorArraySize);
        count *= size;
    }
    tArray& array = mArrays[StructureKey(type, number)];
    // What the old elements were charged goes back before they are dropped. Defining charges
    // nothing, since elements are stored and charged only when written.
    Charge(-array.bytes, errors);
    array = tArray();
    array.sizes.assign(sizes.begin(), sizes.end());
    array.count = count;
}

std::vector<int64_t> tVariableBlock::ArraySizes(tSymbolType type, int number) const
{
    const auto it = mArrays.find(StructureKey(type, number));
    return it != mArrays.end() ? it->second.sizes : std::vector<int64_t>();
}

int64_t tVariableBlock::ElementIndex(tSymbolType type, int number, std::span<const int64_t> indices,
                                     tRunErrors& errors) const
{
    if (!IsArray(number))
        RaiseRunError(errors, RunErrorWrongExpression);
    const auto it = mArrays.find(StructureKey(type, number));
    // The number of indices must equal the array's dimension count, and an undefined array has
    // none, so both cases are error 21.
    if (it == mArrays.end() || indices.size() != it->second.sizes.size())
        RaiseRunError(errors, RunErrorOutOfArray);
    int64_t linear = 0;
    for (size_t d = 0; d < indices.size(); ++d) {
        const int64_t size = it->second.sizes[d];
        if (indices[d] < 1 || indices[d] > size)
            RaiseRunError(errors, RunErrorOutOfArray);
        // The layout is row-major: in a 3×4 array, indices (2,3) give 1·4 + 2 = 6.
        linear = linear * size + (indices[d] - 1);
    }
    return linear;
}

}  // namespace kortie::language
