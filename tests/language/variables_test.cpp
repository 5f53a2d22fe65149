/*
 * Checks tVariableBlock, which holds integer, real and string variables addressed by type and
 * number through a tVariableRef. A reference names a plain slot, an entry in a keyed list, or an
 * element of a defined array. Writes convert and check values; on failure a run error code is set
 * in tRunErrors before the generic syntax error is raised, and the old value is kept. Initial
 * values load from drawer symbols, some numbers stand for groups of slots written as several
 * parts, and a pending string position steers the next string assignment. An attached
 * tMemoryBudget counts what each store takes.
 */
#include "base/cp1250.h"
#include "base/error.h"
#include "language/operators.h"
#include "language/run_errors.h"
#include "language/variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace kortie;
using namespace kortie::language;

namespace {

constexpr tSymbolType Int = tSymbolType::Integer;
constexpr tSymbolType Real = tSymbolType::Real;
constexpr tSymbolType Str = tSymbolType::String;

// A plain numbered variable; key and part stay 0.
tVariableRef Slot(tSymbolType type, int number)
{
    return {type, number, tVariableAccess::Slot, 0, 0};
}
// An entry of a keyed list, with an optional part for variables that hold several numbers per key.
tVariableRef Key(tSymbolType type, int number, int64_t key, int part = 0)
{
    return {type, number, tVariableAccess::Key, key, part};
}
// An array element given by its linear index, as returned by ElementIndex.
tVariableRef Element(tSymbolType type, int number, int64_t index)
{
    return {type, number, tVariableAccess::Element, index, 0};
}

// The run error code that `action` sets before raising the generic syntax error; -1 when it
// raises nothing or something else.
int RaisedCode(const std::function<void(tRunErrors&)>& action)
{
    tRunErrors errors;
    try {
        action(errors);
    } catch (const tError& e) {
        if (e.Kind() == tErrorKind::Syntax && e.TextNo() == TextWrongExpression)
            return errors.code;
    }
    return -1;
}

}  // namespace

TEST(Variables, IntegerSlotsTruncateAndWrap)
{
    // An unset integer slot reads as 0 without becoming set.
    tVariableBlock block;
    tRunErrors errors;
    EXPECT_FALSE(block.IsSet(Slot(Int, 5)));
    EXPECT_EQ(block.Read(Slot(Int, 5), errors), tValue::Integer(0));

    struct tCase {
        double value, stored;
    };
    // Integers are truncated toward zero and wrapped into 32 bits. For example, 1e10 minus twice
    // 4294967296 is 1410065408, and 2147483648 wraps to -2147483648.
    const tCase cases[] = {{3.99, 3}, {-3.99, -3}, {2147483648.0, -2147483648.0}, {1e10, 1410065408}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.value);
        block.Write(Slot(Int, 5), c.value, errors);
        EXPECT_EQ(block.Read(Slot(Int, 5), errors), tValue::Integer(c.stored));
    }
    EXPECT_TRUE(block.IsSet(Slot(Int, 5)));
    // Integer and real slots with the same number are separate variables.
    EXPECT_FALSE(block.IsSet(Slot(Real, 5)));

    block.Write(Slot(Real, 5), -3.99, errors);
    EXPECT_EQ(block.Read(Slot(Real, 5), errors), tValue::Real(-3.99));

    // Infinity or NaN raises impossible math, and the real slot keeps -3.99 afterwards. Slot
    // number 151 is refused as a wrong expression.
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.Write(Slot(Real, 5), INFINITY, e); }), RunErrorImpossibleMath);
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.Write(Slot(Int, 5), NAN, e); }), RunErrorImpossibleMath);
    EXPECT_EQ(block.Read(Slot(Real, 5), errors), tValue::Real(-3.99));
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.Read(Slot(Int, 151), e); }), RunErrorWrongExpression);
}

