/*
 * Checks the element catalogue and the queries built on it against hand-written expectations. Rows
 * mirrors the catalogue's include file through two macros, so every catalogued or merely named
 * code is walked, and each text-form word is round-tripped through AssembleProgram and
 * DisassembleProgram. A literal element carries no class of its own: its class comes from a record
 * in a tTextStore whose first character marks the type, so most tests pass the small store built
 * by Texts(). Classification in context (TokenAt, IsStringElement) takes a sequence, an index and
 * an end that bounds the block being looked at.
 */
#include "base/text.h"
#include "language/element_catalogue.h"
#include "language/program_text.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <vector>

using namespace kortie;
using namespace kortie::language;

namespace {

using C = tTokenClass;

// Literal codes of the store below, one per type mark.
enum : tElementCode {
    // Literal codes sit in the 310000 range and the comment code in the 300000 range;
    // LitWithoutRecord is the only one given no record in Texts().
    LitString = 310001,
    LitEmptyString = 310002,
    LitReal = 310003,
    LitInteger = 310004,
    LitColour = 310005,
    LitRgb = 310006,
    LitTrueColour = 310007,
    LitBgColour = 310008,
    LitBgRgb = 310009,
    LitBgTrueColour = 310010,
    LitEmpty = 310011,
    LitWithoutRecord = 310012,
    LitOtherMark = 310013,
    Comment = 300007,
};

// Each literal's record starts with its type mark: a quote for a string, a dot for a real, a digit
// for an integer, C, R or T for the foreground colour forms and their lowercase letters for the
// background forms. LitOtherMark's x is none of these yet still classes as Number, LitEmpty's
// record is empty, and the comment's record starts with a quote to show that comments are not
// classed by their text.
tTextStore Texts()
{
    tTextStore t;
    // Records are keyed by the code modulo 100000, so LitString's 310001 is stored under 10001.
    t.AddText(LitString % 100000, "\"abc");
    t.AddText(LitEmptyString % 100000, "\"");
    t.AddText(LitReal % 100000, ".2.5");
    t.AddText(LitInteger % 100000, "042");
    t.AddText(LitColour % 100000, "C4");
    t.AddText(LitRgb % 100000, "R255,0,0");
    t.AddText(LitTrueColour % 100000, "T16711680");
    t.AddText(LitBgColour % 100000, "c4");
    t.AddText(LitBgRgb % 100000, "r0,0,255");
    t.AddText(LitBgTrueColour % 100000, "t255");
    t.AddText(LitEmpty % 100000, "");
    t.AddText(LitOtherMark % 100000, "x");
    t.AddText(Comment % 100000, "\"looks like a string");
    return t;
}

// Joins the codes, each followed by a space, for failure messages.
std::string Describe(const std::vector<tElementCode>& elements)
{
    std::string s;
    for (tElementCode c : elements)
        s += std::to_string(c) + ' ';
    return s;
}

// Every row of the catalogue's table, catalogued or only named.
struct tRow {
    tElementCode code;
    const char* name;
    // Null only for the digit codes, as the walk below requires.
    const char* mnemonic;
    // True for KORTIE_ELEMENT rows, which must have an entry FindElement returns; false for
    // KORTIE_NAMED_CODE rows, which only give a name and a word.
    bool catalogued;
};
// Expanded from the catalogue's own include file, so the table follows its order and changes with
// it; #name turns each row's identifier into the expected name.
constexpr tRow Rows[] = {
#define KORTIE_ELEMENT(name, code, mnemonic, ...) {code, #name, mnemonic, true},
#define KORTIE_NAMED_CODE(name, code, mnemonic) {code, #name, mnemonic, false},
#include "language/element_catalogue.inc"
};

}  // namespace

