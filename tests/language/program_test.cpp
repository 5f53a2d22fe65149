/*
 * Exercises tProgram's element list and text store, the defaults and edits of tSymbolTable, and
 * the helper-label functions that work over a program. The helpers in the anonymous namespace
 * build literals the way the program expects: InsertElements adds a placeholder, NewTextKey gives
 * it a key, and the text is written into the record that key finds. HelperProgram lays out one
 * program with a helper for every label kind. The HelperLabels tests look calls up in it, check it
 * for repeated labels and read single labels.
 */
#include "base/cp1250.h"
#include "base/error.h"
#include "language/helper_labels.h"
#include "language/program.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::language;

namespace {

// Appends a literal at the end and returns its final code. NewTextKey replaces the placeholder at
// that position with a code that carries a fresh text key, so the code can only be read back after
// that call. The text is then written through the record the new key finds.
tElementCode Literal(tProgram& p, const QByteArray& text)
{
    p.InsertElements(p.Count(), std::vector<tElementCode>{ElLiteralPlaceholder});
    EXPECT_TRUE(p.NewTextKey(p.Count() - 1));
    const tElementCode code = p.ElementAt(p.Count() - 1);
    p.Texts().FindText(TextKeyOf(code)).text = text;
    return code;
}

void Append(tProgram& p, std::initializer_list<tElementCode> codes)
{
    ASSERT_TRUE(p.InsertElements(p.Count(), std::vector<tElementCode>(codes)));
}

}  // namespace

// Insertion is all or nothing. With ProgramCapacity - 1 elements, a two-element insert is refused
// and the count stays the same, while a one-element insert at the end fills the program exactly.
// Positions outside 0..Count() are refused too, as 1 and -1 show on an empty program.
TEST(Program, InsertionsPastCapacityAreRefusedWhole)
{
    tProgram p;
    ASSERT_TRUE(p.InsertElements(0, std::vector<tElementCode>(ProgramCapacity - 1, ElEmpty)));
    EXPECT_FALSE(p.InsertElements(0, std::vector<tElementCode>{1, 2}));
    EXPECT_EQ(p.Count(), ProgramCapacity - 1);
    EXPECT_TRUE(p.InsertElements(p.Count(), std::vector<tElementCode>{1}));
    EXPECT_FALSE(p.InsertElements(0, std::vector<tElementCode>{1}));
    EXPECT_FALSE(p.SetElements(std::vector<tElementCode>(ProgramCapacity + 1, 1)));
    EXPECT_EQ(p.Count(), ProgramCapacity);
    tProgram q;
    EXPECT_FALSE(q.InsertElements(1, std::vector<tElementCode>{1}));
    EXPECT_FALSE(q.InsertElements(-1, std::vector<tElementCode>{1}));
}

TEST(Program, EveryTextElementGetsARecordOfItsOwn)
{
    tProgram p;
    const tElementCode a = Literal(p, "\"Ala");
    Append(p, {a});
    ASSERT_TRUE(p.NewTextKey(1));  // a copy of the first literal
    const tElementCode b = p.ElementAt(1);
    // NewTextKey on an element that already has a key gives it a different code whose record
    // starts as a copy of the old text. Writing to the copy leaves the first record as it was, and
    // literal keys start at 10000.
    EXPECT_NE(a, b);
    EXPECT_EQ(p.Texts().TextOf(TextKeyOf(b)), QByteArray("\"Ala"));
    p.Texts().FindText(TextKeyOf(b)).text = "\"Ola";
    EXPECT_EQ(p.Texts().TextOf(TextKeyOf(a)), QByteArray("\"Ala"));
    EXPECT_GE(TextKeyOf(a), 10000);

    Append(p, {ElTextCommentElement});
    // A text comment element, with no comment records in the store yet, gets the first comment
    // code, key 0.
    ASSERT_TRUE(p.NewTextKey(2));
    EXPECT_EQ(p.ElementAt(2), FirstTextComment);
}

