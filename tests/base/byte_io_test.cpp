/*
 * Checks that the byte writer and reader agree on little-endian layouts and that bad reads raise
 * errors.
 */
#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"

#include <gtest/gtest.h>

using namespace kortie;

TEST(ByteIo, WriterAndReaderAgreeOnLittleEndianValues)
{
    tByteWriter w;
    w.U8(0xAB);
    w.I16(-2);
    w.I32(-559038737);
    w.U64(0x0102030405060708ull);
    w.F64(-1.5);
    w.ShortString("Kortie");
    const QByteArray bytes = w.Take();
    // −2 is written as FE FF, and the 32-bit value follows with its lowest byte first.
    EXPECT_EQ(bytes.mid(1, 2), QByteArray("\xFE\xFF", 2));
    EXPECT_EQ(bytes.mid(3, 4), QByteArray("\xEF\xBE\xAD\xDE", 4));

    tByteReader r(bytes);
    EXPECT_EQ(r.U8(), 0xAB);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.I32(), -559038737);
    EXPECT_EQ(r.U64(), 0x0102030405060708ull);
    EXPECT_EQ(r.F64(), -1.5);
    EXPECT_EQ(r.ShortString(), QByteArray("Kortie"));
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteIo, ReadingPastTheEndIsAnErrorWithTheGivenMessage)
{
    // The length byte claims three bytes but only two follow, so reading the string runs past the
    // end.
    const QByteArray bytes("\x03" "ab", 3);
    tByteReader r(bytes, QStringLiteral("zepsuty"));
    try {
        r.ShortString();
        FAIL() << "no error raised";
    } catch (const tError& e) {
        EXPECT_EQ(e.Kind(), tErrorKind::File);
        EXPECT_EQ(e.Message(), QStringLiteral("zepsuty"));
    }
    tByteReader s(bytes);
    // One byte is left after the first U16, so the second fails. A negative skip and a seek beyond
    // the three bytes fail too.
    s.U16();
    EXPECT_THROW(s.U16(), tError);
    EXPECT_THROW(s.Skip(-1), tError);
    EXPECT_THROW(s.Seek(4), tError);
}

TEST(ByteIo, LongShortStringsAreCutAt255Bytes)
{
    tByteWriter w;
    w.ShortString(QByteArray(300, 'x'));
    // The 300 bytes are cut to 255, so the length byte plus the data make 256.
    EXPECT_EQ(w.Size(), 256);
    EXPECT_EQ(uint8_t(w.Data()[0]), 255);
}
