/*
 * Checks the text form of a program: AssembleProgram turns text into a tProgram and
 * DisassembleProgram writes one back. The element codes, the text records in store order, the
 * symbols and the file table must all survive the trip both ways. Programs come from hand-written
 * texts, from VariedPrograms, which builds edge cases through tProgram's own interface, and from
 * RandomProgram with a fixed seed. Programs that FileMayHold accepts also go through EncodeProgram
 * and DecodeProgram, and must give the same bytes after passing through text. Further tests tie
 * the mnemonic list to the element catalogue and to docs/program-text.md, and fix the line and
 * column each bad text reports.
 */
#include "base/cp1250.h"
#include "base/error.h"
#include "formats/program_file.h"
#include "language/element_catalogue.h"
#include "language/program_text.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <random>

using namespace kortie;
using namespace kortie::language;

namespace {

// Copies the element codes into a vector that gtest can compare and print.
std::vector<tElementCode> Codes(const tProgram& p)
{
    return {p.Elements().begin(), p.Elements().end()};
}

// Lists records as key and text in store order, so a change in order alone fails the comparison.
std::vector<std::pair<int, QByteArray>> Records(const tProgram& p)
{
    std::vector<std::pair<int, QByteArray>> out;
    for (const tTextRecord& r : p.Texts().Records())
        out.emplace_back(r.key, r.text);
    return out;
}

std::string Show(const QString& s)
{
    return s.toStdString();
}

// Everything a program holds, compared part by part so that a failure says which part.
void ExpectSame(const tProgram& expected, const tProgram& actual, const std::string& context)
{
    EXPECT_EQ(Codes(expected), Codes(actual)) << context;
    EXPECT_EQ(Records(expected), Records(actual)) << context;
    EXPECT_TRUE(expected.Symbols() == actual.Symbols()) << context;
    EXPECT_TRUE(expected.FileTable() == actual.FileTable()) << context;
}

// Turns an assembly error into a test failure that shows the message and the text. It returns an
// empty program so the calling loop can go on.
tProgram Assembled(const QString& text)
{
    try {
        return AssembleProgram(text);
    } catch (const tError& e) {
        ADD_FAILURE() << e.Message().toStdString() << "\n" << text.toStdString();
        return {};
    }
}

QByteArray Encoded(tProgram p)
{
    return formats::EncodeProgram(p);
}

// Decodes with a fixed timestamp and file name, so every decode of the same bytes gets the same
// inputs.
tProgram Decoded(const QByteArray& bytes)
{
    tProgram p;
    formats::DecodeProgram(bytes, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QStringLiteral("t.bpr"), p);
    return p;
}

// ---- a table of varied programs, built through the program's own interface ----

struct tNamedProgram {
    const char* name;
    tProgram program;
};

// Builds a program from codes alone, with no text records added.
tProgram WithElements(std::vector<tElementCode> codes)
{
    tProgram p;
    p.SetElements(std::move(codes));
    return p;
}

std::vector<tNamedProgram> VariedPrograms()
{
    std::vector<tNamedProgram> out;
    out.push_back({"empty", tProgram()});

    {
        // Gathers every mnemonic and every digit. It adds number fragments with points, minus
        // signs and exponents in odd places, items from banks 0, 1, 57 and 199, and entries from
        // each symbol bank. ItemCode takes the number less one, so n = 150 passes index 149.
        std::vector<tElementCode> codes;
        for (const tMnemonic& m : Mnemonics())
            codes.push_back(m.code);
        for (tElementCode d = ElDigit0; d <= ElDigit9; ++d)
            codes.push_back(d);
        codes.insert(codes.end(), {ElDecimalPoint, ElDigit0 + 5, ElExponent, OpMinus, ElDigit0 + 2, ElDecimalPoint, ElExponent,
                                   ElLineEnd, ElDecimalPoint, ElDigit0 + 1, ElExponent});
        for (int bank : {0, 1, 57, 199})
            for (int n : {1, 75, 150})
                codes.push_back(world::ItemCode(bank, n - 1));
        for (int bank = FirstSymbolBank; bank <= LastSymbolBank; ++bank)
            for (int n : {1, 18, 106, 121, 144, 150})
                codes.push_back(world::ItemCode(bank, n - 1));
        out.push_back({"every kind of element", WithElements(codes)});
    }
    {
        // As the editor makes them: each new text record goes to the front of the store.
        tProgram p;
        p.SetElements({ElLiteralPlaceholder, OpMinus, ElTextCommentElement, ElLineEnd, ElLiteralPlaceholder, ElHelperDefinition,
                       ElLiteralPlaceholder, ElEmpty, ElEmpty, 200001});
        // NewTextKey at 0, 2, 4 and 6 gives three literals and the text comment keys of their own,
        // one literal being a helper's label. Each record then gets a distinct text.
        for (int i : {0, 2, 4, 6}) {
            p.NewTextKey(i);
            p.Texts().FindText(TextKeyOf(p.ElementAt(i))).text = QByteArray("\"text ") + QByteArray::number(i);
        }
        out.push_back({"editor order", p});
    }
    {
        tProgram p;
        p.Texts().AddText(10005, "\"shared");
        p.Texts().AddText(10001, "0");
        p.Texts().AddText(10002, ".2.5");
        p.Texts().AddText(10003, "only through a flagged code");
        p.Texts().AddText(10009, "\"nobody refers to me");
        p.Texts().AddText(7, "comment seven");
        p.Texts().AddText(0, "");
        p.Texts().AddText(10010, "");
        // Key 10005 is shared by three elements. 10003 is reached only through a code with a
        // top-byte bit, and 10009 by no code. 310020 and 300009 name keys with no record, while
        // 300000 and 310010 point at empty texts.
        p.SetElements({310005, 310001, 310005, 0x01000000 | 310003, 310002, 300007, 300000, 310010, 310020, 300009, 310005});
        out.push_back({"shared, unreferenced and missing records", p});
    }
    {
        // Keys the automatic counter cannot reach: a gap before 10002, a comment key taken
        // by a flagged code, keys above what a file holds.
        tProgram p;
        p.Texts().AppendText(10000, "\"a");
        p.Texts().AppendText(10002, "\"c");
        p.Texts().AppendText(1, "b");
        p.Texts().AppendText(0, "a");
        p.Texts().AppendText(3, "d");
        p.Texts().AppendText(50000, "\"far");
        p.Texts().AppendText(10004, "\"e");
        p.Texts().AppendText(10003, "\"d");
        // Key 50000 lies above what a file holds, and comment key 1 is reached only through a code
        // with a top-byte bit set.
        p.SetElements({310000, 310002, 300000, 0x02000000 | 300001, 300003, 350000, 310004, 310003});
        out.push_back({"gaps and keys out of reach", p});
    }
    {
        tProgram p;
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        // Record 10000 holds bytes 0..254 and record 10001 holds a quote then bytes 128..255, so
        // every byte value passes through the text form's escapes.
        p.Texts().AppendText(10000, all.left(255));
        p.Texts().AppendText(10001, "\"" + all.mid(128));
        p.Texts().AppendText(0, "quote \" backslash \\ tab \t cr \r lf \n ; ends nothing");
        p.Texts().AppendText(10002, "C4");
        p.Texts().AppendText(10003, "r1,2,3");
        p.Texts().AppendText(10004, "T16777215");
        p.Texts().AppendText(10005, "0");
        p.Texts().AppendText(10006, "\"");
        // Puts '@' and quotes inside texts, although the text form also writes those characters
        // around strings and keys.
        p.Texts().AppendText(10007, "x@10007 and \"@");
        p.SetElements({310000, 310001, 300000, 310002, 310003, 310004, 310005, 310006, 310007});
        out.push_back({"every byte and every mark", p});
    }
    {
        tProgram p;
        tSymbolTable& s = p.Symbols();
        s.SetSymbol(203018, "Licznik=5", 3);          // a standard name with a value and a tag
        s.SetSymbol(203002, "", 2);                   // a standard name removed
        s.SetSymbol(206001, "Klawisz", 99);           // the standard name, another tag
        s.SetSymbol(202106, "czarny=7", 106);         // a system constant changed
        s.SetSymbol(201005, "Spacja", 5);
        s.SetSymbol(201006, "Lewa strzałka", 6);
        s.SetSymbol(209040, "Imię=Ala=Ola", -40);
        s.SetSymbol(209041, "Imię", 70000);           // the same name twice in one bank
        s.SetSymbol(210150, QByteArray(255, 'x'), 150);
        s.SetSymbol(208020, "nowy wiersz=\r\n", 20);
        s.SetSymbol(205030, "=3.5", 30);              // a value without a name
        s.SetSymbol(207010, "Wynik", 10);
        s.SetSymbol(204010, "Wynik", 10);             // the same name in another type
        p.SetElements({203018, 203002, 206001, 202106, 201005, 201006, 209040, 209041, 210150, 208020, 205030, 207010, 204010,
                       209001, 203001});
        out.push_back({"renamed symbols", p});
    }
    {
        tProgram p;
        // Group 0 has empty names between filled ones, group 2 a single empty name, and group 5
        // FileTableEntries names. oldAreas keeps two 17-byte records by number.
        p.FileTable().groups[0] = {"1,2,3,4", "", "", "5,6,7,8", "", ""};
        p.FileTable().groups[2] = {""};
        for (int i = 0; i < FileTableEntries; ++i)
            p.FileTable().groups[5].push_back("plik" + QByteArray::number(i) + ".txt");
        p.FileTable().groups[3] = {"", "muzyka \"ładna\".mid"};
        p.FileTable().oldAreas = {{5, QByteArray("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00\x05", 17)},
                                  {200, QByteArray(17, '\xFF')}};
        p.SetElements({200001});
        out.push_back({"file table", p});
    }
    // Codes with no word: negatives, zero, numbers past the banks and codes with top-byte bits.
    // They must come back unchanged, written as code:N.
    out.push_back({"codes without a word", WithElements({200250, 200999, 200000, 0, -1, 151, 1000, 199151, 201151, 210999, 211001,
                                                         400000, 999999, 0x00FFFFFF, 0x7FFFFFFF, INT32_MIN, 0x01030D41})});
    {
        tProgram p;
        std::vector<tElementCode> codes;
        // Fills ProgramCapacity elements. Every 50th is a line end, otherwise every 7th is the
        // literal FirstLiteral + i / 7, and the rest are digits. The line-end test comes first, so
        // at i = 49 the literal is not placed while the loop below still adds its record.
        for (int i = 0; i < ProgramCapacity; ++i)
            codes.push_back(i % 50 == 49 ? ElLineEnd : i % 7 == 0 ? FirstLiteral + i / 7 : ElDigit0 + i % 10);
        for (int i = 0; i < ProgramCapacity; i += 7)
            p.Texts().AddText(TextKeyOf(FirstLiteral + i / 7), "\"" + QByteArray::number(i));
        p.SetElements(std::move(codes));
        out.push_back({"full program", p});
    }
    return out;
}

// Programs whose every code a file may hold.
bool FileMayHold(const tProgram& p)
{
    // CodeBits first drops the top byte. A code is accepted when it lies between FirstTextComment
    // and LastLiteral, is a positive item numbered up to 150 in banks 0..199 or 201..210, or is
    // any positive code in bank 200. One code outside these excludes the whole program.
    for (tElementCode c : p.Elements()) {
        const tElementCode bits = CodeBits(c);
        const int number = world::IndexOf(bits) + 1;
        const int bank = world::BankOf(bits);
        const bool known = (bits >= FirstTextComment && bits <= LastLiteral) ||
                           (bits > 0 && number <= 150 && (bank <= 199 || (bank >= 201 && bank <= 210))) || (bits > 0 && bank == 200);
        if (!known)
            return false;
    }
    return true;
}

// ---- random programs ----

tProgram RandomProgram(std::mt19937& random)
{
    // pick(n) takes the generator's output modulo n, giving 0..n-1, so the whole sequence depends
    // only on the seed.
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    // Texts of 0..maxLength bytes, cut to 255. One byte in four may be anything; the others come
    // from a small set heavy in quotes, backslashes, semicolons and '@'.
    auto text = [&](int maxLength) {
        QByteArray t;
        const int n = pick(maxLength + 1);
        for (int i = 0; i < n; ++i)
            t += char(pick(4) == 0 ? pick(256) : "az \"\\;@#:0.ĄŻ"[pick(15)]);
        return t.left(255);
    };
    tProgram p;
    std::vector<int> keys;
    const int records = pick(12);
    for (int i = 0; i < records; ++i) {
        // A third of the keys are comment keys 0..7. The rest are literal keys 10000..10011, or,
        // one time in four, anywhere in 10000..69999, past what a file holds. Keys may repeat.
        const int key = pick(3) == 0 ? pick(8) : 10000 + pick(pick(4) == 0 ? 60000 : 12);
        keys.push_back(key);
        static const char marks[] = {'"', '0', '.', 'C', 'x'};
        // Literal texts start with one of the marks; comment texts carry none.
        const QByteArray t = key < 10000 ? text(20) : QByteArray(1, marks[pick(5)]) + text(20);
        // Records go in through AddText or AppendText at random, so store order varies from
        // program to program.
        if (pick(2))
            p.Texts().AddText(key, t);
        else
            p.Texts().AppendText(key, t);
    }
    std::vector<tElementCode> codes;
    const int n = pick(120);
    for (int i = 0; i < n; ++i) {
        tElementCode c = 0;
        switch (pick(9)) {
        case 0:
            c = Mnemonics()[size_t(pick(int(Mnemonics().size())))].code;
            break;
        case 1:
            c = ElDigit0 + pick(10);
            break;
        case 2:
            c = pick(3) == 0 ? ElDecimalPoint : pick(2) ? ElExponent : ElLineEnd;
            break;
        case 3:
            c = world::ItemCode(pick(200), pick(150));
            break;
        case 4:
            c = world::ItemCode(201 + pick(10), pick(150));
            break;
        case 5:
        case 6:
            // Cases 5 and 6 refer to a key made above. With no keys they fall into case 7, whose
            // code may name a key with no record.
            if (!keys.empty()) {
                c = FirstTextComment + keys[size_t(pick(int(keys.size())))];
                break;
            }
            [[fallthrough]];
        case 7:
            c = pick(2) ? FirstTextComment + pick(12) : FirstLiteral + pick(14);
            break;
        default:
            c = 200000 + 1 + pick(999);
            break;
        }
        // One code in twenty gets a top byte of 1..127. At most 127 << 24, it stays positive.
        if (pick(20) == 0)
            c |= (1 + pick(127)) << 24;
        codes.push_back(c);
    }
    p.SetElements(std::move(codes));
    for (int i = pick(6); i > 0; --i) {
        const tElementCode code = world::ItemCode(201 + pick(10), pick(150));
        const QByteArray names[] = {"Licznik", "Imię", "A", "x=1", "", text(30)};
        // The tag is usually the entry's own number, otherwise a value in -50000..49999.
        p.Symbols().SetSymbol(code, names[pick(6)], pick(3) ? world::IndexOf(code) + 1 : pick(100000) - 50000);
    }
    for (int i = pick(5); i > 0; --i) {
        auto& group = p.FileTable().groups[size_t(pick(FileTableGroups))];
        // Resizes a random group to 1..8 names and sets one of them. The other names stay empty or
        // keep what an earlier pass wrote, unless the resize drops them.
        group.resize(size_t(1 + pick(8)));
        group[size_t(pick(int(group.size())))] = text(12);
    }
    return p;
}

}  // namespace

