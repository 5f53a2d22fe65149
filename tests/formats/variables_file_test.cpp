/*
 * Tests the variables file format from end to end. AppendBlockRecords turns a tVariableBlock into
 * records, which are encoded or written to disk, then decoded or read back. PrepareArrays followed
 * by StoreRecords loads them into a fresh block. Byte streams built by hand from FileStart and
 * tByteWriter pin the exact layout and check three things: damaged files throw a file error, a
 * foreign head gives no value, and unknown record kinds are stepped over. Further cases cover file
 * naming, the record filter and records that fit no variable.
 */
#include "base/byte_writer.h"
#include "base/error.h"
#include "formats/variables_file.h"
#include "language/run_errors.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::formats;
using namespace kortie::language;

namespace {

// The banks passed to Code for integer, real and string drawers; every test below uses these same
// three.
constexpr int IntDrawers = 203;
constexpr int RealDrawers = 206;
constexpr int StringDrawers = 209;

// Variable numbers in these tests are one-based, while world::ItemCode takes a zero-based index,
// so Code(IntDrawers, 121) passes 120. The filter test undoes this with world::IndexOf(code) + 1.
tElementCode Code(int bank, int number)
{
    return world::ItemCode(bank, number - 1);
}

// These three helpers each build a tVariableRef with one access kind: Slot for a plain variable,
// Key for a keyed value with an optional part, and Element for an array element by flat index.
// Fields an access kind does not use are zero.
tVariableRef Slot(tSymbolType type, int number)
{
    return {type, number, tVariableAccess::Slot, 0, 0};
}

tVariableRef Key(tSymbolType type, int number, int64_t key, int part = 0)
{
    return {type, number, tVariableAccess::Key, key, part};
}

tVariableRef Element(tSymbolType type, int number, int64_t index)
{
    return {type, number, tVariableAccess::Element, index, 0};
}

// The start of a file: magic, the size table given and the record count.
tByteWriter FileStart(const std::vector<std::pair<int32_t, int32_t>>& table, int32_t count)
{
    tByteWriter w;
    // The magic text is preceded by its length, 20, and followed by a zero byte. Together these
    // are the 4 + 21 bytes counted in recordsStart in the damaged-file test.
    w.I32(20);
    w.Bytes("Kortie's varfile 1.0");
    w.U8(0);
    // Each table entry pairs a record kind with its payload size in bytes; the reader relies on
    // these sizes to step from one record to the next.
    w.I32(int32_t(table.size()));
    for (const auto& [kind, size] : table) {
        w.I32(kind);
        w.I32(size);
    }
    // The record count comes last, and the records follow it directly.
    w.I32(count);
    return w;
}

// Eight kind and size pairs, 64 bytes on disk. The part-real test relies on the 12-byte and
// 24-byte sizes here.
const std::vector<std::pair<int32_t, int32_t>> StandardTable = {{0, 4},  {2, 44},  {4, 8},  {6, 48},
                                                                {8, 8},  {12, 12}, {24, 16}, {28, 24}};

std::vector<tVariableRecord> Decode(const QByteArray& data, const tVariableFilter* filter = nullptr)
{
    // Every decode here uses the name "t.V01", which the damaged-file test expects to see in its
    // error messages.
    std::optional<std::vector<tVariableRecord>> records = DecodeVariables(data, QStringLiteral("t.V01"), filter);
    // A missing value fails the test but still returns an empty vector, so the caller goes on and
    // reports its own mismatches too.
    EXPECT_TRUE(records.has_value());
    return records.value_or(std::vector<tVariableRecord>());
}

}  // namespace