TEST(Variables, NumericAssignmentsLeaveTheVariableOnFailure)
{
    tVariableBlock block;
    tRunErrors errors;
    block.Write(Slot(Int, 1), 10, errors);
    // Dividing by zero here sets both the code and the last error number without raising, and the
    // variable keeps 10.
    block.AssignNumber(Slot(Int, 1), OpDivide, tValue::Integer(0), errors);
    EXPECT_EQ(block.Read(Slot(Int, 1), errors), tValue::Integer(10));
    EXPECT_EQ(errors.code, RunErrorDivisionByZero);
    EXPECT_EQ(errors.lastNumber, LastErrorDivisionByZero);

    block.AssignNumber(Slot(Int, 1), OpDivide, tValue::Integer(4), errors);
    // Integer division: 10 / 4 stores 2.
    EXPECT_EQ(block.Read(Slot(Int, 1), errors), tValue::Integer(2));

    // Increasing an unset real slot starts from 0 and marks it set.
    block.AssignNumber(Slot(Real, 2), OpIncrease, tValue::Real(0.5), errors);
    EXPECT_EQ(block.Read(Slot(Real, 2), errors), tValue::Real(0.5));
    EXPECT_TRUE(block.IsSet(Slot(Real, 2)));
}

TEST(Variables, InitialValuesComeFromTheDrawerSymbols)
{
    tSymbolTable symbols;
    // The symbol number chooses the variable: 203005 fills integer slot 5, 206001 real slot 1 and
    // 209003 string slot 3. Values follow the equals sign. A space before a number is skipped, a
    // comma marks the decimal part, and string values keep their spaces.
    symbols.SetSymbol(203005, "Licznik= 42", 0);
    symbols.SetSymbol(203006, "A=abc", 0);
    symbols.SetSymbol(203007, "B", 0);
    symbols.SetSymbol(203008, "C=3000000000", 0);
    symbols.SetSymbol(206001, "x=2,5", 0);
    symbols.SetSymbol(206002, "y=1e999", 0);
    symbols.SetSymbol(209003, ToCp1250(u"s= żółw "), 0);
    symbols.SetSymbol(209004, "pusty=", 0);
    symbols.SetSymbol(203144, "XY=1,2", 0);
    symbols.SetSymbol(204009, "koszyk=9", 0);

    tVariableBlock block;
    block.LoadInitialValues(symbols);
    tRunErrors errors;
    EXPECT_EQ(block.Read(Slot(Int, 5), errors), tValue::Integer(42));
    // Text that is not a number still sets the slot, to 0, while a name without an equals sign
    // sets nothing. A value of 3000000000 wraps as a write does, to -1294967296, and 1e999 gives
    // 0.
    EXPECT_EQ(block.Read(Slot(Int, 6), errors), tValue::Integer(0));
    EXPECT_TRUE(block.IsSet(Slot(Int, 6)));
    EXPECT_FALSE(block.IsSet(Slot(Int, 7)));
    EXPECT_EQ(block.Read(Slot(Int, 8), errors), tValue::Integer(-1294967296));
    EXPECT_EQ(block.Read(Slot(Real, 1), errors), tValue::Real(2.5));
    EXPECT_EQ(block.Read(Slot(Real, 2), errors), tValue::Real(0));
    EXPECT_EQ(block.ReadString(Slot(Str, 3), errors), ToCp1250(u" żółw "));
    EXPECT_TRUE(block.IsSet(Slot(Str, 4)));
    // Symbols 203144 and 204009 leave no slot set.
    EXPECT_FALSE(block.IsSet(Slot(Int, 144)));
    EXPECT_FALSE(block.IsSet(Slot(Int, 9)));
    // The standard names have no value part.
    EXPECT_FALSE(block.IsSet(Slot(Int, 1)));
}

