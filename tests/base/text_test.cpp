/*
 * Covers Text lookups in the Polish string table, the tError raised for an unknown number, and
 * ParseStringTable's handling of escapes, comments and named entries. It also checks that the
 * built-in table lists each number only once.
 */
#include "base/error.h"
#include "base/text.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace kortie;

TEST(StringTable, LooksUpPolishTextsByNumber)
{
    EXPECT_EQ(Text(1010), QStringLiteral("Nagłówek pliku uszkodzony."));
    EXPECT_EQ(Text(1013), QStringLiteral("Brak pamięci by wgrać plik."));
}

TEST(StringTable, MissingTextRaisesNumberedError)
{
    try {
        Text(123456);
        FAIL() << "no error raised";
    } catch (const tError& e) {
        EXPECT_EQ(e.Kind(), tErrorKind::Resource);
        EXPECT_EQ(e.Message(), QStringLiteral("Missing resource text no. 123456"));
    }
}

TEST(StringTable, ParsesEscapesAndSkipsComments)
{
    const auto entries = ParseStringTable(
        QStringLiteral("# comment\n12 a\\nb\\\\c\n13\tTab\\tbed\r\nxyz 5\n14\n15x no\n#: named\n16:SomeName  two spaces\n"));
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].number, 12);
    EXPECT_EQ(entries[0].text, QStringLiteral("a\nb\\c"));
    EXPECT_EQ(entries[1].text, QStringLiteral("Tab\tbed"));
    EXPECT_EQ(entries[2].number, 14);
    EXPECT_TRUE(entries[2].text.isEmpty());
    // A named text: the name is the code's, the text begins after one space.
    EXPECT_EQ(entries[3].number, 16);
    EXPECT_EQ(entries[3].text, QStringLiteral(" two spaces"));
}

TEST(StringTable, ResourceFileHasEachNumberOnce)
{
    // The table is read from the Qt resources; a number listed twice would give one number two
    // texts.
    QFile f(QStringLiteral(":/strings/pl.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<int> seen;
    for (const auto& e : ParseStringTable(QString::fromUtf8(f.readAll()))) {
        EXPECT_FALSE(seen.contains(e.number)) << "text " << e.number << " appears twice";
        seen.insert(e.number);
    }
}
