/*
 * Checks the program file codec from several sides. EncodeProgram must produce exact bytes for an
 * empty program and for a one-comment program, and a program decoded by DecodeProgram must
 * re-encode to the same bytes. Text keys too large to store are renumbered. Old files are
 * converted according to their modification date. A damaged file must throw and leave the target
 * program as it was. Decoded wraps DecodeProgram with a fixed recent date and file name, so tests
 * that pass no date get the current layout. Only the last test goes through real files, with
 * SaveProgram and LoadProgram.
 */
#include "base/error.h"
#include "formats/program_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::formats;
using namespace kortie::language;

namespace {

// The tail of every file whose tables are all empty or default: six empty file-table
// groups, and the names section with no entries in any of the ten banks.
QByteArray EmptyFileTable()
{
    // One byte for the group count of six, then twelve zero bytes: two zero bytes for each empty
    // group, as the old-format test's group helper writes them.
    return QByteArray("\x06", 1) + QByteArray(12, '\0');
}
QByteArray EmptyNames()
{
    // Each of the ten banks is written as its number byte followed by three zero bytes, meaning no
    // entries.
    QByteArray b;
    for (int i = 0; i < 10; ++i)
        b += QByteArray(1, char(i)) + QByteArray(3, '\0');
    return b;
}

QDateTime Recent()
{
    // A date later than every conversion boundary exercised below, so decoding with it keeps each
    // code as it is.
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
}

tProgram Decoded(const QByteArray& bytes, QDateTime modified = Recent())
{
    tProgram p;
    DecodeProgram(bytes, modified, QStringLiteral("t.bpr"), p);
    return p;
}

}  // namespace

TEST(ProgramFile, NewProgramHasItsExactBytes)
{
    tProgram p;
    // An empty program: the header with a count of zero, the empty file table, an empty text
    // section ending in the FF FF marker, and the empty names.
    const QByteArray expected = QByteArray("BPR\x03\x00\x00", 6) + EmptyFileTable() + QByteArray("\x00\x00\xFF\xFF", 4) +
                                EmptyNames();
    EXPECT_EQ(EncodeProgram(p), expected);
}

TEST(ProgramFile, OneCommentHasItsExactBytes)
{
    tProgram p;
    p.SetElements({300000});
    // The text under key 5 is referenced by no element, and the expected bytes hold only "ab", so
    // unreferenced texts are not written.
    p.Texts().AddText(0, "ab");
    p.Texts().AddText(5, "never referred to");
    const QByteArray expected = QByteArray("BPR\x03\x01\x00\xE0\x93\x04\x00", 10) + EmptyFileTable() +
                                QByteArray("\x01\x00\x00\x00\x02" "ab\xFF\xFF", 9) + EmptyNames();
    EXPECT_EQ(EncodeProgram(p), expected);
}

TEST(ProgramFile, RoundTripKeepsKeysOrderSymbolsAndFileTable)
{
    tProgram p;
    p.Texts().AddText(10007, "\"Ala");
    p.Texts().AddText(3, "opis");
    p.Texts().AddText(10002, "042");
    p.SetElements({310002, 200042, 310007, ElLineEnd, 300003, 1005});
    // SetSymbol with the default text and tag leaves nothing to write for that entry; only changed
    // names go into the names section.
    p.Symbols().SetSymbol(203001, "Klawisz", 1);     // the default: not written
    p.Symbols().SetSymbol(203002, "Los", 9);         // renamed standard name
    p.Symbols().SetSymbol(209040, "Imię", 40);
    p.Symbols().SetSymbol(202050, "dziesięć=10", 3);
    p.Symbols().SetSymbol(201005, "Spacja", 5);
    p.Symbols().SetSymbol(202106, "czarny=7", 106);  // a system constant is never written
    p.FileTable().groups[0] = {"0,,585,", "", "1,2,3,4"};
    p.FileTable().groups[5] = {"", "muzyka.mid", ""};
    const QByteArray bytes = EncodeProgram(p);
    const tProgram back = Decoded(bytes);
    EXPECT_EQ(std::vector<tElementCode>(back.Elements().begin(), back.Elements().end()),
              std::vector<tElementCode>(p.Elements().begin(), p.Elements().end()));
    std::vector<int> keys;
    for (const tTextRecord& r : back.Texts().Records())
        keys.push_back(r.key);
    // The expected order, 10002, 3, 10007, is not the order the texts were added in, so the
    // encoder decides the record order.
    EXPECT_EQ(keys, (std::vector<int>{10002, 3, 10007}));
    EXPECT_EQ(back.Symbols().SymbolText(203002), QByteArray("Los"));
    EXPECT_EQ(back.Symbols().SymbolTag(203002), 9);
    EXPECT_EQ(back.Symbols().SymbolText(202050), QByteArray("dziesięć=10"));
    EXPECT_EQ(back.Symbols().SymbolText(202106), tSymbolTable().SymbolText(202106));
    EXPECT_EQ(back.FileTable().groups[0], (std::vector<QByteArray>{"0,,585,", "", "1,2,3,4"}));
    // Group 5's trailing empty entry does not come back, while group 0 keeps its empty middle
    // entry; only trailing empties are dropped.
    EXPECT_EQ(back.FileTable().groups[5], (std::vector<QByteArray>{"", "muzyka.mid"}));
    tProgram again = back;
    // A second encode of the decoded program gives the same bytes, so the encoding is stable
    // across a round trip.
    EXPECT_EQ(EncodeProgram(again), bytes);
}