TEST(ProgramText, HandWrittenTextsGiveTheirElementsAndTexts)
{
    using tRecords = std::vector<std::pair<int, QByteArray>>;
    // In the automatic-keys case, every key written anywhere is reserved first: 10000 by
    // "b"@10000, 10002 in [texts], 10003 through code:310003 and 10004 by lit@10004. So "a" gets
    // 10001 and "c" gets 10005. comment"y" takes 1 after the written @0, and comment"z" takes 3
    // after comment@2, which names key 2 but adds no record.
    const struct {
        const char* text;
        std::vector<tElementCode> codes;
        tRecords records;
    } cases[] = {
        {"", {}, {}},
        {"step left nl right split\n  hide", {200001, 200002, 200015, 200003, 200144, 200004}, {}},
        {"( + - * / mod = < > <= , [ ] ) /* */ rem empty placeholder",
         {200068, 200042, 200043, 200026, 200086, 200087, 200082, 200083, 200084, 200703, 200110, 200267, 200268, 200069, 200050,
          200051, 200014, 200201, 200013},
         {}},
        // Digit words are digit elements; an integer literal is one element with a text.
        {"12 3.5e1 point 0", {200017, 200018, 200019, 200131, 200021, 200132, 200017, 200131, 200016}, {}},
        {"int\"12\" real\"3.5\" \"12\" lit\"C4\" lit\"\"",
         {310000, 310001, 310002, 310003, 310004},
         {{10000, "012"}, {10001, ".3.5"}, {10002, "\"12"}, {10003, "C4"}, {10004, ""}}},
        // Automatic keys pass over every key written anywhere, also later and in [texts].
        {"\"a\" \"b\"@10000 comment\"x\"@0 comment\"y\" \"c\" code:310003 lit@10004 comment@2 comment\"z\"\n[texts]\n10002 \"\\\"listed\"",
         {310001, 310000, 300000, 300001, 310005, 310003, 310004, 300002, 300003},
         {{10001, "\"a"}, {10000, "\"b"}, {0, "x"}, {1, "y"}, {10005, "\"c"}, {3, "z"}, {10002, "\"listed"}}},
        {"\"a\"@10005 lit@10005 \"a\"@10005 comment\"\"@9999 lit\"X\"@99999",
         {310005, 310005, 310005, 309999, 399999},
         {{10005, "\"a"}, {9999, ""}, {99999, "X"}}},
        {"\"q\\\" b\\\\s \\n\\r\\t \\x81\\xff ;\" ; a text-form comment",
         {310000},
         {{10000, QByteArray("\"q\" b\\s \n\r\t \x81\xff ;")}}},
        {"\"zażółć €\"", {310000}, {{10000, QByteArray("\"za\xBF\xF3\xB3\xE6 \x80")}}},
        {"item:0:12 item:1:12 item:199:150 key#1 const.int#106 drawer.int#18 basket.str#150 const.real:pi const:czarny "
         "drawer.int:Licznik basket.real:\"Liczba losowa\" drawer.str:Życie",
         {12, 1012, 199150, 201001, 202106, 203018, 210150, 205121, 202106, 203018, 207002, 209004},
         {}},
        {"code:-1 code:0 code:200250 code:0x01030D41 code:4294967295 code:-2147483648",
         {-1, 0, 200250, 0x01030D41, -1, INT32_MIN},
         {}},
        // [texts] can give the order of the store.
        {"\"a\" \"b\" comment\"c\"\n[texts]\n10007 \"\\\"d\"\norder 10007 0\norder 10001 10000",
         {310000, 310001, 300000},
         {{10007, "\"d"}, {0, "c"}, {10001, "\"b"}, {10000, "\"a"}}},
    };
    // In the code case, 4294967295 reads as its 32-bit pattern and comes back as -1. In the key
    // case, lit"X"@99999 shows that a literal key above what a file holds is accepted as written.
    for (const auto& c : cases) {
        // Each case gets the version line put in front, so its text starts straight with elements.
        const QString text = QStringLiteral("kortie-program 1\n") + QString::fromUtf8(c.text);
        const tProgram p = Assembled(text);
        EXPECT_EQ(Codes(p), c.codes) << c.text;
        EXPECT_EQ(Records(p), c.records) << c.text;
    }
}