TEST(VariablesFile, NameFollowsProjectAndNumberModulo100)
{
    struct tCase {
        QString prefix;
        int number;
        QString name;
    };
    // Only the number modulo 100 is used, so 142 and 42 give the same name. -1 gives 99, so
    // negatives wrap into 0..99 instead of keeping a sign. An empty prefix falls back to "prog".
    const std::vector<tCase> cases = {
        {QString(), 3, QStringLiteral("prog.V03")},
        {QStringLiteral("/dom/PARK"), 7, QStringLiteral("/dom/PARK.V07")},
        {QStringLiteral("/dom/PARK"), 42, QStringLiteral("/dom/PARK.V42")},
        {QStringLiteral("/dom/PARK"), 142, QStringLiteral("/dom/PARK.V42")},
        {QStringLiteral("las"), -1, QStringLiteral("las.V99")},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(VariablesFileName(c.prefix, c.number), c.name) << c.number;
}

TEST(VariablesFile, OneIntegerDrawerIsTheseBytes)
{
    tVariableBlock block;
    tRunErrors errors;
    block.Write(Slot(tSymbolType::Integer, 1), 7, errors);
    std::vector<tVariableRecord> records;
    AppendBlockRecords(block, tSymbolKind::Drawer, records);
    // The expected bytes follow FileStart exactly: the length, the magic and its zero byte, a
    // table count of eight, the pairs of StandardTable, and a record count of one. One record
    // follows, made of code, index and kind, then the four-byte integer 7.
    const QByteArray expected = QByteArray::fromHex(
        "14000000" "4b6f7274696527732076617266696c6520312e30" "00"
        "08000000"
        "0000000004000000" "020000002c000000" "0400000008000000" "0600000030000000"
        "0800000008000000" "0c0000000c000000" "1800000010000000" "1c00000018000000"
        "01000000"
        "f9180300" "00000000" "00000000" "07000000");
    EXPECT_EQ(EncodeVariables(records).toHex(), expected.toHex());
}

TEST(VariablesFile, WrittenAndReadBackGivesEveryDrawerKindItsValue)
{
    tVariableBlock block;
    tRunErrors errors;
    const QByteArray longText(5000, 'k');  // longer than the old 4096-byte buffer
    // Every drawer access is covered here: plain slots, keys with and without parts, and arrays of
    // integers, reals and strings.
    block.Write(Slot(tSymbolType::Integer, 5), -7, errors);
    block.Write(Slot(tSymbolType::Real, 3), 2.5, errors);
    block.WriteString(Slot(tSymbolType::String, 2), longText, errors);
    block.Write(Slot(tSymbolType::Integer, 136), 11, errors);  // 144 is 136 and 137
    block.Write(Slot(tSymbolType::Integer, 137), 12, errors);
    block.Write(Key(tSymbolType::Integer, 120, -4), 99, errors);
    block.Write(Key(tSymbolType::Integer, 148, 7, 0), 3, errors);
    block.Write(Key(tSymbolType::Integer, 148, 7, 1), 4, errors);
    const std::array<double, 4> quad = {1.5, -2.25, 1024.125, 300000};
    for (int p = 0; p < 4; ++p)
        block.Write(Key(tSymbolType::Real, 150, -2, p), quad[size_t(p)], errors);
    block.Write(Key(tSymbolType::Real, 148, 1, 0), 0.75, errors);
    block.Write(Key(tSymbolType::Real, 148, 1, 1), -6, errors);
    block.WriteString(Key(tSymbolType::String, 120, 9), "abc", errors);
    block.WriteString(Key(tSymbolType::String, 148, 2, 1), "yz", errors);
    const std::array<int64_t, 2> sizes = {2, 3};
    block.DefineArray(tSymbolType::Integer, 121, sizes, errors);
    block.Write(Element(tSymbolType::Integer, 121, 3), 42, errors);  // [2, 1]
    const std::array<int64_t, 1> four = {4};
    block.DefineArray(tSymbolType::Real, 122, four, errors);
    block.Write(Element(tSymbolType::Real, 122, 2), 0.1, errors);
    block.DefineArray(tSymbolType::String, 123, four, errors);
    block.WriteString(Element(tSymbolType::String, 123, 0), "ala", errors);

    std::vector<tVariableRecord> written;
    AppendBlockRecords(block, tSymbolKind::Drawer, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proj.V03"));
    ASSERT_TRUE(WriteVariables(path, written).ok);
    // The name read back differs in case from the one written, so the reader must find the file
    // whatever the case of its name.
    const std::optional<std::vector<tVariableRecord>> read = ReadVariables(dir.filePath(QStringLiteral("PROJ.v03")));
    ASSERT_TRUE(read.has_value());
    // The whole record list must match field for field before any value is loaded into a block.
    EXPECT_EQ(*read, written);

    // The element record of array 121 keeps both its flat index and its per-dimension index; the
    // third dimension is unused here and stays zero.
    const auto element = std::find_if(read->begin(), read->end(), [](const tVariableRecord& r) {
        return r.code == Code(IntDrawers, 121);
    });
    ASSERT_NE(element, read->end());
    EXPECT_EQ(element->index, 3);
    EXPECT_EQ(element->kind, VarKindArray);
    EXPECT_EQ(element->elementIndex[0], 2);
    EXPECT_EQ(element->elementIndex[1], 1);
    EXPECT_EQ(element->elementIndex[2], 0);

    // Into a fresh block: 121 keeps the program's own definition, 122 and 123 get one.
    tVariableBlock back;
    // Array 121 is defined before loading, so PrepareArrays must keep that definition. Arrays 122
    // and 123 are not defined, so their sizes come from the records.
    back.DefineArray(tSymbolType::Integer, 121, sizes, errors);
    // PrepareArrays sizes the arrays first, and only then does StoreRecords write values into
    // them.
    PrepareArrays(*read, {}, back, nullptr);
    StoreRecords(*read, back, nullptr, errors);
    EXPECT_EQ(back.Read(Slot(tSymbolType::Integer, 5), errors).number, -7);
    EXPECT_EQ(back.Read(Slot(tSymbolType::Real, 3), errors).number, 2.5);
    EXPECT_EQ(back.ReadString(Slot(tSymbolType::String, 2), errors), longText);
    EXPECT_EQ(back.ReadParts(tSymbolType::Integer, 144, 0, errors).values[1], 12);
    EXPECT_EQ(back.Read(Key(tSymbolType::Integer, 120, -4), errors).number, 99);
    EXPECT_EQ(back.Read(Key(tSymbolType::Integer, 148, 7, 1), errors).number, 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(back.Read(Key(tSymbolType::Real, 150, -2, p), errors).number, quad[size_t(p)]);
    EXPECT_EQ(back.Read(Key(tSymbolType::Real, 148, 1, 0), errors).number, 0.75);
    EXPECT_EQ(back.Read(Key(tSymbolType::Real, 148, 1, 1), errors).number, -6);
    EXPECT_EQ(back.ReadString(Key(tSymbolType::String, 120, 9), errors), QByteArray("abc"));
    EXPECT_EQ(back.ReadString(Key(tSymbolType::String, 148, 2, 1), errors), QByteArray("yz"));
    // Part 0 of this key was never written, and it reads back empty.
    EXPECT_EQ(back.ReadString(Key(tSymbolType::String, 148, 2, 0), errors), QByteArray());
    EXPECT_EQ(back.Read(Element(tSymbolType::Integer, 121, 3), errors).number, 42);
    // Element 2 of array 121 was never written, and it stays unset after loading.
    EXPECT_FALSE(back.IsSet(Element(tSymbolType::Integer, 121, 2)));
    EXPECT_EQ(back.Read(Element(tSymbolType::Real, 122, 2), errors).number, 0.1);
    // Array 122 was defined with four elements, but the file holds only element 2. The definition
    // built from the records is therefore 3, just enough for indices 0 to 2.
    EXPECT_EQ(back.ArraySizes(tSymbolType::Real, 122), std::vector<int64_t>{3});
    EXPECT_EQ(back.ReadString(Element(tSymbolType::String, 123, 0), errors), QByteArray("ala"));
}

TEST(VariablesFile, PartRealsTakeExactlyTheTableSize)
{
    // Each pair is a variable number and its expected payload size: two six-byte parts for 148 and
    // four for 150.
    for (const auto& [number, size] : {std::pair{148, 12}, std::pair{150, 24}}) {
        tVariableRecord r;
        r.code = Code(RealDrawers, number);
        r.index = 1;
        r.kind = VarKindReal | VarKindTwoPart | (number == 150 ? VarKindFourPart : 0);
        r.parts = number == 150 ? 4 : 2;
        // Worked result: 1e300 reads back above 1e38, and -3.0e-50 is too small for the format, so
        // it reads back as 0. The values 7 and -0.5 come back exactly.
        r.numbers = {7, 1e300, -3.0e-50, -0.5};  // beyond a six-byte real: kept at its limits
        const std::array<tVariableRecord, 1> one = {r};
        const QByteArray bytes = EncodeVariables(one);
        // The file grows by the 12 bytes of code, index and kind plus exactly the table's payload
        // size, with no length field in between.
        EXPECT_EQ(bytes.size(), EncodeVariables({}).size() + 12 + size) << number;
        const std::vector<tVariableRecord> back = Decode(bytes);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].numbers[0], 7);
        EXPECT_GT(back[0].numbers[1], 1e38);
        if (number == 150) {
            EXPECT_EQ(back[0].numbers[2], 0);
            EXPECT_EQ(back[0].numbers[3], -0.5);
        }
    }
}

TEST(VariablesFile, DamagedFilesFailWithAMessage)
{
    // Two valid records: the integer 5, then the string "abc" preceded by its length. Each damaged
    // case below edits a copy of these bytes.
    const QByteArray good = [] {
        tByteWriter w = FileStart(StandardTable, 2);
        w.I32(Code(IntDrawers, 1));
        w.I32(0);
        w.I32(0);
        w.I32(5);
        w.I32(Code(StringDrawers, 1));
        w.I32(0);
        w.I32(VarKindString);
        w.I32(3);
        w.Bytes("abc");
        return w.Take();
    }();
    ASSERT_EQ(Decode(good).size(), 2u);
    // The offset where the first record begins: a 4-byte magic length, 21 bytes of magic and its
    // zero, a 4-byte table count, 64 bytes of table and a 4-byte record count make 97.
    const qsizetype recordsStart = 4 + 21 + 4 + 64 + 4;

    struct tCase {
        const char* what;
        QByteArray data;
    };
    std::vector<tCase> cases;
    // The cuts land inside the table count (30), inside the table (60), inside the record count,
    // inside the first record's index (+6), inside its integer value (+14), and one byte short of
    // the string's end.
    for (qsizetype cut : {qsizetype(30), qsizetype(60), recordsStart - 2, recordsStart + 6, recordsStart + 14,
                          good.size() - 1})
        cases.push_back({"cut short", good.left(cut)});
    QByteArray hugeString = good;
    // The second record starts 16 bytes after recordsStart, and its string length field starts 12
    // bytes after that. A length near the 32-bit maximum there must be refused with a message.
    hugeString.replace(recordsStart + 16 + 12, 4, QByteArray::fromHex("f0ffff7f"));
    cases.push_back({"string size beyond the file", hugeString});
    QByteArray negativeCount = good;
    // The record count field sits in the 4 bytes just before recordsStart.
    negativeCount.replace(recordsStart - 4, 4, QByteArray::fromHex("ffffffff"));
    cases.push_back({"negative record count", negativeCount});
    QByteArray hugeCount = good;
    hugeCount.replace(recordsStart - 4, 4, QByteArray::fromHex("00000010"));
    cases.push_back({"more records than bytes", hugeCount});
    QByteArray hugeTable = good;
    // Offset 25 is the table count, right after the 4-byte length and the 21 magic bytes.
    hugeTable.replace(25, 4, QByteArray::fromHex("ffffff7f"));
    cases.push_back({"size table beyond the file", hugeTable});
    {
        tByteWriter w = FileStart(StandardTable, 1);
        w.I32(Code(RealDrawers, 1));
        w.I32(0);
        w.I32(VarKindReal);
        w.F64(std::numeric_limits<double>::infinity());
        cases.push_back({"a real that is no number", w.Take()});
    }
    {
        // This table gives integers a 2-byte payload, and the test expects the reader to refuse it
        // as too small.
        tByteWriter w = FileStart({{0, 2}}, 1);
        w.I32(Code(IntDrawers, 1));
        w.I32(0);
        w.I32(0);
        w.I16(5);
        cases.push_back({"integer payload too small", w.Take()});
    }
    {
        tByteWriter w = FileStart(StandardTable, 1);
        w.I32(Code(StringDrawers, 121));
        w.I32(0);
        // The kind marks an array element, but the bytes hold only a length and ten zero bytes,
        // with no element index.
        w.I32(VarKindString | VarKindArray);
        w.I32(10);
        w.Fill(0, 10);
        cases.push_back({"string element without its index", w.Take()});
    }
    // Each case must throw a tError of kind File whose message names the file after a fixed
    // prefix; a case that returns normally fails the test.
    for (const tCase& c : cases) {
        try {
            DecodeVariables(c.data, QStringLiteral("t.V01"));
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const tError& e) {
            EXPECT_EQ(e.Kind(), tErrorKind::File) << c.what;
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Stos \"t.V01\" jest uszkodzony: ")))
                << c.what << ": " << e.Message().toStdString();
        }
    }
}

