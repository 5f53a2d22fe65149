// Statements in words: one case or more for each family of statements, the quoted phrases
// exactly, the mark of a mistake, the bounds and ends the editor draws with, and the cut.
#include "language/program_text.h"
#include "runtime/statement_description.h"

#include <gtest/gtest.h>

namespace kortie::runtime {
namespace {

// Builds a program from words, with the program-text header line put in front of them.
language::tProgram Program(const char* words)
{
    return language::AssembleProgram(QStringLiteral("kortie-program 1\n") + QString::fromUtf8(words));
}

// Keeps a program together with its walk; At builds a new describer over both for each query, so
// the walk must come from DescribeProgram on this same program.
struct tDescribed {
    language::tProgram program;
    tProgramDescription walk;
    QString At(int index)
    {
        tStatementDescriber d(program, walk);
        return d.DescribeAt(index);
    }
};

// The walk is computed after the program is stored in d, so it describes the very program that At
// will read.
tDescribed Describe(const char* words)
{
    tDescribed d{Program(words), {}};
    d.walk = DescribeProgram(d.program);
    return d;
}

// One description case: an element index and the exact text expected there; a null text means only
// the ending is checked.
struct tTextCase {
    const char* program;
    int index;
    const char* text;
};

TEST(StatementDescription, EachFamilyReadsAsASentence)
{
    const tTextCase cases[] = {
        // control
        {"wait 500", 0, "czekaj 500"},
        {"wait 2 * 250 + 1", 1, "czekaj 501"},
        {"wait infinity", 0, "zatrzymaj program"},
        {"3 begin nl break infinity nl end", 3, "przerwij (wszystkie poziomy)"},
        {"3 begin nl break 2 nl end", 3, "przerwij (poziomy: 2)"},
        {"3 begin step end", 0, "3 razy {blok poleceń}"},
        {"3 step", 1, "3 razy {idź jedno pole do przodu}"},
        {"3 beep 2", 0, "3 razy {pik 2}"},
        {"begin step end", 0, "początek bloku poleceń"},
        {"begin step end", 2, "koniec bloku poleceń"},
        // wizard
        {"wizard pixelxy 3 , 4", 2, "przesuń Kortiego w współrzędne xy w pikselach 3, 4"},
        {"pointer pixelxy 10 , 20", 0, "przesuń wskaźnik myszy do współrzędne xy w pikselach 10, 20"},
        // text output
        {"cursor infinity", 0, "włącz kursor wyjścia"},
        {"cursor 0", 0, "wyłącz kursor wyjścia"},
        {"cursor 300 pixelxy 5 , 6", 0,
         "szybkość migania kursoru wyjścia 300, przesuń kursor wyjścia do współrzędne xy w pikselach 5, 6"},
        // drawing: a colour by number is named by its colour constant
        {"rect fill colour 4 pixelxy 0 , 0 pixelxy 20 , 20", 0,
         "prostokąt wypełnij kolor 4 (truskawkowy) współrzędne xy w pikselach 0, 0 współrzędne xy w pikselach 20, 20"},
        {"colour 2 + 13", 0, "kolor 15 (biały)"},
        {"colour 16", 0, "kolor 16 (??" "?)"},
        {"colour drawer.int#1", 0, "kolor Klawisz"},
        // variables
        {"drawer.int#2 assign 4 + 5", 0, nullptr},
    };
    for (const tTextCase& c : cases) {
        tDescribed d = Describe(c.program);
        const QString text = d.At(c.index);
        // With a null text, only the ending "9" (the value 4 + 5) is checked, because the drawer's
        // name comes from the symbol table.
        if (c.text)
            EXPECT_EQ(text.toStdString(), std::string(c.text)) << c.program;
        else
            EXPECT_TRUE(text.endsWith(QStringLiteral("9"))) << c.program << " -> " << text.toStdString();
    }
}

}  // namespace
}  // namespace kortie::runtime