// A code has one row, and its name and text-form word belong to no other row; the word is
// what the text form writes for the code and reads back as it.
TEST(ElementCatalogue, EveryRowHasANameAndAWordOfItsOwnThatReadBack)
{
    QSet<QString> names;
    QSet<QString> words;
    // Starting below every code and requiring each code to exceed the last proves the rows ascend
    // strictly, which also makes each code unique.
    tElementCode previous = 200000;
    for (const tRow& row : Rows) {
        EXPECT_GT(row.code, previous) << row.name;
        previous = row.code;
        EXPECT_FALSE(names.contains(QLatin1String(row.name))) << row.name;
        names.insert(QLatin1String(row.name));

        const tElementInfo* info = FindElement(row.code);
        if (row.catalogued) {
            ASSERT_NE(info, nullptr) << row.name;
            EXPECT_STREQ(info->name, row.name);
            EXPECT_STREQ(info->mnemonic, row.mnemonic) << row.name;
        } else {
            EXPECT_EQ(info, nullptr) << row.name;
        }
        // MnemonicOf answers for named-only codes too, not just catalogued ones.
        EXPECT_STREQ(MnemonicOf(row.code), row.mnemonic) << row.name;
        if (row.mnemonic == nullptr) {
            // Only ElDigit0 to ElDigit9 may lack a word; they skip the word and round-trip checks.
            EXPECT_TRUE(row.code >= ElDigit0 && row.code <= ElDigit9) << row.name << " has no word";
            continue;
        }
        const QString word = QLatin1String(row.mnemonic);
        EXPECT_FALSE(words.contains(word)) << row.mnemonic;
        words.insert(word);
        EXPECT_EQ(CodeOfMnemonic(word), row.code) << row.mnemonic;
        // A program of a header line and the single word must assemble to exactly that code and
        // disassemble to the same text, final newline included.
        const QString text = QStringLiteral("kortie-program 1\n") + word + u'\n';
        const tProgram program = AssembleProgram(text);
        ASSERT_EQ(program.Count(), 1) << row.mnemonic;
        EXPECT_EQ(program.ElementAt(0), row.code) << row.mnemonic;
        EXPECT_EQ(DisassembleProgram(program), text);
    }
    // With every word unique and read back, equal counts show Mnemonics() holds no word without a
    // row.
    EXPECT_EQ(size_t(words.size()), Mnemonics().size());
}