TEST(ProgramFile, KeysAFileCannotHoldAreRenumbered)
{
    tProgram p;
    // Key 45000 is beyond what a file can hold and must be given a smaller key; key 10000 tests a
    // text that already fits.
    p.Texts().AddText(45000, "\"daleko");
    p.Texts().AddText(10000, "\"blisko");
    p.SetElements({345000, 310000, 345000});
    const tProgram back = Decoded(EncodeProgram(p));
    ASSERT_EQ(back.Count(), 3);
    // Both occurrences of the far text must end up with the same new code, so renumbering maps
    // each key once.
    EXPECT_EQ(back.ElementAt(0), back.ElementAt(2));
    EXPECT_LE(TextKeyOf(back.ElementAt(0)), LastSavableTextKey);
    EXPECT_EQ(back.Texts().TextOf(TextKeyOf(back.ElementAt(0))), QByteArray("\"daleko"));
    EXPECT_EQ(back.Texts().TextOf(TextKeyOf(back.ElementAt(1))), QByteArray("\"blisko"));

    // Codes beyond the literal range carry no text and are never renumbered into one.
    tProgram odd;
    // Code 400000 and -1 are outside the literal range; odd is inspected after EncodeProgram
    // because the test expects encoding to be where renumbering would happen.
    odd.SetElements({400000, -1});
    EncodeProgram(odd);
    EXPECT_EQ(odd.ElementAt(0), 400000);
    EXPECT_EQ(odd.ElementAt(1), -1);
    EXPECT_EQ(odd.Texts().Count(), 0);
}

TEST(ProgramFile, SixBytesWithNoElementsLoadAnEmptyProgram)
{
    // A header with a count of zero and nothing after it is accepted: the program is empty and the
    // symbols stay at their defaults.
    const tProgram p = Decoded(QByteArray("BPR\x03\x00\x00", 6));
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.Symbols(), tSymbolTable());
}

TEST(ProgramFile, DamagedFilesFailAndLeaveTheProgram)
{
    tProgram good;
    good.SetElements({200001, 200002});
    good.Texts().AddText(10001, "05");
    good.Symbols().SetSymbol(203050, "Zmienna", 50);
    const QByteArray bytes = EncodeProgram(good);

    // The header promises 100 elements, but only 40 four-byte codes follow.
    QByteArray shortCodes = QByteArray("BPR\x03\x64\x00", 6);  // says 100, holds 40
    for (int i = 0; i < 40; ++i)
        shortCodes += QByteArray("\x01\x00\x00\x00", 4);
    QByteArray unknownCode = bytes;
    // The first element code, bytes 6 to 9 right after the header, is replaced by code 200000.
    unknownCode.replace(6, 4, QByteArray("\x40\x0D\x03\x00", 4));  // 200000
    // With no elements, the group count of 6 is followed by a first group claiming 201 entries,
    // one more than the allowed 200.
    QByteArray longGroup = QByteArray("BPR\x03\x00\x00\x06\xC9\x00", 9);
    // A count of FF FF is refused as out of range, not read as 65535 elements.
    QByteArray negativeCount = QByteArray("BPR\x03\xFF\xFF", 6);
    QByteArray badBank = bytes;
    // The bank number of the last bank, four bytes from the end, is set to 12, outside the banks 0
    // to 9.
    badBank[bytes.size() - 4] = 12;
    const struct {
        const char* name;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"not a program", QByteArray("KNAB\x03\x00\x00"), "nie jest programem"},
        {"too short", QByteArray("BPR"), "nie jest programem"},
        {"unknown version", QByteArray("BPR\x07\x00\x00", 6), "nie jest programem"},
        {"version 1", QByteArray("BPR\x01\x00\x00", 6), "konwersji programu"},
        {"fewer codes than the count", shortCodes, "uszkodzony"},
        {"negative count", negativeCount, "poza zakresem"},
        {"unknown code", unknownCode, "nieznany kod"},
        {"group over 200 entries", longGroup, "najwyżej 200"},
        {"cut in the text section", bytes.left(6 + 8 + 13 + 3), "uszkodzony"},
        {"cut in the names section", bytes.left(bytes.size() - 3), "uszkodzony"},
        {"bank number outside 0..9", badBank, "sekcji nazw"},
    };
    for (const auto& c : cases) {
        // Each case decodes into a fresh copy of good, and the three checks below prove that a
        // failed decode changed none of its elements, symbols or texts.
        tProgram p = good;
        try {
            DecodeProgram(c.data, Recent(), QStringLiteral("zepsuty.bpr"), p);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const tError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << c.name << ": " << e.Message().toStdString();
        }
        EXPECT_EQ(p.Count(), 2) << c.name;
        EXPECT_EQ(p.Symbols().SymbolText(203050), QByteArray("Zmienna")) << c.name;
        EXPECT_EQ(p.Texts().TextOf(10001), QByteArray("05")) << c.name;
    }
}

