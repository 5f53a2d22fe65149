// Where the keyboard input window stands: beside the output cursor inside the scene's
// margin, on the next line when it would reach past the right edge, always inside the scene.
#include "runtime/keyboard_input.h"

#include <gtest/gtest.h>

namespace kortie::test {
namespace {

struct tBoxCase {
    QPointF cursor;
    bool placed;
    int maxLength;
    QRect box;
};

TEST(KeyboardInput, TheWindowStandsBesideTheCursorInsideTheScene)
{
    // Letters 8 pixels wide, lines 16 high: a box of 15 letters is 120 × 19.
    const tBoxCase cases[] = {
        {{0, 0}, false, 15, {20, 20, 120, 19}},
        {{100, 50}, false, 15, {120, 70, 120, 19}},
        // past the right edge: to the start of the next line
        {{500, 50}, false, 15, {20, 86, 120, 19}},
        // a position the program gave stays on its line, pushed left into the scene
        {{500, 50}, true, 15, {485, 70, 120, 19}},
        // at the bottom the box is lifted into the scene
        {{0, 289}, false, 15, {20, 291, 120, 19}},
        // a box wider than the scene is as wide as the scene
        {{40, 0}, false, 255, {20, 36, 585, 19}},
        {{-50, -50}, true, 1, {20, 20, 8, 19}},
    };
    for (const tBoxCase& c : cases)
        EXPECT_EQ(runtime::KeyboardInputBox(c.cursor, c.placed, c.maxLength, 8, 16), c.box)
            << c.cursor.x() << "," << c.cursor.y() << " placed " << c.placed << " length " << c.maxLength;
}

}  // namespace
}  // namespace kortie::test
