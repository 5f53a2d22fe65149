/*
 * Checks the language's byte-string operations on CP1250 data. These cover indexing by 1-based
 * positions and ranges, assignment operators applied to a string with a string or a number,
 * occurrence search, character codes, case mapping and comparison. Each operation is called
 * directly on QByteArray values, and its result or modified target is compared with the expected
 * bytes. An optional tStringPosition chooses where an assignment works and in which direction; the
 * helpers build its given and not-given forms. The limit case shows that an oversize result raises
 * an error and leaves the target untouched.
 */
#include "base/cp1250.h"
#include "base/error.h"
#include "language/operators.h"
#include "language/string_ops.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kortie;
using namespace kortie::language;

namespace {

// Builds a given position, forward unless backward is set.
tStringPosition At(int64_t position, bool backward = false)
{
    return {true, position, backward};
}
// Builds no position but the backward direction, so operations work from the end.
tStringPosition Backward()
{
    return {false, 1, true};
}

}  // namespace

TEST(StringOps, IndexingTakesPartsAndRanges)
{
    struct tCase {
        const char* name;
        QByteArray s;
        std::vector<tStringPart> parts;
        QByteArray expected;
    };
    // Positions are 1-based, and a part {from, to} with from above to is read in reverse. Both
    // ends are clamped to the string, so {10, 1} on six characters gives all six reversed, and a
    // part lying wholly outside gives nothing. Parts are joined in order: {1,1}, {6,6} and {3,2}
    // give K, e and ro.
    const std::vector<tCase> cases = {
        {"one position", "Kortie", {{2, 2}}, "o"},
        {"range", "Kortie", {{2, 4}}, "ort"},
        {"reversed range", "Kortie", {{4, 2}}, "tro"},
        {"whole string reversed", "Kortie", {{10, 1}}, "eitroK"},
        {"clamped at the start", "Kortie", {{-3, 3}}, "Kor"},
        {"clamped at the end", "Kortie", {{5, 99}}, "ie"},
        {"wholly after", "Kortie", {{7, 9}}, ""},
        {"wholly before", "Kortie", {{-3, 0}}, ""},
        {"position after the end", "Kortie", {{7, 7}}, ""},
        {"several parts", "Kortie", {{1, 1}, {6, 6}, {3, 2}}, "Kero"},
        {"empty string", "", {{1, 3}}, ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRunErrors errors;
        EXPECT_EQ(IndexString(c.s, c.parts, errors), c.expected);
    }
}

TEST(StringOps, AssignmentWithAString)
{
    struct tCase {
        const char* name;
        QByteArray target;
        tElementCode op;
        QByteArray value;
        tStringPosition position;
        QByteArray expected;
    };
    // Assign replaces the string when no position is given and overwrites from the position when
    // one is. A gap past the end is filled with spaces, so abc at 6 becomes abc, two spaces, XY.
    // Increase and plus append or insert. Decrease and minus remove one occurrence: the first, the
    // last when backward, the first starting at or after a forward position, or the last ending at
    // or before a backward one. In abcabc the bc at 2 ends at 3, so a backward position of 2
    // removes nothing.
    const std::vector<tCase> cases = {
        {"assign", "abc", OpAssign, "xy", {}, "xy"},
        {"overwrite inside", "abcdef", OpAssign, "XY", At(2), "aXYdef"},
        {"overwrite past the end", "abcdef", OpAssign, "XYZ", At(5), "abcdXYZ"},
        {"pad with spaces", "abc", OpAssign, "XY", At(6), "abc  XY"},
        {"position below 1", "abc", OpAssign, "X", At(-4), "Xbc"},
        {"overwrite with nothing", "abc", OpAssign, "", At(2), "abc"},
        {"append", "abc", OpIncrease, "de", {}, "abcde"},
        {"plus appends", "abc", OpPlus, "de", {}, "abcde"},
        {"insert", "abc", OpIncrease, "X", At(2), "aXbc"},
        {"insert past the end", "abc", OpIncrease, "X", At(10), "abcX"},
        {"remove the first", "abcabc", OpDecrease, "bc", {}, "aabc"},
        {"minus removes", "abcabc", OpMinus, "bc", {}, "aabc"},
        {"remove the last", "abcabc", OpDecrease, "bc", Backward(), "abca"},
        {"remove at or after", "abcabc", OpDecrease, "bc", At(3), "abca"},
        {"remove ending at or before", "abcabc", OpDecrease, "bc", At(4, true), "aabc"},
        {"nothing ends early enough", "abcabc", OpDecrease, "bc", At(2, true), "abcabc"},
        {"backward from past the end", "abcabc", OpDecrease, "bc", At(99, true), "abca"},
        {"not found", "abc", OpDecrease, "x", {}, "abc"},
        {"empty value", "abc", OpDecrease, "", {}, "abc"},
        {"longer than the target", "ab", OpDecrease, "abc", {}, "ab"},
        {"other operators", "abc", OpTimes, "x", {}, "abc"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRunErrors errors;
        QByteArray target = c.target;
        AssignString(target, c.op, c.value, c.position, errors);
        EXPECT_EQ(target, c.expected);
    }
}

TEST(StringOps, AssignmentWithANumber)
{
    struct tCase {
        const char* name;
        tElementCode op;
        double count;
        tStringPosition position;
        QByteArray expected;
    };
    // A count removes characters from the start, from the end when backward, from a forward
    // position onward, or ending at a backward position, so 2 ending at 3 removes b and c. Places
    // before the start are dropped and the count is truncated. A negative count flips the
    // direction, and operators other than decrease change nothing.
    const std::vector<tCase> cases = {
        {"first characters", OpDecrease, 2, {}, "cdef"},
        {"last characters", OpDecrease, 2, Backward(), "abcd"},
        {"from a position", OpDecrease, 2, At(3), "abef"},
        {"up to a position", OpDecrease, 2, At(3, true), "adef"},
        {"partly before the start", OpDecrease, 3, At(1, true), "bcdef"},
        {"wholly after the end", OpDecrease, 2, At(10), "abcdef"},
        {"more than there are", OpDecrease, 100, {}, ""},
        {"truncated count", OpDecrease, 1.9, {}, "bcdef"},
        {"zero", OpDecrease, 0, {}, "abcdef"},
        {"negative turns the direction", OpDecrease, -2, {}, "abcd"},
        {"assign leaves it", OpAssign, 5, {}, "abcdef"},
        {"increase leaves it", OpIncrease, 5, {}, "abcdef"},
        {"times leaves it", OpTimes, 5, {}, "abcdef"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray target = "abcdef";
        AssignStringNumber(target, c.op, c.count, c.position);
        EXPECT_EQ(target, c.expected);
    }
}

TEST(StringOps, ResultsBeyondTheLimitAreOutOfMemory)
{
    tRunErrors errors;
    QByteArray target = "abc";
    // A position of 2 to the 50th would need a result far past the limit. The code is set to out
    // of memory and the target stays abc.
    EXPECT_THROW(AssignString(target, OpAssign, "x", At(int64_t(1) << 50), errors), tError);
    EXPECT_EQ(errors.code, RunErrorOutOfMemory);
    EXPECT_EQ(target, QByteArray("abc"));
}

TEST(StringOps, SubstringPositions)
{
    struct tCase {
        const char* name;
        QByteArray sub, s;
        std::optional<int64_t> start;
        int64_t k;
        int64_t expected;
    };
    // A positive k counts occurrences from the start and a negative k counts from the end, without
    // overlap; 0 means none was found. In aaaaa searched backward, the last aa is at 4, so the
    // next one that does not overlap it is at 2. A start limits where the search runs: in
    // abababab, starting from 2 skips the occurrence at 1 and gives 3. INT64_MIN gives 0.
    const std::vector<tCase> cases = {
        {"first", "ab", "abababab", {}, 1, 1},
        {"second", "ab", "abababab", {}, 2, 3},
        {"last", "ab", "abababab", {}, -1, 7},
        {"second from the end", "ab", "abababab", {}, -2, 5},
        {"from a start", "ab", "abababab", 2, 1, 3},
        {"backward from a start", "ab", "abababab", 4, -1, 3},
        {"occurrences do not overlap", "aa", "aaaa", {}, 2, 3},
        {"no third", "aa", "aaaa", {}, 3, 0},
        {"backward without overlap", "aa", "aaaaa", {}, -2, 2},
        {"k is 0", "ab", "ab", {}, 0, 0},
        {"empty substring", "", "ab", {}, 1, 0},
        {"empty string", "a", "", {}, 1, 0},
        {"start after the end", "a", "abc", 9, 1, 0},
        {"backward start before the beginning", "a", "abc", 0, -1, 0},
        {"backward start after the end", "c", "abc", 9, -1, 3},
        {"smallest k", "a", "aaa", {}, INT64_MIN, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubstringPosition(c.sub, c.s, c.start, c.k), c.expected);
    }
}

TEST(StringOps, CharactersAndCase)
{
    // A code is reduced to one byte: 321 is 256 + 65, and -65.9 gives the same as 65. Code 0 gives
    // a one-byte string, not an empty one.
    EXPECT_EQ(CharacterFromCode(65), QByteArray("A"));
    EXPECT_EQ(CharacterFromCode(-65.9), QByteArray("A"));
    EXPECT_EQ(CharacterFromCode(321), QByteArray("A"));
    EXPECT_EQ(CharacterFromCode(0), QByteArray(1, '\0'));

    // Case mapping covers the CP1250 letters beyond ASCII, Polish and Slovak ones included, in
    // both directions.
    const QByteArray lower = ToCp1250(u"zażółć gęślą jaźń ľšťž");
    const QByteArray upper = ToCp1250(u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ ĽŠŤŽ");
    EXPECT_EQ(ToUpper(lower), upper);
    EXPECT_EQ(ToLower(upper), lower);
    // Without a partner in the code page: sharp s, micro sign, the euro sign, digits.
    const QByteArray fixed = ToCp1250(u"ßµ€19");
    EXPECT_EQ(ToUpper(fixed), fixed);
    EXPECT_EQ(ToLower(fixed), fixed);
}

TEST(StringOps, ComparisonIsExactAndUnsigned)
{
    // Bytes compare as unsigned values with no case folding, so A sorts before a and a CP1250
    // letter above 127 sorts after z. A null array and an empty one are equal.
    EXPECT_EQ(CompareStrings("abc", "abc"), 0);
    EXPECT_EQ(CompareStrings(QByteArray(), ""), 0);
    EXPECT_LT(CompareStrings("ab", "abc"), 0);
    EXPECT_GT(CompareStrings("b", "abc"), 0);
    EXPECT_LT(CompareStrings("Abc", "abc"), 0);
    EXPECT_GT(CompareStrings(ToCp1250(u"ą"), "z"), 0);
}