TEST(VariablesFile, AnotherMagicTextReadsAsNothing)
{
    // Three inputs: an empty encoded file with its magic overwritten, an empty array, and a
    // ten-byte file cut inside the magic. Each gives no value instead of throwing, unlike damaged
    // files whose magic is correct.
    QByteArray other = EncodeVariables({});
    other.replace(4, 6, "Other ");
    for (const QByteArray& data : {other, QByteArray(), QByteArray("\x14\0\0\0Kortie", 10)})
        EXPECT_FALSE(DecodeVariables(data, QStringLiteral("x")).has_value()) << data.toHex().toStdString();
}

TEST(VariablesFile, RecordsOfOtherSizesAndKindsKeepTheReaderInStep)
{
    // A table with a larger integer payload, a kind the language has no value for (explicit
    // size), then an ordinary string.
    tByteWriter w = FileStart({{0, 8}}, 3);
    w.I32(Code(IntDrawers, 1));
    w.I32(0);
    w.I32(0);
    // The table gives kind 0 an 8-byte payload, so this integer takes two 32-bit words, and the
    // test expects the value 21 from them.
    w.I32(21);
    w.I32(-1);
    w.I32(Code(IntDrawers, 2));
    w.I32(0);
    // Kind 64 is not in the table, so the record carries its own size, 3, and the reader skips
    // those three bytes. Only two records come back.
    w.I32(64);
    w.I32(3);
    w.Bytes("xyz");
    w.I32(Code(StringDrawers, 4));
    w.I32(0);
    w.I32(VarKindString);
    w.I32(2);
    w.Bytes("ok");
    const std::vector<tVariableRecord> records = Decode(w.Take());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].numbers[0], 21);
    EXPECT_EQ(records[1].texts[0], QByteArray("ok"));
}

