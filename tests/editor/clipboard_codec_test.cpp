/*
 * Exercises the binary clipboard form of a program block and its plain-text twin. TakeBlock copies
 * a range with the texts and symbols it uses, and EncodeBlock and DecodeBlock turn that into bytes
 * and back. PasteBlock inserts the block through a tProgramEdit so it can be undone. Decoding
 * either returns the whole block or throws a tError with one fixed message, which is checked
 * against hand-damaged bytes, every cut and every single-byte change. Pasting maps each symbol to
 * an entry with the same name or to a free entry of the same drawer, and refuses without touching
 * the target when it cannot.
 */
#include "editor/clipboard_codec.h"

#include "base/error.h"
#include "base/text.h"
#include "formats/program_file.h"

#include <QMimeData>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

constexpr tElementCode A = 1, B = 2, E = ElLineEnd;

// Encodes the whole program, so a refused paste can be shown to leave the target byte for byte as
// it was.
QByteArray Bytes(tProgram p)
{
    return formats::EncodeProgram(p);
}

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The message a refused clipboard read gives, or an empty text when it was accepted.
QString Refusal(const QByteArray& bytes)
{
    // Only tError is caught, so any other exception a damaged input raises escapes and fails the
    // test instead of counting as a refusal.
    try {
        DecodeBlock(bytes);
        return {};
    } catch (const tError& e) {
        return e.Message();
    }
}

// The block holds seven elements with a comment, a literal and two symbols. Constant 202001
// appears twice and is named in entry 1, and 203121 is named in entry 121, so a paste must remap
// both uses of the constant together.
tProgram WithConstants()
{
    tProgram p;
    p.SetElements({A, 202001, 300004, 203121, E, 310011, 202001});
    p.Texts().AddText(4, "komentarz");
    p.Texts().AddText(10011, "\"napis");
    p.Symbols().SetSymbol(202001, "dziesiec=10", 1);
    p.Symbols().SetSymbol(203121, "Tablica", 121);
    return p;
}

}  // namespace

TEST(ClipboardCodec, ATwoElementBlockHasTheseBytes)
{
    tProgram p;
    p.SetElements({5, 310007});
    p.Texts().AddText(10007, "\"ab");
    const QByteArray bytes = EncodeBlock(TakeBlock(p, {0, 2}));
    // The length 24 counts everything after it: 4 for the count, 8 for two codes, then 4 for the
    // entry's code, 1 for the text length, 3 for the text and 4 for the zero terminator. Only the
    // literal gets an entry.
    EXPECT_EQ(bytes.toHex(' '), Hex("4b504201"           // "KPB", version 1
                                    "18000000"           // 24 bytes follow
                                    "02000000"           // two elements
                                    "05000000" "f7ba0400"  // item 5, literal 310007
                                    "f7ba0400" "03" "226162"  // the literal's text
                                    "00000000")           // end of the entries
                                   .toHex(' '));
    const tClipboardBlock back = DecodeBlock(bytes);
    EXPECT_EQ(back, TakeBlock(p, {0, 2}));
}

TEST(ClipboardCodec, BlocksOfAnySizeKeepTheirRealLength)
{
    tProgram p;
    std::vector<tElementCode> codes;
    // Odd indexes are line ends and even ones are comment codes 300000 + i % 9000. Since i is even
    // there, the 4500 distinct texts of 200 bytes alone come to 900,000 bytes.
    for (int i = 0; i < 32000; ++i)
        codes.push_back(i % 2 ? E : 300000 + i % 9000);
    p.SetElements(codes);
    for (int k = 0; k < 9000; ++k)
        p.Texts().AddText(k, QByteArray(200, char('a' + k % 26)));
    const tClipboardBlock block = TakeBlock(p, {0, 32000});
    const QByteArray bytes = EncodeBlock(block);
    // The data is well past 65536 × 4 = 262,144 bytes, so a length kept in fewer than 32 bits
    // would wrap and the decode would fail.
    EXPECT_GT(bytes.size(), 65536 * 4);
    EXPECT_EQ(DecodeBlock(bytes), block);
}

