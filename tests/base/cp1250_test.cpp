/*
 * Checks the Windows-1250 conversion both ways: known Polish letters, a round trip over all 256
 * byte values, and characters the code page lacks becoming '?'.
 */
#include "base/cp1250.h"

#include <gtest/gtest.h>

using namespace kortie;

TEST(Cp1250, PolishLettersHaveTheirCodePagePositions)
{
    const QString letters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    const QByteArray bytes("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(ToCp1250(letters), bytes);
    EXPECT_EQ(FromCp1250(bytes), letters);
}

TEST(Cp1250, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // Decoding and then encoding must give back every byte, so each byte has to decode to a
    // character that the encoder maps back to it.
    EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(ToCp1250(QStringLiteral("a€b\u4E2Dc")), QByteArray("a\x80" "b?c"));
}