TEST(ProgramText, SectionsSetSymbolsAndTheFileTable)
{
    const tProgram p = Assembled(QStringLiteral(
        "kortie-program 1\n"
        "drawer.real:Wynik key:\"Lewa strzałka\" drawer.int:Licznik drawer:Wynik\n"
        "[files]\n0:3 \"1,2,3,4\"\n5:0 \"muzyka.mid\"\noldarea 7 0102ff\n"
        "[symbols]\n"
        "drawer.real#40 \"Wynik=1.5\" tag 4\n"
        "key#6 \"Lewa strzałka\"\n"
        "drawer.int#18 \"\"\n"
        "drawer.int#19 \"Licznik\"\n"
        "const.str#121 \"tłusta=X\" tag -3\n"));
    // drawer:Wynik, written without a type, resolves through the [symbols] entry further down to
    // 206040. drawer.int:Licznik ends at 203019 because that section clears 203018 and gives the
    // name to 203019.
    EXPECT_EQ(Codes(p), (std::vector<tElementCode>{206040, 201006, 203019, 206040}));
    EXPECT_EQ(p.Symbols().SymbolText(206040), QByteArray("Wynik=1.5"));
    EXPECT_EQ(p.Symbols().SymbolTag(206040), 4);
    EXPECT_EQ(p.Symbols().SymbolText(203018), QByteArray());
    EXPECT_EQ(p.Symbols().SymbolTag(208121), -3);
    EXPECT_EQ(p.Symbols().SymbolText(208121), QByteArray("t\xB3usta=X"));
    // Entries not listed keep a new table's contents.
    EXPECT_EQ(p.Symbols().SymbolText(203017), tSymbolTable::DefaultText(203, 17));
    // Setting index 3 of group 0 fills the slots before it with empty names.
    const std::vector<QByteArray> group0 = {"", "", "", "1,2,3,4"};
    EXPECT_EQ(p.FileTable().groups[0], group0);
    EXPECT_EQ(p.FileTable().groups[5], std::vector<QByteArray>{"muzyka.mid"});
    ASSERT_EQ(p.FileTable().oldAreas.size(), 1u);
    EXPECT_EQ(p.FileTable().oldAreas[0].number, 7);
    // Each pair of hex digits on the oldarea line becomes one byte of the record.
    EXPECT_EQ(p.FileTable().oldAreas[0].record, QByteArray("\x01\x02\xFF", 3));
}