TEST(Variables, KeyedLists)
{
    tVariableBlock block;
    tRunErrors errors;
    // A missing key reads 0 and stays unset.
    EXPECT_EQ(block.Read(Key(Int, 120, 7), errors), tValue::Integer(0));
    EXPECT_FALSE(block.IsSet(Key(Int, 120, 7)));

    block.Write(Key(Int, 120, 30), 3.7, errors);
    block.Write(Key(Int, 120, -5), 1, errors);
    block.Write(Key(Int, 120, 7), 2, errors);
    EXPECT_EQ(block.Read(Key(Int, 120, 30), errors), tValue::Integer(3));
    // Keys come back in ascending order whatever the order of the writes, and each type keeps its
    // own list.
    EXPECT_EQ(block.Keys(Int, 120), (std::vector<int64_t>{-5, 7, 30}));
    EXPECT_TRUE(block.Keys(Real, 120).empty());

    // Real 148 takes two parts per key. A key never written reads as zeros in each part.
    block.AssignParts(Real, 148, 2, OpAssign, {2, {1.5, 2.5}}, errors);
    const tNumberParts pair = block.ReadParts(Real, 148, 2, errors);
    EXPECT_EQ(pair.count, 2);
    EXPECT_EQ(pair.values[0], 1.5);
    EXPECT_EQ(pair.values[1], 2.5);
    EXPECT_EQ(block.ReadParts(Real, 148, 3, errors).values[1], 0);
    EXPECT_EQ(block.Read(Key(Real, 150, 1, 3), errors), tValue::Real(0));

    block.WriteString(Key(Str, 120, 4), "cztery", errors);
    EXPECT_EQ(block.ReadString(Key(Str, 120, 4), errors), QByteArray("cztery"));
    // A missing string key raises out of array instead of reading empty, unlike a missing number
    // key.
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.ReadString(Key(Str, 120, 5), e); }), RunErrorOutOfArray);

    // Part 2 of integer 148, and keyed access to plain slot 5, are both wrong expressions.
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.Read(Key(Int, 148, 1, 2), e); }), RunErrorWrongExpression);
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.Read(Key(Int, 5, 1), e); }), RunErrorWrongExpression);
}

TEST(Variables, Arrays)
{
    tVariableBlock block;
    tRunErrors errors;
    const std::vector<int64_t> sizes = {3, 4};
    // Indices are 1-based per dimension and map to one linear index with the last index fastest.
    // So {2, 3} in a 3 by 4 array is (2 - 1) * 4 + (3 - 1) = 6, and {3, 4} is 11.
    block.DefineArray(Int, 121, sizes, errors);
    EXPECT_EQ(block.ArraySizes(Int, 121), sizes);
    EXPECT_TRUE(block.ArraySizes(Real, 121).empty());

    const std::vector<int64_t> at23 = {2, 3};
    const int64_t linear = block.ElementIndex(Int, 121, at23, errors);
    EXPECT_EQ(linear, 6);
    EXPECT_EQ(block.Read(Element(Int, 121, linear), errors), tValue::Integer(0));
    block.Write(Element(Int, 121, linear), 9.9, errors);
    EXPECT_EQ(block.Read(Element(Int, 121, linear), errors), tValue::Integer(9));
    const std::vector<int64_t> last = {3, 4};
    EXPECT_EQ(block.ElementIndex(Int, 121, last, errors), 11);

    // Defining an array again discards its elements.
    block.DefineArray(Int, 121, sizes, errors);
    EXPECT_FALSE(block.IsSet(Element(Int, 121, linear)));

    block.DefineArray(Str, 135, std::vector<int64_t>{2}, errors);
    // String elements start empty.
    EXPECT_EQ(block.ReadString(Element(Str, 135, 1), errors), QByteArray());

    struct tIndexCase {
        const char* name;
        tSymbolType type;
        int number;
        std::vector<int64_t> indices;
    };
    // Indices outside the sizes, the wrong number of indices, an undefined array or the wrong type
    // all raise out of array.
    const std::vector<tIndexCase> outside = {
        {"row 0", Int, 121, {0, 1}},
        {"column past the end", Int, 121, {1, 5}},
        {"too few indices", Int, 121, {1}},
        {"too many indices", Int, 121, {1, 1, 1}},
        {"undefined array", Int, 122, {1}},
        {"other type", Real, 121, {1, 1}},
    };
    for (const tIndexCase& c : outside) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.ElementIndex(c.type, c.number, c.indices, e); }),
                  RunErrorOutOfArray);
    }
    // Linear index 12 is one past the last of the 12 elements.
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.Read(Element(Int, 121, 12), e); }), RunErrorOutOfArray);
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.Write(Element(Int, 122, 0), 1, e); }), RunErrorOutOfArray);

    // Sizes must be present and at least 1, with at most ten dimensions. The total must stay
    // within a limit, even when the product would overflow. So 65536 by 65536 is refused, while
    // ten dimensions of 8 are accepted.
    const std::vector<std::vector<int64_t>> wrongSizes = {
        {},
        {0},
        {3, -1},
        std::vector<int64_t>(11, 1),
        {65536, 65536},
        {INT64_MAX, INT64_MAX},
    };
    for (const auto& s : wrongSizes) {
        SCOPED_TRACE(s.size());
        EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.DefineArray(Int, 123, s, e); }), RunErrorArraySize);
    }
    // Number 120 holds a keyed list, and defining an array there is a wrong expression.
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.DefineArray(Int, 120, sizes, e); }), RunErrorWrongExpression);
    block.DefineArray(Int, 123, std::vector<int64_t>(10, 8), errors);
    EXPECT_EQ(block.ArraySizes(Int, 123).size(), 10u);
}