TEST(ElementCatalogue, TokenClassesOfElementsInTheirContext)
{
    const tTextStore texts = Texts();
    // Bit 24 flags a code; the flagged cases below show the flag does not change the class and is
    // dropped from the reported code.
    const tElementCode Flagged = 0x01000000;
    struct Case {
        std::vector<tElementCode> elements;
        int index;
        int end;  // −1: the whole sequence
        tToken expected;
    };
    // Among bank symbols, 202143 is Numeric while 202144 is Coordinate, and every case from banks
    // 208 to 210 is String. Literals report code 200013 with the class of their mark, colour
    // literals report 200246 or 200247 as commands, and a literal with an empty or missing record
    // is a command. Codes that no list names, such as 5001 or 0, come back as ItemLike with their
    // own code.
    const Case cases[] = {
        // symbols of every bank, with the pairs and quadruples of each type
        {{201005}, 0, -1, {201005, C::ItemLike}},
        {{202001}, 0, -1, {202001, C::Numeric}},
        {{202143}, 0, -1, {202143, C::Numeric}},
        {{202144}, 0, -1, {202144, C::Coordinate}},
        {{203148}, 0, -1, {203148, C::Coordinate}},
        {{204149}, 0, -1, {204149, C::Coordinate}},
        {{205150}, 0, -1, {205150, C::Coordinate}},
        {{206121}, 0, -1, {206121, C::Numeric}},
        {{207145}, 0, -1, {207145, C::Coordinate}},
        {{208001}, 0, -1, {208001, C::String}},
        {{208144}, 0, -1, {208144, C::String}},
        {{209150}, 0, -1, {209150, C::String}},
        {{210149}, 0, -1, {210149, C::String}},
        // literals by their type mark, comments as line ends
        {{LitString}, 0, -1, {200013, C::String}},
        {{LitEmptyString}, 0, -1, {200013, C::String}},
        {{LitReal}, 0, -1, {200013, C::Number}},
        {{LitInteger}, 0, -1, {200013, C::Number}},
        {{LitOtherMark}, 0, -1, {200013, C::Number}},
        {{LitColour}, 0, -1, {200246, C::Command}},
        {{LitRgb}, 0, -1, {200246, C::Command}},
        {{LitTrueColour}, 0, -1, {200246, C::Command}},
        {{LitBgColour}, 0, -1, {200247, C::Command}},
        {{LitBgRgb}, 0, -1, {200247, C::Command}},
        {{LitBgTrueColour}, 0, -1, {200247, C::Command}},
        {{LitEmpty}, 0, -1, {200013, C::Command}},
        {{LitWithoutRecord}, 0, -1, {200013, C::Command}},
        {{Comment}, 0, -1, {200015, C::Command}},
        {{300000}, 0, -1, {200015, C::Command}},
        // bank 200 by the class lists, and what no list names
        {{200016}, 0, -1, {200016, C::Number}},
        {{200132}, 0, -1, {200132, C::Number}},
        {{200068}, 0, -1, {200068, C::Open}},
        {{200069}, 0, -1, {200069, C::Close}},
        {{200142}, 0, -1, {200142, C::Operator}},
        {{200222}, 0, -1, {200222, C::Operator}},
        {{200242}, 0, -1, {200242, C::Command}},
        {{200238}, 0, -1, {200238, C::Coordinate}},
        {{200105}, 0, -1, {200105, C::Coordinate}},
        {{200097}, 0, -1, {200097, C::Query}},
        {{200083}, 0, -1, {200083, C::Comparison}},
        {{200116}, 0, -1, {200116, C::String}},
        {{200286}, 0, -1, {200286, C::String}},
        {{200284}, 0, -1, {200284, C::Numeric}},
        {{200253}, 0, -1, {200253, C::Numeric}},
        {{200201}, 0, -1, {200201, C::Space}},
        {{200001}, 0, -1, {200001, C::Command}},
        {{200150}, 0, -1, {200150, C::Command}},
        {{200045}, 0, -1, {200045, C::ItemLike}},
        {{200147}, 0, -1, {200147, C::ItemLike}},
        {{200209}, 0, -1, {200209, C::ItemLike}},
        {{5001}, 0, -1, {5001, C::ItemLike}},
        {{0}, 0, -1, {0, C::ItemLike}},
        {{Flagged | 200068}, 0, -1, {200068, C::Open}},
        {{Flagged | LitString}, 0, -1, {200013, C::String}},
        // the store element takes the class of the value it names
        {{200091, 203001}, 0, -1, {200091, C::Numeric}},
        {{200091, 206005}, 0, -1, {200091, C::Numeric}},
        {{200091, 203144}, 0, -1, {200091, C::Coordinate}},
        {{200091, 207149}, 0, -1, {200091, C::Coordinate}},
        {{200091, 209001}, 0, -1, {200091, C::String}},
        {{200091, 210144}, 0, -1, {200091, C::String}},
        {{200091, LitString}, 0, -1, {200091, C::String}},
        {{200091, 200091, 209001}, 0, -1, {200091, C::String}},
        {{200091, 200001}, 0, -1, {200091, C::Numeric}},
        {{200091}, 0, -1, {200091, C::Numeric}},
        {{200091, 209001}, 0, 1, {200091, C::Numeric}},
        // keyboard input reads a string into a file or a string conversion
        {{200060, 200116}, 0, -1, {200060, C::String}},
        {{200060, 200146}, 0, -1, {200060, C::String}},
        {{200060, 200001}, 0, -1, {200060, C::Numeric}},
        {{200060, 209001}, 0, -1, {200060, C::Numeric}},
        {{200060}, 0, -1, {200060, C::Numeric}},
        {{200060, 200116}, 0, 1, {200060, C::Numeric}},
        // outside the program or the block being run
        {{200001, 200002}, 2, -1, {0, C::End}},
        {{200001, 200002}, -1, -1, {0, C::End}},
        {{200001, 200002}, 1, 1, {0, C::End}},
        {{200001}, 0, 5, {200001, C::Command}},
        {{200001}, 1, 5, {0, C::End}},
        {{}, 0, 0, {0, C::End}},
    };
    for (const Case& c : cases) {
        // An end of −1 stands for the sequence length; an end past the length, as 5 for a
        // one-element sequence, still stops after the last element.
        const int end = c.end < 0 ? int(c.elements.size()) : c.end;
        // The store element 200091 takes the class of the first non-store element after it inside
        // the end, and is Numeric when that is a command or missing; 200060 is String only when
        // followed by 200116 or 200146. An index outside 0 to end gives code 0 with class End.
        const tToken t = TokenAt(c.elements, c.index, end, texts);
        EXPECT_EQ(t.code, c.expected.code) << Describe(c.elements) << "at " << c.index;
        EXPECT_EQ(int(t.cls), int(c.expected.cls)) << Describe(c.elements) << "at " << c.index;
    }
}

TEST(ElementCatalogue, StandingAloneEveryCatalogueCodeReportsItsOwnClass)
{
    // With an empty store no literal record can change a class, so each catalogue entry standing
    // alone must report exactly the class it records.
    const tTextStore texts;
    for (const tElementInfo& e : ElementCatalogue())
        EXPECT_EQ(TokenOf(e.code, texts), (tToken{e.code, e.tokenClass})) << e.code;
}

