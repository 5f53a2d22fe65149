// The storage of one scope of variables: the drawers of a run, or the baskets of one helper
// call. For each number 1..150 and each type (integer, real, string) a slot with a set flag;
// numbers 120, 148 and 150 are keyed lists of single values, pairs and quadruples; numbers
// 121..135 are arrays of up to ten dimensions whose elements live under their linear index;
// 144..147 and 149 stand for groups of the single variables 136..143. Integer storage always
// holds 32-bit values and real storage never holds an infinity or a NaN. A block of a run
// counts what its strings, elements and keyed entries take against the run's memory budget.
#pragma once

#include "language/element_codes.h"
#include "language/memory_budget.h"
#include "language/string_ops.h"
#include "language/symbol_table.h"
#include "language/value.h"

#include <QByteArray>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace kortie::language {

// Where in a block a variable reference points.
enum class tVariableAccess {
    Slot,     // the plain variable
    Key,      // an entry of a keyed list (120, 148, 150)
    Element,  // an element of an array (121..135)
};

// One variable of a block: a slot, a component of a keyed entry, or an array element.
struct tVariableRef {
    tSymbolType type = tSymbolType::Integer;
    int number = 1;  // 1..150
    tVariableAccess access = tVariableAccess::Slot;
    int64_t index = 0;  // the key, or the element's linear index (0 for the first element)
    int part = 0;       // the component of a keyed pair or quadruple, 0..parts − 1
};

// The numbers of a pair or quadruple, or a single number.
struct tNumberParts {
    int count = 1;
    std::array<double, 4> values{};
};

class tVariableBlock {
public:
    static constexpr int Numbers = 150;
    static constexpr int LastWithInitialValue = 143;
    static constexpr int MaxDimensions = 10;
    // The largest array: its linear indices fit the 32-bit index of a variables file.
    static constexpr int64_t MaxArrayElements = 2147483647;

    static bool IsKeyedList(int number) { return number == 120 || number == 148 || number == 150; }
    static bool IsArray(int number) { return number >= 121 && number <= 135; }
    // 2 for the two-part numbers 144..148, 4 for the four-part 149 and 150, 1 otherwise.
    static int PartsOf(int number);
    // The single variables a group stands for (144 is 136 and 137 ... 149 is 140..143);
    // empty for any other number.
    static std::span<const int> GroupMembers(int number);

    // Counts what the block stores against `budget` from now on (null: nothing is counted).
    // Given to a block while it is empty; what it holds is given back when it is cleared or
    // destroyed. A copy of a block is counted nowhere.
    void SetBudget(tMemoryBudget* budget);

    // Back to a new block: every variable unset, no lists, no arrays. Only what was set is
    // touched, so clearing a block a helper call hardly used costs next to nothing.
    void Clear();

    // The drawers 1..143 of banks 203, 206 and 209 whose symbol text has a value part take
    // that value and are marked set: integers read as decimal text (0 when it is none,
    // reduced to 32 bits), reals as a number (0 when it is none), strings as the text.
    void LoadInitialValues(const tSymbolTable& symbols);

    // Whether the variable was given a value (for a key or an element: whether it exists).
    bool IsSet(const tVariableRef& ref) const;
    // A number (kind 0 from integer storage, 15 from real storage). Unset variables, missing
    // keys and unset elements read as 0.
    tValue Read(const tVariableRef& ref, tRunErrors& errors) const;
    // A plain numeric slot 1..Numbers as Read gives it, for readers that checked the number.
    double SlotNumber(tSymbolType type, int number) const
    {
        return type == tSymbolType::Integer ? double(mIntegers[size_t(number - 1)]) : mReals[size_t(number - 1)];
    }
    // Where an integer slot 1..Numbers keeps its value, for readers that look at it often.
    const int32_t* IntegerSlot(int number) const { return &mIntegers[size_t(number - 1)]; }
    // An integer slot 1..Numbers set, increased or decreased by a whole number within 32
    // bits, as ChangeIntegerSlot does it; false, with nothing changed, when the result does
    // not fit in 32 bits.
    bool StepIntegerSlot(int number, tElementCode op, int32_t value)
    {
        // Setting is increasing by the difference, which always lands within 32 bits.
        const int64_t delta = op == OpAssign     ? int64_t(value) - mIntegers[size_t(number - 1)]
                              : op == OpIncrease ? int64_t(value)
                                                 : -int64_t(value);
        return AddToIntegerSlot(number, delta);
    }
    // A string; unset ones read as empty, a missing key is run error code 21.
    QByteArray ReadString(const tVariableRef& ref, tRunErrors& errors) const;
    // Stores a number (integers truncated and reduced to 32 bits); an infinity or a NaN is
    // run error code 6.
    void Write(const tVariableRef& ref, double value, tRunErrors& errors);
    void WriteString(const tVariableRef& ref, const QByteArray& text, tRunErrors& errors);