TEST(Program, TextKeysStayWithinWhatAFileHolds)
{
    // Fills every comment key 0..9999, then every literal key up to LastSavableTextKey. Each time
    // NewTextKey fails and leaves the element's code unchanged.
    tProgram p;
    for (int key = 0; key < 10000; ++key)
        p.Texts().AppendText(key, "x");
    Append(p, {ElTextCommentElement});
    EXPECT_FALSE(p.NewTextKey(0)) << "comment keys must not spill into the literal range";
    EXPECT_EQ(p.ElementAt(0), ElTextCommentElement);
    for (int key = 10000; key <= LastSavableTextKey; ++key)
        p.Texts().AppendText(key, "0");
    p.SetElementAt(0, ElLiteralPlaceholder);
    EXPECT_FALSE(p.NewTextKey(0)) << "no literal key above 32767";
}

TEST(Program, LineStructure)
{
    tProgram p;
    const tElementCode empty = Literal(p, "");
    const tElementCode full = Literal(p, "042");
    // SetElements replaces the two elements that Literal appended, but their records stay in the
    // store, and IsEmptyElement reads them below.
    p.SetElements({200001, ElLineEnd, 200002, ElLineSplit, 200003, ElHelperDefinition, 200017, 200001});
    // An element ends a line when it is a line end or a split, when the next element is a helper
    // definition (as at index 4), or when it is the last element. Position -1, before the start,
    // also counts as an end.
    const bool ends[] = {false, true, false, true, true, false, false, true};
    for (int i = 0; i < p.Count(); ++i)
        EXPECT_EQ(p.IsEndOfLineAt(i), ends[i]) << i;
    EXPECT_TRUE(p.IsEndOfLineAt(-1));
    // MainProgramLength from 0 stops at the helper definition at index 5, giving 5. From 6 it runs
    // to the end, giving 8 - 6 = 2.
    EXPECT_EQ(p.MainProgramLength(0), 5);
    EXPECT_EQ(p.MainProgramLength(6), 2);
    EXPECT_TRUE(p.IsEmptyElement(empty));
    EXPECT_FALSE(p.IsEmptyElement(full));
    // Placeholders and ElEmpty count as empty, ElEmpty also with a bit set in its top byte. A
    // literal counts as empty when its text is empty, so "042" does not.
    EXPECT_TRUE(p.IsEmptyElement(ElLiteralPlaceholder));
    EXPECT_TRUE(p.IsEmptyElement(ElEmpty));
    EXPECT_TRUE(p.IsEmptyElement(ElEmpty | 0x1000000));
}

TEST(Program, CountUsedTextsMarksReferencedRecordsOnce)
{
    tProgram p;
    const tElementCode a = Literal(p, "0");
    Literal(p, "1");
    p.Texts().AppendText(77, "orphan");
    // The literal "1" loses its only element here, while record 77, added with no element, gains
    // one through code 300077. Record a is referenced twice but must be counted and marked only
    // once, so exactly two records end up used.
    p.SetElements({a, a, 300077, 200001});
    EXPECT_EQ(p.CountUsedTexts(), 2);
    int used = 0;
    for (const tTextRecord& r : p.Texts().Records())
        used += r.used;
    EXPECT_EQ(used, 2);
}