TEST(ElementCatalogue, HelpTopics)
{
    const tTextStore texts = Texts();
    // Topic boundaries are probed on both sides: 202105 is Constants, 202106 and 202134 are
    // SystemConstants, 202135 is Constants again. Foreground colour literals go to Colors but
    // background ones to CmdLiteral, a flagged code keeps the topic of its plain code, and
    // unknown, negative and bare 200000 codes fall to Objects.
    const struct {
        tElementCode code;
        const char* topic;
    } cases[] = {
        {200001, "CmdStep"},
        {200009, "CmdTurn"},
        {200027, "BlockMark"},
        {200037, "CmdNot"},
        {200238, "Programming"},
        {200151, "Programming"},
        {200246, "Programming"},
        {200224, "Color"},
        {200078, "Colors"},
        {200502, "MultimediaTable"},
        {200209, "Objects"},
        {0x01000000 | 200001, "CmdStep"},
        {201007, "CmdKey"},
        {202105, "Constants"},
        {202106, "SystemConstants"},
        {202134, "SystemConstants"},
        {202135, "Constants"},
        {202150, "Constants"},
        {205121, "SystemConstants"},
        {205127, "Constants"},
        {208133, "SystemConstants"},
        {208134, "Constants"},
        {203134, "Variables"},
        {207001, "Variables"},
        {210150, "Variables"},
        {LitColour, "Colors"},
        {LitTrueColour, "Colors"},
        {LitBgColour, "CmdLiteral"},
        {LitString, "CmdLiteral"},
        {LitEmpty, "CmdLiteral"},
        {Comment, "Comment"},
        {300000, "Comment"},
        {5001, "Objects"},
        {0, "Objects"},
        {-1, "Objects"},
        {200000, "Objects"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpTopic(c.code, texts), QLatin1String(c.topic)) << c.code;
}

TEST(ElementCatalogue, DescriptionsKeepTheirExactText)
{
    // Texts are compared exactly, leading and trailing spaces included. A code with bit 24 set has
    // its own text, while a code with the top bit set, literals, comments, 201001 and unknown
    // codes give an empty string.
    const struct {
        tElementCode code;
        const char* text;
    } cases[] = {
        {200001, "idź jedno pole do przodu"},
        {200013, "literał "},
        {200037, " i "},
        {200091, " stos "},
        {200238, "wskaźnik myszy "},
        {200273, "czekaj na naciśniecie klawisza lub przycisku myszy "},
        {200291, "dopóki "},
        {0x01000000 | 200002, "w lewo zwrot"},
        {200027, ""},
        {200135, ""},
        {200246, ""},
        {int32_t(0x80000000u | 200001u), ""},
        {Comment, ""},
        {LitString, ""},
        {201001, ""},
        {5001, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementDescription(c.code), QString::fromUtf8(c.text)) << c.code;
}

// The tooltip file holds exactly the texts of the described codes, each once.
TEST(ElementCatalogue, TooltipFileMatchesTheTable)
{
    // Read from the Qt resource system, where the file must exist and open.
    QFile f(QStringLiteral(":/strings/elements.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<int> inFile;
    for (const auto& e : ParseStringTable(QString::fromUtf8(f.readAll()))) {
        EXPECT_FALSE(inFile.contains(e.number)) << "text " << e.number << " appears twice";
        EXPECT_FALSE(e.text.isEmpty()) << e.number;
        inFile.insert(e.number);
    }
    QSet<int> described;
    for (const tElementInfo& e : ElementCatalogue()) {
        // A descriptionText of zero means the entry has no tooltip; numbers are collected into a
        // set, so one used by several entries counts once.
        if (e.descriptionText != 0)
            described.insert(e.descriptionText);
    }
    EXPECT_EQ(described.size(), 151);
    // Equality in both directions: no described number is missing from the file, and the file has
    // no text the table does not use.
    EXPECT_EQ(inFile, described);
}

TEST(ElementCatalogue, OperatorPriorities)
{
    // Every level from 12 down to 1 is listed with all its members, and non-operators, brackets
    // included, give 0.
    const struct {
        tElementCode code;
        int priority;
    } cases[] = {
        {200223, 12}, {200222, 12}, {200142, 12}, {200039, 12}, {200241, 12},
        {200026, 11}, {200086, 11}, {200087, 11},
        {200042, 10}, {200043, 10},
        {200242, 9}, {200243, 9}, {200244, 9},
        {200083, 8}, {200084, 8}, {200703, 8}, {200704, 8},
        {200082, 7}, {200705, 7},
        {200239, 6}, {200287, 5}, {200240, 4}, {200037, 3}, {200288, 2}, {200038, 1},
        {200068, 0}, {200069, 0}, {200001, 0}, {200245, 0}, {203001, 0}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OperatorPriority(c.code), c.priority) << c.code;
    int operators = 0;
    for (const tElementInfo& e : ElementCatalogue())
        operators += e.priority > 0;
    // The 25 cases with a nonzero priority above equal this count.
    EXPECT_EQ(operators, 25);
}

TEST(ElementCatalogue, KindPredicates)
{
    const tTextStore texts = Texts();
    // One row per code, one column per predicate; only the literal predicates take the store.
    // 200246 and 200247 are colour literals by code alone, 200078 is a foreground colour without
    // being a literal, and 201001, 201144 and 201150 are key-like without being two-part. 202144
    // is two-part while 202143 is not, and the bare 144 has no kind.
    const struct {
        tElementCode code;
        bool stringLiteral, foreground, background, colourLiteral, digit, key, function, twoPart, fourPart;
    } cases[] = {
        //                 str    fg     bg     col    digit  key    fn     two    four
        {LitString,        true,  false, false, false, false, false, false, false, false},
        {LitEmptyString,   true,  false, false, false, false, false, false, false, false},
        {LitInteger,       false, false, false, false, false, false, false, false, false},
        {LitColour,        false, true,  false, true,  false, false, false, false, false},
        {LitRgb,           false, true,  false, true,  false, false, false, false, false},
        {LitBgColour,      false, false, true,  true,  false, false, false, false, false},
        {LitBgTrueColour,  false, false, true,  true,  false, false, false, false, false},
        {LitEmpty,         false, false, false, false, false, false, false, false, false},
        {Comment,          false, false, false, false, false, false, false, false, false},
        {200246,           false, true,  false, true,  false, false, false, false, false},
        {200247,           false, false, true,  true,  false, false, false, false, false},
        {200078,           false, true,  false, false, false, false, false, false, false},
        {200225,           false, true,  false, false, false, false, false, false, false},
        {200256,           false, false, true,  false, false, false, false, false, false},
        {200016,           false, false, false, false, true,  false, false, false, false},
        {200025,           false, false, false, false, true,  false, false, false, false},
        {200131,           false, false, false, false, true,  false, false, false, false},
        {200026,           false, false, false, false, false, false, false, false, false},
        {200147,           false, false, false, false, false, true,  false, false, false},
        {201001,           false, false, false, false, false, true,  false, false, false},
        {201150,           false, false, false, false, false, true,  false, false, false},
        {200133,           false, false, false, false, false, false, true,  false, false},
        {200142,           false, false, false, false, false, false, true,  false, false},
        {200262,           false, false, false, false, false, false, true,  false, false},
        {200137,           false, false, false, false, false, false, false, false, false},
        {202143,           false, false, false, false, false, false, false, false, false},
        {202144,           false, false, false, false, false, false, false, true,  false},
        {206148,           false, false, false, false, false, false, false, true,  false},
        {210146,           false, false, false, false, false, false, false, true,  false},
        {205149,           false, false, false, false, false, false, false, false, true},
        {209150,           false, false, false, false, false, false, false, false, true},
        {201144,           false, false, false, false, false, true,  false, false, false},
        {144,              false, false, false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStringLiteral(c.code, texts), c.stringLiteral) << c.code;
        EXPECT_EQ(IsForegroundColour(c.code, texts), c.foreground) << c.code;
        EXPECT_EQ(IsBackgroundColour(c.code, texts), c.background) << c.code;
        EXPECT_EQ(IsColourLiteral(c.code, texts), c.colourLiteral) << c.code;
        EXPECT_EQ(IsDigitLike(c.code), c.digit) << c.code;
        EXPECT_EQ(IsKeyLike(c.code), c.key) << c.code;
        EXPECT_EQ(IsFunction(c.code), c.function) << c.code;
        EXPECT_EQ(IsTwoPart(c.code), c.twoPart) << c.code;
        EXPECT_EQ(IsFourPart(c.code), c.fourPart) << c.code;
    }
}

TEST(ElementCatalogue, StringElementsInTheirContext)
{
    const tTextStore texts = Texts();
    // Shorthands for the elements of file access.
    const tElementCode File = 200116, Comma = 200110, Assign = 200085, Increase = 200094, Decrease = 200095,
                       Open = 200068, Close = 200069, Minus = 200043, Plus = 200042, D1 = 200017, D2 = 200018,
                       D3 = 200019, Drawer = 203001, IndexOpen = 200267, IndexClose = 200268;
    struct Case {
        const char* name;
        std::vector<tElementCode> elements;
        int index;
        int end;  // −1: the whole sequence
        bool expected;
    };
    // Reads of string data count as string elements and writes do not: file access followed by an
    // assignment, increase or decrease is false, while the same access read through a comma,
    // drawer or string selector is true. A file with only its number is not a string, but a
    // trailing date or time element makes it one. The end bounds the look-ahead, so an Assign
    // beyond end 4 leaves a read, and input at end 1 loses its target.
    const Case cases[] = {
        {"string literal", {LitString}, 0, -1, true},
        {"empty string literal", {LitEmptyString}, 0, -1, true},
        {"number literal", {LitInteger}, 0, -1, false},
        {"string constant", {208005}, 0, -1, true},
        {"string basket pair", {210144}, 0, -1, true},
        {"real drawer", {206005}, 0, -1, false},
        {"string conversion", {200146}, 0, -1, true},
        {"code of entered character", {200269}, 0, -1, true},
        {"character to code", {200284}, 0, -1, true},
        {"a command", {200001}, 0, -1, false},
        {"an item", {5001}, 0, -1, false},
        {"input into a file", {200060, File}, 0, -1, true},
        {"input into a string conversion", {200060, 200146}, 0, -1, true},
        {"input of a number", {200060, Drawer}, 0, -1, false},
        {"input at the end of the block", {200060, File}, 0, 1, false},
        {"file alone", {File}, 0, -1, false},
        {"whether a file exists", {File, D3}, 0, -1, false},
        {"file number as an expression", {File, D3, Plus, D1}, 0, -1, false},
        {"date of a file", {File, D3, 200115}, 0, -1, true},
        {"time of a named file", {File, LitString, 200113}, 0, -1, true},
        {"date and time of a file", {File, Drawer, 200149}, 0, -1, true},
        {"record after a comma", {File, D3, Comma, D2}, 0, -1, true},
        {"record of the current file", {File, Comma, D2}, 0, -1, true},
        {"record after a drawer", {File, Drawer, D2}, 0, -1, true},
        {"field and byte", {File, D3, Comma, D2, Comma, D1, Comma, D1}, 0, -1, true},
        {"record written", {File, D3, Comma, D2, Assign, LitString}, 0, -1, false},
        {"record increased", {File, D3, Comma, D2, Increase, D1}, 0, -1, false},
        {"field decreased", {File, D3, Comma, D2, Comma, D1, Decrease, D1}, 0, -1, false},
        {"record number as an expression, written", {File, D3, Comma, D1, Plus, D1, Assign, D1}, 0, -1, false},
        {"character position read", {File, D3, Comma, D2, IndexOpen, D3, IndexClose}, 0, -1, true},
        {"character position written", {File, D3, Comma, D2, IndexOpen, D3, IndexClose, Assign, LitString}, 0, -1,
         false},
        {"bracketed file number", {File, Open, Minus, D3, Close, Comma, D1}, 0, -1, true},
        {"bracketed file number, written", {File, Open, D3, Close, D1, Assign, D1}, 0, -1, false},
        {"named file", {File, LitString, Comma, D1}, 0, -1, true},
        {"named file then a minus sign", {File, LitString, Minus, D1}, 0, -1, true},
        {"file in a string drawer", {File, 209004, D1}, 0, -1, true},
        {"table cell", {File, 200118, D2, Comma, D1}, 0, -1, true},
        {"assignment to the whole file", {File, D3, Assign}, 0, -1, false},
        {"selector beyond the block", {File, D3, Comma, D2, Assign}, 0, 4, true},
        {"outside the sequence", {LitString}, 1, -1, false},
    };
    for (const Case& c : cases) {
        const int end = c.end < 0 ? int(c.elements.size()) : c.end;
        EXPECT_EQ(IsStringElement(c.elements, c.index, end, texts), c.expected) << c.name;
    }
}