TEST(ClipboardCodec, DamagedOrForeignDataIsRefusedWithAMessage)
{
    tProgram p = WithConstants();
    const QByteArray good = EncodeBlock(TakeBlock(p, {0, p.Count()}));
    ASSERT_TRUE(Refusal(good).isEmpty());
    // Every refusal must carry this one message, whatever the defect.
    const QString message = Text(9940);

    const auto patched = [&](int at, const QByteArray& with) {
        QByteArray b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // Rewrites the 32-bit length at offset 4 as the size minus the 8 header bytes, so a case built
    // with it fails only on its own defect.
    const auto withLength = [&](QByteArray b) {
        const uint32_t n = uint32_t(b.size() - 8);
        b.replace(4, 4, QByteArray(reinterpret_cast<const char*>(&n), 4));
        return b;
    };
    struct tCase {
        const char* name;
        QByteArray bytes;
    };
    // Offsets are 0 for the signature, 3 for the version, 4 for the length, 8 for the element
    // count and 12 for the first code. Offset 40 is the first entry's code: 8 + 4 + seven codes of
    // 4. Fields are little-endian, so ffff0000 is a length of 65535 and ff000000 a count of 255.
    const std::vector<tCase> cases = {
        {"nothing", {}},
        {"plain text", "kortie-program 1\nnl\n"},
        {"another signature", patched(0, "XPB")},
        {"another version", patched(3, Hex("02"))},
        {"a length beyond the data", patched(4, Hex("ffff0000"))},
        {"a length short of the data", patched(4, Hex("04000000"))},
        {"a 16-bit length in front", Hex("0800") + good.mid(8)},
        {"no elements", withLength(good.left(8) + Hex("00000000") + Hex("00000000"))},
        {"a negative count", patched(8, Hex("ffffffff"))},
        {"more elements than a program holds", patched(8, Hex("017d0000"))},
        {"more elements than the data", patched(8, Hex("ff000000"))},
        {"an unknown code", patched(12, Hex("40420f00"))},
        {"a code with its top byte set", patched(12, Hex("01000001"))},
        {"an entry for an element the block lacks", patched(40, Hex("02000000"))},
        {"trailing bytes", withLength(good + "x")},
        {"no terminator", withLength(good.left(good.size() - 4))},
        {"a text running past the end",
         withLength(good.left(8) + Hex("01000000") + Hex("fbba0400") + Hex("fbba0400") + Hex("ff") + "abc")},
        {"a comment without its text",
         withLength(good.left(8) + Hex("01000000") + Hex("e0930400") + Hex("00000000"))},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(Refusal(c.bytes), message) << c.name;

    // Every cut and every flipped byte is refused or read whole, never read past the data.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_EQ(Refusal(good.left(n)), message) << "cut at " << n;
    // XOR with 0x5a changes each byte in turn. A changed byte inside a text can still give a valid
    // block, so acceptance is allowed as long as only the fixed message is thrown.
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray b = good;
        b[i] = char(b[i] ^ 0x5a);
        const QString r = Refusal(b);
        EXPECT_TRUE(r.isEmpty() || r == message) << "byte " << i;
    }
}

TEST(ClipboardCodec, PastedSymbolsFindTheirNamesOrFreePlacesOfTheirShape)
{
    const tProgram source = WithConstants();
    const tClipboardBlock block = TakeBlock(source, {0, source.Count()});

    // Into a program where the constant's name lives elsewhere and entry 1 is taken.
    tProgram target;
    // Entry 1 holds another constant while dziesiec=10 sits in entry 7, and entry 121 holds a
    // different name. So the constant should reuse entry 7 and the array should move to a free
    // entry.
    target.SetElements({B});
    target.Symbols().SetSymbol(202001, "inna=5", 1);
    target.Symbols().SetSymbol(202007, "dziesiec=10", 7);
    target.Symbols().SetSymbol(203121, "Zajeta", 121);
    tProgramEdit edit(target);
    // With true, a line end goes before the pasted elements at index 1, so the count grows by one
    // more than the block. The target reads B, E, A, 202007, comment, array, E, literal, 202007,
    // and the block starts at 2.
    ASSERT_EQ(PasteBlock(edit, block, 1, true, false), tPasteResult::Pasted);
    ASSERT_EQ(target.Count(), 2 + source.Count());
    EXPECT_EQ(target.ElementAt(1), E);
    EXPECT_EQ(target.ElementAt(3), 202007);  // same name reused
    EXPECT_EQ(target.ElementAt(8), 202007);
    const tElementCode array = target.ElementAt(5);
    EXPECT_GE(array, 203122);  // an array drawer again, in a free entry
    EXPECT_LE(array, 203135);
    EXPECT_EQ(target.Symbols().SymbolText(array), "Tablica");
    // Texts get keys of their own in the target, so they are read back through TextKeyOf of the
    // pasted elements.
    EXPECT_TRUE(IsTextComment(target.ElementAt(4)));
    EXPECT_EQ(target.Texts().TextOf(TextKeyOf(target.ElementAt(4))), "komentarz");
    EXPECT_EQ(target.Texts().TextOf(TextKeyOf(target.ElementAt(7))), "\"napis");
    EXPECT_EQ(edit.Block(), (tBlock{2, 2 + source.Count()}));

    // Into a new program the constant takes its own free entry; undo takes the pasted
    // elements away again (the names given stay, as a symbol table is no block).
    tProgram fresh;
    fresh.SetElements({B});
    tProgramEdit edit2(fresh);
    // With false, no line end is added and B ends up last. Entry 1 is free, so the constant keeps
    // 202001.
    ASSERT_EQ(PasteBlock(edit2, block, 0, false, false), tPasteResult::Pasted);
    EXPECT_EQ(fresh.ElementAt(1), 202001);  // its own entry, once given the name
    // Undo takes back only the element sequence; the names it gave stay in the symbol table.
    ASSERT_TRUE(UndoCommand(edit2));
    EXPECT_EQ(fresh.Count(), 1);
    EXPECT_EQ(fresh.ElementAt(0), B);
}

TEST(ClipboardCodec, APasteWithNoPlaceForASymbolChangesNothing)
{
    const tProgram source = WithConstants();
    const tClipboardBlock block = TakeBlock(source, {0, source.Count()});
    tProgram target;
    target.SetElements({B});
    // Entries 121 through 135 are all taken, so the array has no free place. The whole paste must
    // fail before anything is inserted, texts and symbols included.
    for (int n = 121; n <= 135; ++n)
        target.Symbols().SetSymbol(world::ItemCode(203, n - 1), "Pelna" + QByteArray::number(n), n);
    const tProgram copy = target;
    const QByteArray before = Bytes(target);
    tProgramEdit edit(target);
    const tPasteResult r = PasteBlock(edit, block, 0, false, false);
    EXPECT_EQ(r, tPasteResult::NoSymbolSlots);
    EXPECT_EQ(Bytes(target), before);
    EXPECT_TRUE(target.Symbols() == copy.Symbols());
    EXPECT_EQ(target.Texts().Count(), copy.Texts().Count());
    EXPECT_EQ(PasteCaption(), QStringLiteral("Schowek"));
    EXPECT_EQ(PasteMessage(r),
              QStringLiteral("Blok w schowku zawiera stałe lub zmienne, których nie można przydzielić automatycznie."));
}

TEST(ClipboardCodec, APasteThatWouldPassCapacityIsRefusedFirst)
{
    const tProgram source = WithConstants();
    const tClipboardBlock block = TakeBlock(source, {0, source.Count()});
    tProgram target;
    // The target has exactly as many free places as the block has elements. With the extra line
    // end it needs one more and is refused; without it, it fills the program to ProgramCapacity.
    target.SetElements(std::vector<tElementCode>(size_t(ProgramCapacity - source.Count()), A));
    const QByteArray before = Bytes(target);
    tProgramEdit edit(target);
    EXPECT_EQ(PasteBlock(edit, block, 0, true, false), tPasteResult::TooLarge);
    EXPECT_EQ(Bytes(target), before);
    EXPECT_EQ(PasteBlock(edit, block, 0, false, false), tPasteResult::Pasted);
    EXPECT_EQ(target.Count(), ProgramCapacity);
}

TEST(ClipboardCodec, ThePlainTextFlavourIsTheTextFormOfTheBlock)
{
    const tProgram source = WithConstants();
    const tBlock all{0, source.Count()};
    const QString text = BlockText(source, all);
    EXPECT_TRUE(text.startsWith(QStringLiteral("kortie-program")));
    EXPECT_EQ(BlockFromText(text), TakeBlock(source, all));

    // The mime data carries the block in more than one form. A copy holding only its text must
    // still be recognised and give the same elements 1 to 3.
    const std::unique_ptr<QMimeData> mime = BlockMimeData(source, {1, 4});
    ASSERT_TRUE(HoldsBlock(*mime));
    EXPECT_EQ(BlockFromMimeData(*mime), TakeBlock(source, {1, 4}));
    QMimeData textOnly;
    textOnly.setText(mime->text());
    ASSERT_TRUE(HoldsBlock(textOnly));
    EXPECT_EQ(BlockFromMimeData(textOnly), TakeBlock(source, {1, 4}));

    // Text without the program header is no block, and a header with nothing after it throws when
    // read.
    QMimeData foreign;
    foreign.setText(QStringLiteral("zakupy: chleb, mleko"));
    EXPECT_FALSE(HoldsBlock(foreign));
    EXPECT_THROW(BlockFromMimeData(foreign), tError);
    QMimeData empty;
    empty.setText(QStringLiteral("kortie-program 1\n"));
    EXPECT_THROW(BlockFromMimeData(empty), tError);
}

TEST(ClipboardCodec, SymbolsThatTravelWithoutANameKeepTheirNumbers)
{
    // The length 26 is 4 for the count, 8 for two codes, two entries of 4 + 1 with zero-length
    // text, and 4 for the terminator. Empty texts give the symbols no names, so their codes are
    // pasted unchanged and no symbol is added.
    const tClipboardBlock block = DecodeBlock(Hex("4b504201" "1a000000" "02000000" "20190300" "21190300"
                                                  "20190300" "00" "21190300" "00" "00000000"));
    ASSERT_EQ(block.codes, (std::vector<tElementCode>{203040, 203041}));
    tProgram target;
    tProgramEdit edit(target);
    ASSERT_EQ(PasteBlock(edit, block, 0, false, false), tPasteResult::Pasted);
    EXPECT_EQ(std::vector<tElementCode>(target.Elements().begin(), target.Elements().end()),
              (std::vector<tElementCode>{203040, 203041}));
    EXPECT_TRUE(target.Symbols() == tSymbolTable());
}