namespace kortie::runtime {
namespace {

TEST(StatementDescription, TimersAndTextsReadTheirArguments)
{
    const tTextCase cases[] = {
        {"wait \"late\" , 300", 0, "uruchom regulator czasu \"late\", interwał 300"},
        {"cursor 0 pixelxy 1 , 2", 3, "wyłącz kursor wyjścia, przesuń kursor wyjścia do współrzędne xy w pikselach 1, 2"},
    };
    // Each index points into the statement, not only at its first element; in the cursor case,
    // index 3 is the pixelxy element.
    for (const tTextCase& c : cases) {
        tDescribed d = Describe(c.program);
        EXPECT_EQ(d.At(c.index).toStdString(), std::string(c.text)) << c.program;
    }
}

TEST(StatementDescription, InputAnimationMediaTextsAndFilesReadAsSentences)
{
    const tTextCase cases[] = {
        // input
        {"readkey", 0, "czytaj klawisz lub przycisk myszy"},
        // animation
        {"anim 1 animphase 3", 2, "przedmiot animowany 1 nastaw fazę animacji do 3"},
        // media: a quoted name with its range, only the readable ends of it, the commands
        // on a channel, a count of plays, a table entry and a video's rectangle
        {"wave \"\\\"shriek.wav\\\", 1000, 2000\"", 0, "zagraj dźwięk WAVE \"shriek.wav\" od 1000 do 2000"},
        {"midi \"\\\"tune.mid\\\", 500\"", 0, "zagraj muzykę MIDI \"tune.mid\" od 500"},
        {"midi \"\\\"tune.mid\\\", , 800\"", 0, "zagraj muzykę MIDI \"tune.mid\" do 800"},
        {"wave \"shriek.wav, 1000\"", 0, "zagraj dźwięk WAVE \"shriek.wav, 1000\""},
        {"wave neg 1", 0, "zatrzymaj dźwięk WAVE"},
        {"midi neg 2", 1, "czekaj na koniec muzyki MIDI"},
        {"wave neg 3", 0, "wstrzymaj lub wznów dźwięk WAVE"},
        {"3 wave \"beep.wav\"", 1, "3 razy {zagraj dźwięk WAVE \"beep.wav\"}"},
        {"cdtrack 3", 0, "zagraj utwór z CD 3"},
        {"video 2 pixelxy 10 , 20 pixelxy 30 , 40", 0,
         "pokaż wideo AVI 2 współrzędne xy w pikselach 10, 20 współrzędne xy w pikselach 30, 40"},
        // the position of a substring: its start written, left empty or not written
        {"drawer.int#1 assign strpos ( \"a\" , \"banan\" , 2 , neg 1 )", 0,
         "Klawisz przydziel pozycja ciągu znaków \"a\" w ciągu znaków \"banan\" od 2 w kierunku do tyłu"},
        {"drawer.int#1 assign strpos ( \"a\" , \"banan\" , , neg 1 )", 0,
         "Klawisz przydziel pozycja ciągu znaków \"a\" w ciągu znaków \"banan\" od końca w kierunku do tyłu"},
        {"drawer.int#1 assign strpos ( \"a\" , \"banan\" , , 2 )", 0,
         "Klawisz przydziel pozycja ciągu znaków \"a\" w ciągu znaków \"banan\" od początku w kierunku do przodu"},
        {"drawer.int#1 assign strpos ( \"a\" , \"banan\" )", 0,
         "Klawisz przydziel pozycja ciągu znaków \"a\" w ciągu znaków \"banan\""},
        // files
        {"file 1 , 3 assign 7", 0, "plik 1, 3 przydziel 7"},
        {"drawer.int#1 assign file 2 , 4", 2, "Klawisz przydziel plik 2, 4"},
    };
    // Media and strpos cases check that missing arguments and quoted ranges change the sentence;
    // for example, an empty strpos start reads "od końca" with a negative direction and "od
    // początku" with a positive one.
    for (const tTextCase& c : cases) {
        tDescribed d = Describe(c.program);
        EXPECT_EQ(d.At(c.index).toStdString(), std::string(c.text)) << c.program;
    }
}

TEST(StatementDescription, AnAssignmentNamesItsDrawerAndComputesWhatIsKnown)
{
    tDescribed d = Describe("drawer.int#2 assign 4 + 5");
    // The drawer's name is taken from the program's symbol table rather than written out, so the
    // test follows the table.
    const QString name = QString::fromLatin1(d.program.Symbols().SymbolName(203002));
    // Index 1 is the assign element, and it gives the same sentence as the start of the statement,
    // with 4 + 5 worked out to 9.
    EXPECT_EQ(d.At(1), name + QStringLiteral(" przydziel 9"));
}

TEST(StatementDescription, AMistakeEndsTheTextWithQuestionMarksWhereTheRunTimeStops)
{
    tDescribed d = Describe("wizard 3 , 4 nl step");
    // The walk and the run stop at the comma; the description says so there.
    ASSERT_EQ(d.walk.errors, std::vector<int>{2});
    // At the start of the statement, the text stops at the mistake, after the part that could be
    // read.
    EXPECT_EQ(d.At(0).toStdString(), "przesuń Kortiego w 3");
    EXPECT_TRUE(d.At(2).endsWith(QStringLiteral("???"))) << d.At(2).toStdString();
    // Element 5, the step after the line end, is a statement of its own and is described in full.
    EXPECT_EQ(d.At(5).toStdString(), "idź jedno pole do przodu");

    tStatementDescriber describer(d.program, d.walk);
    // For a correct statement, StatementEnd reports no error (-1).
    EXPECT_EQ(describer.StatementEnd(5, true, true).error, -1);
    // With both flags false, the end stays at the index it was given, here 0.
    EXPECT_EQ(describer.StatementEnd(0, false, false).end, 0);
}

// Indices 1 to 4 are the if header's elements inside the repetition; each gives the text of the
// outermost statement, the one that element 0 starts.
TEST(StatementDescription, EveryElementOfAStatementGivesTheSameText)
{
    tDescribed d = Describe("4 if fieldx < 3 begin nl step end");
    const QString first = d.At(0);
    EXPECT_EQ(first.toStdString(), "4 razy {jeśli współrzędna X w polach mniejsze od 3 {blok poleceń}}");
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(d.At(i), first) << i;
}

TEST(StatementDescription, BoundsAndEndsFollowTheStatement)
{
    tDescribed d = Describe("begin beep 2 end nl step");
    tStatementDescriber describer(d.program, d.walk);
    // StatementBounds gives the index of the last element as its end, unlike the half-open spans:
    // the block runs from begin at 0 to end at 3, and the beep from 1 to its number at 2.
    const tStatementSpan block = describer.StatementBounds(0);
    EXPECT_EQ(block.start, 0);
    EXPECT_EQ(block.end, 3);
    const tStatementSpan back = describer.StatementBounds(3);
    EXPECT_EQ(back.start, 0);
    EXPECT_EQ(back.end, 3);
    const tStatementSpan beep = describer.StatementBounds(2);
    EXPECT_EQ(beep.start, 1);
    EXPECT_EQ(beep.end, 2);
    // For the beep at 1, the first flag set moves the end onto its number at 2; with both flags
    // false, the end stays at 1.
    EXPECT_EQ(describer.StatementEnd(1, true, false).end, 2);
    EXPECT_EQ(describer.StatementEnd(1, false, false).end, 1);
}

// Eighty added drawer terms make the text far longer than the limit; it must be cut to exactly
// MaxDescriptionLength and still start with the command and its first numbers.
TEST(StatementDescription, ALongStatementIsCutAt255Characters)
{
    std::string words = "wait 0";
    for (int i = 0; i < 80; ++i)
        words += " + drawer.int#1";
    tDescribed d = Describe(words.c_str());
    const QString text = d.At(0);
    EXPECT_EQ(text.size(), MaxDescriptionLength);
    EXPECT_TRUE(text.startsWith(QStringLiteral("czekaj 0 + "))) << text.toStdString();
}

}  // namespace
}  // namespace kortie::runtime