TEST(VariablesFile, FilterTakesListedVariablesKeysAndWholeArrays)
{
    tVariableBlock block;
    tRunErrors errors;
    block.Write(Slot(tSymbolType::Integer, 5), 1, errors);
    block.Write(Slot(tSymbolType::Integer, 6), 2, errors);
    block.Write(Key(tSymbolType::Integer, 120, 1), 3, errors);
    block.Write(Key(tSymbolType::Integer, 120, 2), 4, errors);
    const std::array<int64_t, 1> size = {3};
    block.DefineArray(tSymbolType::Integer, 121, size, errors);
    block.Write(Element(tSymbolType::Integer, 121, 0), 5, errors);
    block.Write(Element(tSymbolType::Integer, 121, 2), 6, errors);
    std::vector<tVariableRecord> records;
    AppendBlockRecords(block, tSymbolKind::Drawer, records);
    // Six records: two slots, two keys, and the two written elements of array 121. The unwritten
    // element 1 gives no record.
    ASSERT_EQ(records.size(), 6u);

    tVariableFilter filter;
    filter.Add(Code(IntDrawers, 6), 99);  // the index of a plain variable does not matter
    // Only key 2 of variable 120 passes the filter, so key 1 is dropped.
    filter.Add(Code(IntDrawers, 120), 2);
    // AddWhole passes every element of array 121, whatever its index.
    filter.AddWhole(Code(IntDrawers, 121));
    // Filtering happens while decoding, and the kept records come back in file order.
    const std::vector<tVariableRecord> taken = Decode(EncodeVariables(records), &filter);
    std::vector<std::pair<int, int32_t>> got;
    for (const tVariableRecord& r : taken)
        got.push_back({world::IndexOf(r.code) + 1, r.index});
    EXPECT_EQ(got, (std::vector<std::pair<int, int32_t>>{{6, 0}, {120, 2}, {121, 0}, {121, 2}}));
}