TEST(Variables, GroupsStandForSingleVariables)
{
    tVariableBlock block;
    tRunErrors errors;
    // Group 144 writes its two parts to slots 136 and 137.
    block.AssignParts(Int, 144, 0, OpAssign, {2, {3, 4}}, errors);
    EXPECT_EQ(block.Read(Slot(Int, 136), errors), tValue::Integer(3));
    EXPECT_EQ(block.Read(Slot(Int, 137), errors), tValue::Integer(4));

    // Groups overlap: 146 covers the first two members of 149, and 147 starts at its third. So
    // increasing 146 by {1, 2} turns {10, 20, 30, 40} into {11, 22, 30, 40}, and 147 reads 30
    // first.
    block.AssignParts(Int, 149, 0, OpAssign, {4, {10, 20, 30, 40}}, errors);
    block.AssignParts(Int, 146, 0, OpIncrease, {2, {1, 2}}, errors);
    const tNumberParts rectangle = block.ReadParts(Int, 149, 0, errors);
    EXPECT_EQ(rectangle.count, 4);
    EXPECT_EQ(rectangle.values, (std::array<double, 4>{11, 22, 30, 40}));
    EXPECT_EQ(block.ReadParts(Int, 147, 0, errors).values[0], 30);

    struct tCase {
        int number, parts;
    };
    // A part count that differs from the group's size, or parts given to a plain slot, raises a
    // Program error with TextPartsDiffer instead of setting a run error code. Slot 136 keeps 3.
    const tCase mismatches[] = {{144, 4}, {149, 2}, {150, 2}, {148, 1}, {5, 2}};
    for (const tCase& c : mismatches) {
        SCOPED_TRACE(c.number);
        try {
            block.AssignParts(Int, c.number, 0, OpAssign, {c.parts, {}}, errors);
            ADD_FAILURE() << "nothing raised";
        } catch (const tError& e) {
            EXPECT_EQ(e.Kind(), tErrorKind::Program);
            EXPECT_EQ(e.TextNo(), TextPartsDiffer);
        }
    }
    EXPECT_EQ(block.Read(Slot(Int, 136), errors), tValue::Integer(3));
    // GroupMembers is static. Number 145 has two members, and 148, though it takes parts per key,
    // is not a group.
    EXPECT_EQ(tVariableBlock::GroupMembers(145).size(), 2u);
    EXPECT_TRUE(tVariableBlock::GroupMembers(148).empty());
}

TEST(Variables, StringAssignmentsUseAndResetThePendingPosition)
{
    tVariableBlock block;
    tRunErrors errors;
    block.AssignString(Slot(Str, 1), OpAssign, QByteArray("Kortie"), errors);
    // A pending position for string 1 applies to the next assignment only. Overwriting from 2
    // gives KAROie, and the position is cleared afterwards.
    block.SetStringPosition(1, {true, 2, false});
    block.AssignString(Slot(Str, 1), OpAssign, QByteArray("ARO"), errors);
    EXPECT_EQ(block.ReadString(Slot(Str, 1), errors), QByteArray("KAROie"));
    EXPECT_FALSE(block.StringPosition(1).given);

    block.AssignString(Slot(Str, 1), OpIncrease, QByteArray("!"), errors);
    EXPECT_EQ(block.ReadString(Slot(Str, 1), errors), QByteArray("KAROie!"));

    // A backward position with a number removes the last two characters, and the backward flag is
    // reset too.
    block.SetStringPosition(1, {false, 1, true});
    block.AssignString(Slot(Str, 1), OpDecrease, 2.0, errors);
    EXPECT_EQ(block.ReadString(Slot(Str, 1), errors), QByteArray("KAROi"));
    EXPECT_FALSE(block.StringPosition(1).backward);

    EXPECT_FALSE(block.IsSet(Slot(Str, 2)));
    // An operator that changes nothing still marks the string set, as empty.
    block.AssignString(Slot(Str, 2), OpTimes, QByteArray("x"), errors);
    EXPECT_TRUE(block.IsSet(Slot(Str, 2)));
    EXPECT_EQ(block.ReadString(Slot(Str, 2), errors), QByteArray());

    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block.ReadString(Slot(Int, 1), e); }), RunErrorWrongExpression);
}