TEST(ProgramText, DisassemblyReadsAsDocumented)
{
    tProgram p;
    p.Texts().AppendText(0, "Kwadrat");
    p.Texts().AppendText(10000, "\"koniec");
    p.Texts().AppendText(10003, "042");
    p.Texts().AppendText(10001, "\"koniec");
    p.SetElements({300000, 200010, ElDigit0 + 9, ElLineEnd, 203018, 200085, ElDigit0 + 1, ElDigit0 + 2, ElDecimalPoint,
                   ElDigit0 + 5, ElLineEnd, 200048, 310000, 200001, 310003, ElHelperDefinition, 310001, ElLineSplit, 12,
                   201005, 209002, 200250, 0x01000000 | 200001});
    p.Symbols().SetSymbol(209002, ToCp1250(u"Imię Pana"), 2);
    // Comments and string literals show their text without the mark, and the digit elements join
    // up as 12.5. int"42" carries @10003 because automatic numbering, after 10000, would give it
    // 10001. The second "koniec" then takes 10001 and needs no key written.
    const QString expected = QStringLiteral(
        "kortie-program 1\n"
        "comment\"Kwadrat\" speed 9 nl\n"
        "drawer.int:Licznik assign 12.5 nl\n"
        "call \"koniec\" step int\"42\"@10003\n"
        "helper \"koniec\" split\n"
        "item:0:12 key#5 drawer.str:\"Imię Pana\" code:200250 code:16977217\n"
        "\n[symbols]\n"
        "drawer.str#2 \"Imię Pana\"\n");
    // The step with a top-byte bit has no word, so it is written as code:16977217, which is
    // 0x01000000 = 16777216 plus 200001. Only the symbol renamed here is listed under [symbols].
    EXPECT_EQ(Show(DisassembleProgram(p)), Show(expected));
}