TEST(SymbolTable, NewTableHoldsSystemConstantsAndStandardNames)
{
    tSymbolTable s;
    const struct {
        tElementCode code;
        const char* text;
    } cases[] = {
        {202106, "czarny=0"},
        {202115, "jasno zielony=9"},
        {202134, "drukarka=0"},
        {202135, ""},
        {205121, "pi=3.1415926535897932385"},
        {208125, "koniec wiersza=\r"},
        {208127, "odstęp= "},
        {208132, "folder/nazwa programu=*\\"},
        {203001, "Klawisz"},
        {210030, "Utwór"},
        {204022, "Data"},
        {203031, ""},
        {202001, ""},
        {201001, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromCp1250(s.SymbolText(c.code)), QString::fromUtf8(c.text)) << c.code;
    // An entry's default tag is its number within the bank. SymbolName and SymbolValue split the
    // text at '=', so a bare name has an empty value.
    EXPECT_EQ(s.SymbolTag(203017), 17);
    EXPECT_EQ(s.SymbolName(202110), QByteArray("truskawkowy"));
    EXPECT_EQ(s.SymbolValue(202110), QByteArray("4"));
    EXPECT_EQ(s.SymbolValue(203001), QByteArray());
    EXPECT_TRUE(IsSystemConstant(202134));
    EXPECT_FALSE(IsSystemConstant(202135));
    EXPECT_FALSE(IsSystemConstant(203110));
}

TEST(SymbolTable, StandardDrawerNamesByNumber)
{
    const struct {
        int number;
        const char* name;
    } cases[] = {{1, "Klawisz"}, {31, "A"},   {53, "W"},     {54, "A1"},      {75, "V1"},  {76, "A2"},
                 {97, "V2"},     {119, "V3"}, {120, ""},     {121, "Arr1"},   {135, "Arr15"}, {136, "X"},
                 {143, "y2"},    {144, "XY"}, {146, "x1y1"}, {148, ""},       {149, "x1y1x2y2"}, {150, ""}};
    // Names run in lettered and numbered series, and numbers 120, 148 and 150 have none.
    for (const auto& c : cases)
        EXPECT_EQ(FromCp1250(tSymbolTable::StandardDrawerName(c.number)), QString::fromUtf8(c.name)) << c.number;
}

TEST(SymbolTable, LongTextsAreCutAndOutsideCodesIgnored)
{
    tSymbolTable s;
    // A text of 302 bytes is cut to 255 while its tag is kept.
    s.SetSymbol(203040, QByteArray(300, 'a') + "=1", 5);
    EXPECT_EQ(s.SymbolText(203040).size(), 255);
    EXPECT_EQ(s.SymbolTag(203040), 5);
    const tSymbolTable fresh;
    s = fresh;
    // Codes in bank 200 or 211, or numbered 151, change nothing, so the table still equals a fresh
    // one and 203151 reads as empty.
    s.SetSymbol(211001, "x", 1);
    s.SetSymbol(200001, "x", 1);
    s.SetSymbol(203151, "x", 1);
    EXPECT_EQ(s, fresh);
    EXPECT_EQ(s.SymbolText(203151), QByteArray());
}

namespace {

// A program with helpers labelled 7 (integer literal), 2.5 (real literal), "Ala" (string
// literal), item 1005, 12 (digits) and pi (real constant); one more inside a comment.
tProgram HelperProgram()
{
    tProgram p;
    const tElementCode seven = Literal(p, "07");
    const tElementCode real = Literal(p, ".2.5");
    const tElementCode ala = Literal(p, "\"Ala");
    p.SetElements({200001, ElLineEnd,                                              // 0, 1
                   ElLineComment, ElHelperDefinition, 1099, ElLineEnd,             // 2..5
                   ElHelperDefinition, seven, ElLineEnd, 200002, ElLineEnd,        // 6..10
                   ElHelperDefinition, real, ElLineEnd,                            // 11..13
                   ElHelperDefinition, ala, ElLineEnd,                             // 14..16
                   ElHelperDefinition, 1005, ElLineEnd,                            // 17..19
                   ElHelperDefinition, 200017, 200018, ElLineEnd,                  // 20..23
                   ElBlockCommentBegin, ElHelperDefinition, 1006, ElBlockCommentEnd, // 24..27
                   ElHelperDefinition, 205121, ElLineEnd});                         // 28..30
    return p;
}

// Call labels with only the kind and the number set; the text and the item stay empty.
tHelperLabel Int(double v)
{
    return {tHelperLabel::tKind::Integer, v, {}, 0};
}
tHelperLabel Real(double v)
{
    return {tHelperLabel::tKind::Real, v, {}, 0};
}

}  // namespace

TEST(HelperLabels, CallsFindTheirHelper)
{
    const tProgram p = HelperProgram();
    const struct {
        const char* name;
        tHelperLabel call;
        int marker;
    } cases[] = {
        {"integer", Int(7), 6},
        {"real call truncated to an integer label", Real(7.9), 6},
        {"real", Real(2.5), 11},
        {"integer does not match a real label", Int(2), -1},
        {"string", {tHelperLabel::tKind::String, 0, "Ala", 0}, 14},
        {"string compares exactly", {tHelperLabel::tKind::String, 0, "ala", 0}, -1},
        {"item", {tHelperLabel::tKind::Item, 0, {}, 1005}, 17},
        {"digits", Int(12), 20},
        {"constant", Real(3.1415926535897932385), 28},
        {"a label in a line comment is no helper", {tHelperLabel::tKind::Item, 0, {}, 1099}, -1},
        {"a label in a block comment is no helper", {tHelperLabel::tKind::Item, 0, {}, 1006}, -1},
    };
    // FindHelper gives the index of the matching ElHelperDefinition, or -1. A real call is cut to
    // an integer before it meets an integer label, so 7.9 finds 7, but an integer call does not
    // match the real label 2.5.
    for (const auto& c : cases)
        EXPECT_EQ(FindHelper(p, c.call), c.marker) << c.name;
    // CheckHelperLabels accepts this program because no two of its helper labels answer the same
    // call.
    EXPECT_TRUE(CheckHelperLabels(p).ok);
}

TEST(HelperLabels, RepeatedLabelIsReportedWithItsPosition)
{
    tProgram p = HelperProgram();
    const tElementCode again = Literal(p, ".7.0");  // a real 7 answers the integer 7 as well
    p.InsertElements(p.Count(), std::vector<tElementCode>{ElHelperDefinition, again});
    const tHelperCheck check = CheckHelperLabels(p);
    EXPECT_FALSE(check.ok);
    // The repeat is reported at its label, the last element, together with the text number whose
    // syntax-error message is checked next.
    EXPECT_EQ(check.position, p.Count() - 1);
    EXPECT_EQ(check.textNo, TextHelperTwice);
    EXPECT_EQ(tError(tErrorKind::Syntax, check.textNo).Message(), QStringLiteral("Pomocnik ten został już zadefinowany."));
}

TEST(HelperLabels, MoreThan2500HelpersAreTooMany)
{
    tProgram p;
    std::vector<tElementCode> codes;
    // Label i is the item code 1 + i % 150 in bank i / 150, for example 1001 at i = 150. Every
    // label differs, so only the count can fail.
    for (int i = 0; i < MaxHelpers + 1; ++i) {
        codes.push_back(ElHelperDefinition);
        codes.push_back(1 + i % 150 + (i / 150) * 1000);
    }
    ASSERT_TRUE(p.SetElements(codes));
    const tHelperCheck check = CheckHelperLabels(p);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.textNo, TextTooManyHelpers);
}

TEST(HelperLabels, LabelsAreReadAsTheRunReadsNumbers)
{
    tProgram p;
    // A literal whose text cannot be read as a number makes ReadHelperLabel throw a tError.
    const tElementCode bad = Literal(p, "0x1");
    p.SetElements({ElHelperDefinition, bad});
    EXPECT_THROW(ReadHelperLabel(p, 1), tError);
    // Digits read as a running program reads them: an exponent without digits is ×10⁰,
    // so "1 e" is the real 1 both in a definition and after a call.
    p.SetElements({ElHelperDefinition, 200017, ElExponent});
    const tHelperLabel oneE = ReadHelperLabel(p, 1);
    EXPECT_EQ(oneE.kind, tHelperLabel::tKind::Real);
    EXPECT_EQ(oneE.number, 1);
    p.SetElements({ElHelperDefinition, 200001});
    EXPECT_EQ(ReadHelperLabel(p, 1).number, 0);  // other elements count as 0
}