// The budget sees every store that takes memory: a string's length, an element's or a keyed
// entry's place, and their changes; what a block stops holding goes back. A store past the
// limit is run error 17 and leaves the variable as it was.
TEST(Variables, StoresAreCountedAgainstTheRunsMemoryBudget)
{
    // The limit is 10000 bytes. Defining the 100-element array costs nothing until an element is
    // stored.
    tMemoryBudget budget(10000);
    tRunErrors errors;
    auto block = std::make_unique<tVariableBlock>();
    block->SetBudget(&budget);
    const QByteArray kilobyte(1000, 'k');
    std::vector<int64_t> sizes = {100};
    block->DefineArray(Str, 121, sizes, errors);

    // Each element or keyed entry costs its length plus 64. The new element adds 1064 to 6, and
    // replacing it with x leaves 6 + 1 + 64 = 71. A number in a new key adds 64, writing the same
    // key again adds nothing, and redefining the array gives back 65.
    const struct {
        const char* what;
        std::function<void(tVariableBlock&, tRunErrors&)> store;
        int64_t used;  // what the budget counts afterwards
    } steps[] = {
        {"slot", [&](tVariableBlock& b, tRunErrors& e) { b.WriteString(Slot(Str, 1), kilobyte, e); }, 1000},
        {"slot shortened", [&](tVariableBlock& b, tRunErrors& e) { b.WriteString(Slot(Str, 1), "abcd", e); }, 4},
        {"slot appended in place", [&](tVariableBlock& b, tRunErrors& e) { b.AssignString(Slot(Str, 1), OpIncrease, "ef", e); }, 6},
        {"new element", [&](tVariableBlock& b, tRunErrors& e) { b.WriteString(Element(Str, 121, 7), kilobyte, e); }, 1070},
        {"element replaced", [&](tVariableBlock& b, tRunErrors& e) { b.WriteString(Element(Str, 121, 7), "x", e); }, 71},
        {"new keyed entry", [&](tVariableBlock& b, tRunErrors& e) { b.WriteString(Key(Str, 120, 5), kilobyte, e); }, 1135},
        {"number in a new key", [&](tVariableBlock& b, tRunErrors& e) { b.Write(Key(Int, 120, 9), 1, e); }, 1199},
        {"same key again", [&](tVariableBlock& b, tRunErrors& e) { b.Write(Key(Int, 120, 9), 2, e); }, 1199},
        {"array redefined", [&](tVariableBlock& b, tRunErrors& e) { b.DefineArray(Str, 121, sizes, e); }, 1134},
    };
    for (const auto& s : steps) {
        s.store(*block, errors);
        EXPECT_EQ(budget.Used(), s.used) << s.what;
    }

    // Past the limit: refused before anything is stored.
    const QByteArray tooLong(9000, 'z');
    // With 1134 used, 9000 more would pass 10000, so the store is refused and the element stays
    // unset.
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block->WriteString(Element(Str, 121, 3), tooLong, e); }), RunErrorOutOfMemory);
    EXPECT_FALSE(block->IsSet(Element(Str, 121, 3)));
    // Appending to the slot is checked against the limit too, and abcdef is kept.
    EXPECT_EQ(RaisedCode([&](tRunErrors& e) { block->AssignString(Slot(Str, 1), OpIncrease, tooLong, e); }), RunErrorOutOfMemory);
    EXPECT_EQ(block->ReadString(Slot(Str, 1), errors), QByteArray("abcdef"));
    EXPECT_EQ(budget.Used(), 1134);

    // What a block holds goes back when it is cleared, and when it goes.
    block->Clear();
    EXPECT_EQ(budget.Used(), 0);
    block->WriteString(Slot(Str, 2), kilobyte, errors);
    EXPECT_EQ(budget.Used(), 1000);
    block.reset();
    EXPECT_EQ(budget.Used(), 0);
}