TEST(ProgramText, ProgramsSurviveTextAndBack)
{
    // Text must give back the same program, and writing that program again must give the same
    // text, so disassembly is stable.
    for (const auto& [name, program] : VariedPrograms()) {
        const QString text = DisassembleProgram(program);
        const tProgram back = Assembled(text);
        ExpectSame(program, back, name);
        EXPECT_EQ(DisassembleProgram(back), text) << name;
    }
}

TEST(ProgramText, ProgramFilesAreByteIdenticalAfterDisasmAndAsm)
{
    // Starts from encoded bytes, so the program under test is what a file actually loads. The same
    // bytes must come out after disassembly and assembly.
    for (auto& [name, program] : VariedPrograms()) {
        if (!FileMayHold(program))
            continue;
        const QByteArray bytes = Encoded(program);
        const tProgram loaded = Decoded(bytes);
        const tProgram back = Assembled(DisassembleProgram(loaded));
        EXPECT_EQ(Encoded(back), bytes) << name;
    }
}

TEST(ProgramText, RandomProgramsSurviveTextAndBack)
{
    // A fixed seed makes every run build the same 400 programs, and the context prints each
    // program's text.
    std::mt19937 random(20240611);
    for (int i = 0; i < 400; ++i) {
        const tProgram program = RandomProgram(random);
        const QString text = DisassembleProgram(program);
        const tProgram back = Assembled(text);
        const std::string context = "program " + std::to_string(i) + ":\n" + text.toStdString();
        ExpectSame(program, back, context);
        if (FileMayHold(program)) {
            const QByteArray bytes = Encoded(program);
            EXPECT_EQ(Encoded(Assembled(DisassembleProgram(Decoded(bytes)))), bytes) << context;
        }
        // Stops at the first failing program so a single fault does not flood the output.
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(ProgramText, EveryMnemonicIsUniqueAndRoundTrips)
{
    QSet<QString> names;
    // A name starts with a letter, bracket or operator sign, never a digit. It holds only
    // lower-case letters, digits, brackets and operator signs, so it cannot be read as a number or
    // contain the quote, '@', '#' or ':' used elsewhere in the text form.
    static const QRegularExpression allowed(QStringLiteral("^[a-z(),*/+\\-=<>\\[\\]][a-z0-9(),*/+\\-=<>\\[\\]]*$"));
    for (const tMnemonic& m : Mnemonics()) {
        const QString name = QLatin1String(m.name);
        EXPECT_FALSE(names.contains(name)) << m.name;
        names.insert(name);
        EXPECT_TRUE(allowed.match(name).hasMatch()) << m.name;
        EXPECT_EQ(world::BankOf(m.code), 200) << m.name;
        EXPECT_EQ(CodeOfMnemonic(name), m.code) << m.name;
        EXPECT_STREQ(MnemonicOf(m.code), m.name);
        // A single name assembles to its one code and disassembles to the version line, the name
        // and a newline.
        const tProgram p = Assembled(QStringLiteral("kortie-program 1\n") + name);
        EXPECT_EQ(Codes(p), std::vector<tElementCode>{m.code}) << m.name;
        EXPECT_EQ(DisassembleProgram(p), QStringLiteral("kortie-program 1\n") + name + QLatin1Char('\n'));
    }
    // Every code the language catalogues can be written by name, except the digits.
    for (const tElementInfo& info : ElementCatalogue()) {
        // MnemonicOf gives nullptr for a code that has no word.
        if (info.code >= ElDigit0 && info.code <= ElDigit9)
            EXPECT_EQ(MnemonicOf(info.code), nullptr) << info.code;
        else
            EXPECT_NE(MnemonicOf(info.code), nullptr) << info.code;
    }
    EXPECT_EQ(CodeOfMnemonic(u"no-such-word"), 0);
}

TEST(ProgramText, DocumentationListsTheMnemonicsAndItsExamplesAssemble)
{
    QFile doc(QStringLiteral(KORTIE_RESOURCES "/../docs/program-text.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // Collects rows of the form | 2xxxxx | `name` | in document order. They must equal Mnemonics()
    // pair for pair, order included.
    static const QRegularExpression row(QStringLiteral("^\\| (2\\d{5}) \\| `([^`]+)` \\|"), QRegularExpression::MultilineOption);
    std::vector<std::pair<int, QString>> documented;
    for (auto it = row.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        documented.emplace_back(m.captured(1).toInt(), m.captured(2));
    }
    std::vector<std::pair<int, QString>> inCode;
    for (const tMnemonic& m : Mnemonics())
        inCode.emplace_back(m.code, QLatin1String(m.name));
    EXPECT_EQ(documented, inCode);

    // Non-greedy matching takes each fenced block that opens with the version line, up to its own
    // closing fence.
    static const QRegularExpression example(QStringLiteral("```\\n(kortie-program 1\\n.*?)```"),
                                            QRegularExpression::DotMatchesEverythingOption);
    int examples = 0;
    // Each example must assemble to at least one element and survive a trip through text, and the
    // document must hold at least one example.
    for (auto it = example.globalMatch(text); it.hasNext(); ++examples) {
        const QString source = it.next().captured(1);
        const tProgram p = Assembled(source);
        EXPECT_GT(p.Count(), 0) << Show(source);
        ExpectSame(p, Assembled(DisassembleProgram(p)), Show(source));
    }
    EXPECT_GE(examples, 1);
}

TEST(ProgramText, BadTextsNameTheLineAndColumn)
{
    // many holds ProgramCapacity steps of 5 characters each, so the nl after them is the first
    // element too many, at column 5 * ProgramCapacity + 1.
    const QString many = QStringLiteral("kortie-program 1\n") + QStringLiteral("step ").repeated(ProgramCapacity) + QStringLiteral("nl");
    QString comments = QStringLiteral("kortie-program 1\n");
    for (int i = 0; i < 10000; ++i)
        comments += QStringLiteral("comment\"\"\n");
    comments += QStringLiteral("step comment\"one too many\"");
    // Each case gives where the error must point. A text with no version line points at its first
    // line of code, "kortie-program 2" at the version digit in column 16, and a 255-character
    // string at column 1, since its mark makes the text 256 bytes.
    const struct {
        QString text;
        int line, column;
        const char* fragment;
    } cases[] = {
        {"", 1, 1, "kortie-program 1"},
        {"\n; only a comment\nstep", 3, 1, "kortie-program 1"},
        {"kortie-program 2", 1, 16, "wersja"},
        {"kortie-program 1 step", 1, 18, "nadmiarowe"},
        {"kortie-program 1\nstep jump", 2, 6, "nieznane słowo \"jump\""},
        {"kortie-program 1\n  \"abc", 2, 3, "cudzysłów"},
        {"kortie-program 1\n\"a\\qb\"", 2, 3, "\\q"},
        {"kortie-program 1\n\"a\\x4\"", 2, 3, "\\x4"},
        {"kortie-program 1\n  \"a→b\"", 2, 5, "→"},
        {"kortie-program 1\n\"" + QString(255, u'x') + "\"", 2, 1, "256"},
        {"kortie-program 1\n\"a\"@5", 2, 5, "10000..99999"},
        {"kortie-program 1\ncomment\"a\"@10000", 2, 12, "0..9999"},
        {"kortie-program 1\n\"a\"x", 2, 4, "nadmiarowe"},
        {"kortie-program 1\n\"a\"@10001\n  \"b\"@10001", 3, 3, "10001"},
        {"kortie-program 1\ndrawer.int:Nikt", 2, 1, "Nikt"},
        {"kortie-program 1\nstep drawer:Licznik", 2, 6, "drawer.int#18, drawer.real#18, drawer.str#18"},
        {"kortie-program 1\ndrawer.int#151", 2, 12, "1..150"},
        {"kortie-program 1\ndrawer#5", 2, 1, "drawer#5"},
        {"kortie-program 1\ndrawer.long#5", 2, 1, "drawer.long#5"},
        {"kortie-program 1\nitem:200:1", 2, 6, "0..199"},
        {"kortie-program 1\nitem:0:0", 2, 8, "1..150"},
        {"kortie-program 1\ncode:abc", 2, 6, "\"abc\""},
        {"kortie-program 1\ncode:4294967296", 2, 6, "4294967296"},
        {"kortie-program 1\n12a", 2, 3, "12a"},
        {"kortie-program 1\n[nic]", 2, 1, "[nic]"},
        {"kortie-program 1\n[symbols]\n[files]\n[symbols]", 4, 1, "drugi raz"},
        {"kortie-program 1\n[symbols]\nstep", 3, 1, "numerem"},
        {"kortie-program 1\n[symbols]\ndrawer.int:Licznik \"x\"", 3, 1, "numerem"},
        {"kortie-program 1\n[symbols]\ndrawer.int#5 x", 3, 14, "cudzysłowie"},
        {"kortie-program 1\n[symbols]\ndrawer.int#5 \"x\" tag", 3, 21, "tag"},
        {"kortie-program 1\n[symbols]\ndrawer.int#5 \"x\" color 5", 3, 18, "color"},
        {"kortie-program 1\n[symbols]\nkey#5 \"a\"\nkey#5 \"b\"", 4, 1, "key#5"},
        {"kortie-program 1\n[files]\n6:0 \"x\"", 3, 1, "0..5"},
        {"kortie-program 1\n[files]\n0:200 \"x\"", 3, 3, "0..199"},
        {"kortie-program 1\n[files]\n0:1 \"x\"\n0:1 \"y\"", 4, 1, "0:1"},
        {"kortie-program 1\n[files]\noldarea 5 0g", 3, 11, "0g"},
        {"kortie-program 1\n[files]\nmusic \"x\"", 3, 1, "music"},
        {"kortie-program 1\n\"a\"\n[texts]\norder", 4, 1, "10000"},
        {"kortie-program 1\n\"a\"\n[texts]\norder 10000 5", 4, 13, "5"},
        {"kortie-program 1\n\"a\"\n[texts]\norder 10000 10000", 4, 13, "drugi raz"},
        {"kortie-program 1\n\"a\"@10000\n[texts]\n10000 \"\\\"b\"", 4, 1, "10000"},
        {many, 2, 5 * ProgramCapacity + 1, "32000"},
        {comments, 10002, 6, "0..9999"},
    };
    for (const auto& c : cases) {
        try {
            AssembleProgram(c.text);
            ADD_FAILURE() << "accepted: " << Show(c.text.left(200));
        } catch (const tError& e) {
            // Every bad text must fail as a syntax error whose message holds the position in the
            // form built below and the expected fragment.
            EXPECT_EQ(e.Kind(), tErrorKind::Syntax);
            const QString where = QStringLiteral("wiersz %1, kolumna %2:").arg(c.line).arg(c.column);
            EXPECT_TRUE(e.Message().contains(where)) << Show(e.Message()) << " wanted " << Show(where);
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.fragment))) << Show(e.Message()) << " wanted " << c.fragment;
        }
    }
}