    // The numeric assignment operators; a failed operation leaves the variable as it was.
    void AssignNumber(const tVariableRef& ref, tElementCode op, const tValue& value, tRunErrors& errors);
    void AssignNumber(const tVariableRef& ref, tElementCode op, tNumber value, tRunErrors& errors)
    {
        // An integer slot set, increased or decreased within 32 bits, the commonest change of
        // a loop, without leaving the caller: what the general change below gives for it.
        if (ref.access == tVariableAccess::Slot && ref.type == tSymbolType::Integer && ref.number >= 1 &&
            ref.number <= Numbers && value.kind != ValueError && ChangeIntegerSlot(ref.number, op, value.number))
            return;
        ChangeNumber(ref, op, value, errors);
    }
    // An integer slot 1..Numbers set, increased or decreased by a finite number to a result
    // within 32 bits, as AssignNumber does it; false, with nothing changed, otherwise.
    bool ChangeIntegerSlot(int number, tElementCode op, double value)
    {
        if ((op != OpAssign && op != OpIncrease && op != OpDecrease) || !std::isfinite(value))
            return false;
        const size_t i = size_t(number - 1);
        const double old = mIntegers[i];
        const double result = op == OpAssign ? value : op == OpIncrease ? old + value : old - value;
        if (!(result >= -2147483648.0 && result < 2147483648.0))
            return false;
        mIntegers[i] = int32_t(result);
        mIntegerSet[i] = true;
        return true;
    }
    // An integer slot 1..Numbers increased by `delta` (within 33 bits) to a result within
    // 32 bits; false, with nothing changed, otherwise.
    bool AddToIntegerSlot(int number, int64_t delta)
    {
        const size_t i = size_t(number - 1);
        const int64_t result = int64_t(mIntegers[i]) + delta;
        if (result != int32_t(result))
            return false;
        mIntegers[i] = int32_t(result);
        mIntegerSet[i] = true;
        return true;
    }
    // The string assignment operators, with the string slot's pending position and direction,
    // which return to none and forward afterwards; the target is marked set in any case.
    void AssignString(const tVariableRef& ref, tElementCode op, const QByteArray& value, tRunErrors& errors);
    void AssignString(const tVariableRef& ref, tElementCode op, double count, tRunErrors& errors);
    // The position and direction written after a string slot as an assignment target.
    void SetStringPosition(int number, const tStringPosition& position);
    tStringPosition StringPosition(int number) const;

    // A pair, quadruple or single number as a whole: a group's members, a keyed entry (by
    // `key`) or a slot.
    tNumberParts ReadParts(tSymbolType type, int number, int64_t key, tRunErrors& errors) const;
    // Assigns every component with the operator. A value with another number of parts than
    // the target raises "Nie można przydzielać zmiennych z różną liczbą składowych." (kind
    // Program). Components kept in fields must be converted by the caller beforehand.
    void AssignParts(tSymbolType type, int number, int64_t key, tElementCode op, const tNumberParts& value,
                     tRunErrors& errors);

    // The keys of a keyed list in increasing order.
    std::vector<int64_t> Keys(tSymbolType type, int number) const;

    // Gives an array 1..10 dimensions of the sizes given, all elements unset, discarding a
    // previous definition. A size below 1, no size or more than ten, or more than
    // MaxArrayElements elements is run error code 9.
    void DefineArray(tSymbolType type, int number, std::span<const int64_t> sizes, tRunErrors& errors);
    // Empty for an array without a definition.
    std::vector<int64_t> ArraySizes(tSymbolType type, int number) const;
    // The linear index of an element given by one index per dimension, each counted from 1;
    // the last index varies fastest. An undefined array, a wrong number of indices or an
    // index outside its dimension is run error code 21.
    int64_t ElementIndex(tSymbolType type, int number, std::span<const int64_t> indices, tRunErrors& errors) const;

private:
    struct tKeyedList {
        std::map<int64_t, std::array<double, 4>> numbers;
        std::map<int64_t, std::array<QByteArray, 4>> texts;
    };
    struct tArray {
        std::vector<int64_t> sizes;
        int64_t count = 0;
        std::map<int64_t, double> numbers;
        std::map<int64_t, QByteArray> texts;
        int64_t bytes = 0;  // what its elements were counted at
    };
    // What the block holds on its budget's account.
    struct tAccount {
        tMemoryBudget* budget = nullptr;
        int64_t bytes = 0;
        tAccount() = default;
        tAccount(const tAccount&) {}
        tAccount& operator=(const tAccount&)
        {
            Close();
            return *this;
        }
        ~tAccount() { Close(); }
        void Close()
        {
            if (budget)
                budget->Give(bytes);
            budget = nullptr;
            bytes = 0;
        }
    };

    void ChangeNumber(const tVariableRef& ref, tElementCode op, tNumber value, tRunErrors& errors);

    std::array<int32_t, Numbers> mIntegers{};
    std::array<double, Numbers> mReals{};
    std::array<QByteArray, Numbers> mStrings;
    std::bitset<Numbers> mIntegerSet, mRealSet, mStringSet;
    std::map<int, tStringPosition> mPositions;  // only the pending ones
    std::map<int, tKeyedList> mLists;           // by StructureKey
    std::map<int, tArray> mArrays;              // by StructureKey; only defined arrays
    tAccount mAccount;

    // Counts `bytes` more (fewer when negative) before a store is made; run error code 17
    // when the budget has no room, and then nothing is counted.
    void Charge(int64_t bytes, tRunErrors& errors)
    {
        if (!mAccount.budget)
            return;
        if (bytes > 0)
            mAccount.budget->Take(bytes, errors);
        else
            mAccount.budget->Give(-bytes);
        mAccount.bytes += bytes;
    }

    static int StructureKey(tSymbolType type, int number) { return int(type) * Numbers + number; }
    static size_t SlotIndex(int number, tRunErrors& errors);
    const tArray& DefinedArray(const tVariableRef& ref, tRunErrors& errors) const;
    void CheckKeyedRef(const tVariableRef& ref, tRunErrors& errors) const;
};

}  // namespace kortie::language