TEST(ProgramFile, OldFilesAreConvertedByTheirDate)
{
    tProgram p;
    // Codes that the date-based conversion remaps; the placeholder becomes ElEmpty only in files
    // old enough.
    p.SetElements({202005, 201070, 200090, ElLiteralPlaceholder});
    p.Symbols().SetSymbol(202005, "stary=1", 5);
    // Written in the new layout, the old file's names section holds this entry in bank 202.
    const QByteArray bytes = EncodeProgram(p);
    // At the boundary moment every old conversion applies. One minute later the first two codes
    // stay, but 200090 still becomes 200029, so there are at least two boundaries.
    const QDateTime boundary(QDate(1998, 11, 10), QTime(2, 30));
    const tProgram old = Decoded(bytes, boundary);
    EXPECT_EQ(old.ElementAt(0), 203005);
    EXPECT_EQ(old.ElementAt(1), 200147);
    EXPECT_EQ(old.ElementAt(2), 200029);
    EXPECT_EQ(old.ElementAt(3), ElEmpty);
    EXPECT_EQ(old.Symbols().SymbolText(203005), QByteArray("stary=1"));
    const tProgram later = Decoded(bytes, boundary.addSecs(60));
    EXPECT_EQ(later.ElementAt(0), 202005);
    EXPECT_EQ(later.ElementAt(1), 201070);
    EXPECT_EQ(later.ElementAt(2), 200029);  // still before February 1999
    const tProgram recent = Decoded(bytes);
    EXPECT_EQ(recent.ElementAt(2), 200090);
    EXPECT_EQ(recent.ElementAt(3), ElLiteralPlaceholder);
}

TEST(ProgramFile, AreaRecordsOfVeryOldFilesBecomeAreaTexts)
{
    // Before March 1999 the file table has no group count, five groups, and area records
    // after it; the groups were ordered differently.
    QByteArray bytes("BPR\x03\x00\x00", 6);
    // Copies the integer in the host's byte order into four bytes, for the old area records.
    auto i32 = [](int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto group = [](const QByteArray& entry) {
        // An empty group is two zero bytes; any other is an entry count of 1, a length byte and
        // the entry's bytes.
        return entry.isEmpty() ? QByteArray(2, '\0') : QByteArray("\x01\x00", 2) + char(entry.size()) + entry;
    };
    for (const QByteArray& g : {QByteArray("old0.wav"), QByteArray(), QByteArray("old2.bmp"), QByteArray(), QByteArray()})
        bytes += group(g);
    // One area record follows the five groups; it comes back as the third entry of group 0, with
    // its four numbers joined by commas.
    bytes += i32(3) + QByteArray(1, '\x01') + i32(0) + i32(10) + i32(584) + i32(289);
    bytes += QByteArray("\x00\x00\xFF\xFF", 4);
    const tProgram p = Decoded(bytes, QDateTime(QDate(1998, 6, 1), QTime(12, 0)));
    // The old group order differs: old group 0 lands in group 2 and old group 2 in group 4, and no
    // area record is left in oldAreas.
    ASSERT_EQ(p.FileTable().groups[0].size(), 3u);
    EXPECT_EQ(p.FileTable().groups[0][2], QByteArray("0,10,584,289"));
    EXPECT_EQ(p.FileTable().groups[2], (std::vector<QByteArray>{"old0.wav"}));
    EXPECT_EQ(p.FileTable().groups[4], (std::vector<QByteArray>{"old2.bmp"}));
    EXPECT_TRUE(p.FileTable().oldAreas.empty());
}

TEST(ProgramFile, SaveAndLoadThroughFiles)
{
    QTemporaryDir dir;
    tProgram p;
    p.SetElements({200001});
    // The file is saved as Prog.bpr and loaded as PROG.BPR, so the load is expected to find it
    // despite the different case.
    ASSERT_TRUE(SaveProgram(p, dir.filePath(QStringLiteral("Prog.bpr"))).ok);
    tProgram back;
    LoadProgram(dir.filePath(QStringLiteral("PROG.BPR")), back);
    EXPECT_EQ(back.Count(), 1);
    // A load of a missing file throws, and back keeps the element it already had.
    EXPECT_THROW(LoadProgram(dir.filePath(QStringLiteral("brak.bpr")), back), tError);
    EXPECT_EQ(back.Count(), 1);
}
