/*
 * Checks that area text of up to four comma-separated integers parses into a tArea and is written
 * back in a form that reads as the same area. Unreadable, out-of-range or missing fields become
 * AreaUnset and are written as a single space, a fifth field is dropped, and blank text gives an
 * undefined area that writes as nothing.
 */
#include "language/area.h"

#include <gtest/gtest.h>

using namespace kortie::language;

TEST(Area, TextsParseAndRoundTrip)
{
    const struct {
        const char* text;
        bool defined;
        std::array<int32_t, 4> coordinates;
        const char* written;
    } cases[] = {
        {"0,,585,", true, {0, AreaUnset, 585, AreaUnset}, "0, ,585, "},
        {"0,0,100,200", true, {0, 0, 100, 200}, "0,0,100,200"},
        {" -5 , 10", true, {-5, 10, AreaUnset, AreaUnset}, "-5,10, , "},
        {"a,b,3,4,5", true, {AreaUnset, AreaUnset, 3, 4}, " , ,3,4"},
        {"99999999999,1,2,3", true, {AreaUnset, 1, 2, 3}, " ,1,2,3"},
        {"", false, {AreaUnset, AreaUnset, AreaUnset, AreaUnset}, ""},
        {"   ", false, {AreaUnset, AreaUnset, AreaUnset, AreaUnset}, ""},
    };
    for (const auto& c : cases) {
        const tArea area = ParseAreaText(c.text);
        EXPECT_EQ(area.defined, c.defined) << c.text;
        EXPECT_EQ(area.coordinates, c.coordinates) << c.text;
        EXPECT_EQ(FormatAreaText(area), QByteArray(c.written)) << c.text;
        // What is written reads back as the same area.
        EXPECT_EQ(ParseAreaText(FormatAreaText(area)), area) << c.text;
    }
    // Complete needs all four coordinates set.
    EXPECT_TRUE(ParseAreaText("0,0,584,289").Complete());
    EXPECT_FALSE(ParseAreaText("0,,585,").Complete());
}