TEST(VariablesFile, RecordsThatSuitNoVariableArePassedOver)
{
    tVariableRecord wrongType;  // a string for an integer drawer
    wrongType.code = Code(IntDrawers, 1);
    wrongType.kind = VarKindString;
    wrongType.texts[0] = "x";
    tVariableRecord outside;  // an element beyond the program's array
    outside.code = Code(IntDrawers, 121);
    outside.kind = VarKindArray;
    outside.index = 5;
    outside.numbers[0] = 1;
    tVariableRecord constant;  // constants are not stored
    constant.code = Code(202, 1);
    constant.numbers[0] = 1;
    tVariableRecord basket;  // a basket while no helper runs
    basket.code = Code(204, 1);
    basket.numbers[0] = 1;
    tVariableBlock block;
    tRunErrors errors;
    const std::array<int64_t, 1> size = {2};
    // The program defines array 121 with two elements, so the element at index 5 is neither stored
    // nor allowed to enlarge the array.
    block.DefineArray(tSymbolType::Integer, 121, size, errors);
    const std::array<tVariableRecord, 4> records = {wrongType, outside, constant, basket};
    PrepareArrays(records, {}, block, nullptr);
    StoreRecords(records, block, nullptr, errors);
    std::vector<tVariableRecord> left;
    AppendBlockRecords(block, tSymbolKind::Drawer, left);
    // None of the four records reached a drawer, so the block yields no records at all.
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(block.ArraySizes(tSymbolType::Integer, 121), std::vector<int64_t>{2});
}

TEST(VariablesFile, FailedSaveSaysSo)
{
    QTemporaryDir dir;
    // A path through folders that do not exist makes the write report failure with a non-empty
    // error text, instead of throwing.
    const tSaveResult r = WriteVariables(dir.filePath(QStringLiteral("no/such/folder/p.V01")), {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}
