// Entries of the table as the user types them and as the program refers to them: the form
// of each column's text, whether a file entry is text, and references read from and
// written into a program's elements.
#include "runtime/entry_form.h"

#include "base/text_ids.h"
#include "language/element_codes.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::runtime;
using namespace kortie::language::codes;

// Each case pairs a column with typed text and the text id that EntryFormProblem should return,
// where nullopt means the text is accepted. Blank text, empty fields between commas and times
// separated by spaces alone all pass. Reversed, extra or malformed times, a missing name and an
// unclosed quote each get their own id.
TEST(EntryForm, EachColumnHintsAtItsOwnMistakes)
{
    struct tCase {
        tTableCategory category;
        const char* text;
        // Empty when the column takes the text as it stands.
        std::optional<int> problem;
    };
    const tCase cases[] = {
        {tTableCategory::Areas, "0,,585,", std::nullopt},
        {tTableCategory::Areas, " -5, 7 ", std::nullopt},
        {tTableCategory::Areas, "1,2,3,4,5", TextFormArea},
        {tTableCategory::Areas, "10,x,20,30", TextFormArea},
        {tTableCategory::Wave, "shriek.wav, 1000, 2000", std::nullopt},
        {tTableCategory::Wave, "shriek.wav 1000 2000", std::nullopt},
        {tTableCategory::Wave, "shriek.wav, , 800", std::nullopt},
        {tTableCategory::Wave, "\"moje nagranie.wav\", 100", std::nullopt},
        {tTableCategory::Wave, "shriek.wav, 2000, 1000", TextFormTimesOrder},
        {tTableCategory::Wave, "shriek.wav, 1000, 2000, 3000", TextFormTimes},
        {tTableCategory::Midi, "fifth.mid, 1s", TextFormTimes},
        {tTableCategory::Midi, "fifth.mid, -100", TextFormTimes},
        {tTableCategory::Avi, "film.avi, 0, 500", std::nullopt},
        {tTableCategory::Wave, ", 1000, 2000", TextFormNoName},
        {tTableCategory::Wave, "\"shriek.wav, 1000", TextFormQuote},
        {tTableCategory::Pictures, "daddy.bmp, 10, 35, 155, 160", std::nullopt},
        {tTableCategory::Pictures, "daddy.bmp, -10, 35", std::nullopt},
        {tTableCategory::Pictures, "daddy.bmp, 1, 2, 3, 4, 5", TextFormPicture},
        {tTableCategory::Files, "program.exe -p -s document.txt", std::nullopt},
        {tTableCategory::Files, "\"czytaj mnie.txt", TextFormQuote},
        {tTableCategory::Wave, "   ", std::nullopt},
    };
    // The text goes into the failure message so a failing case can be told apart from the others.
    for (const tCase& c : cases)
        EXPECT_EQ(EntryFormProblem(c.category, QString::fromUtf8(c.text)), c.problem) << c.text;
}

TEST(EntryForm, AFileEntryIsTextUnlessItsRecordFormatSaysOtherwise)
{
    EXPECT_TRUE(EntryMarkedAsText(QStringLiteral("readme.txt")));
    EXPECT_TRUE(EntryMarkedAsText(QStringLiteral("\"czytaj mnie.txt\" T")));
    EXPECT_TRUE(EntryMarkedAsText(QStringLiteral("lista.txt t;t")));
    EXPECT_FALSE(EntryMarkedAsText(QStringLiteral("dane.dat LL")));
    EXPECT_FALSE(EntryMarkedAsText(QStringLiteral("\"moje dane.dat\" TI")));
}

TEST(TableReference, ReadsTheElementItsMinusAndItsNumber)
{
    using tCodes = std::vector<language::tElementCode>;
    // Five references lie back to back: WAVE 12 at 0, picture -7 at 4, WAVE -1 at 7, file 300 at
    // 10, and a bare MIDI at 14.
    const tCodes program = {CmdWave, ElDigit0 + 1, ElDigit0 + 2, ElLineEnd,                 // WAVE 12
                            CmdPicture, OpMinus, ElDigit0 + 7,                            // picture -7
                            CmdWave, OpMinus, ElDigit0 + 1,                               // WAVE -1: stop
                            ElFile, ElDigit0 + 3, ElDigit0 + 0, ElDigit0 + 0,             // file 300
                            CmdMidi, ElLineEnd};
    const auto at = [&](int i) { return ReadTableReference(program, i); };
    // The fields compared are category, number, minus flag and the count of elements read. WAVE 12
    // spans its command and two digits, so 3.
    EXPECT_EQ(at(0), (tTableReference{tTableCategory::Wave, 12, false, 3}));
    EXPECT_EQ(at(4), (tTableReference{tTableCategory::Pictures, 7, true, 3}));
    // When no entry is named, the number is 0 and only the command element is counted.
    EXPECT_EQ(at(7), (tTableReference{tTableCategory::Wave, 0, false, 1})) << "a stop is no reference to an entry";
    EXPECT_EQ(at(10), (tTableReference{tTableCategory::Files, 0, false, 1})) << "no entry 300";
    EXPECT_EQ(at(14), (tTableReference{tTableCategory::Midi, 0, false, 1}));
    // Index 1 holds a digit, not a command, so no reference starts there; 99 lies past the end.
    EXPECT_EQ(at(1), std::nullopt);
    EXPECT_EQ(at(99), std::nullopt);

    // TableReferenceAround maps any element inside a reference to the index of its command. A line
    // end gives nullopt.
    EXPECT_EQ(TableReferenceAround(program, 2), 0) << "a digit of the number";
    EXPECT_EQ(TableReferenceAround(program, 5), 4) << "the minus";
    EXPECT_EQ(TableReferenceAround(program, 3), std::nullopt);
    EXPECT_EQ(TableReferenceAround(program, 9), std::nullopt) << "WAVE -1 stops";

    EXPECT_EQ(TableReferenceElements(tTableCategory::Pictures, 7, true), (tCodes{CmdPicture, OpMinus, ElDigit0 + 7}));
    EXPECT_EQ(TableReferenceElements(tTableCategory::Wave, 200, true),
              (tCodes{CmdWave, ElDigit0 + 2, ElDigit0, ElDigit0})) << "only a picture takes the minus";
    // Elements written for Avi 45 read back as the same reference spanning three elements.
    const tCodes written = TableReferenceElements(tTableCategory::Avi, 45, false);
    EXPECT_EQ(ReadTableReference(written, 0), (tTableReference{tTableCategory::Avi, 45, false, 3}));
}
