/*
 * Checks the hover text for an element code: commands get their description, bank items read as an
 * item of a bank, and comments and literals name their kind. Codes outside these give an empty
 * text.
 */
#include "editor/element_hint.h"

#include "language/element_codes.h"

#include <gtest/gtest.h>

using namespace kortie;

TEST(ElementHint, EachKindOfElementSaysWhatItIs)
{
    const struct {
        world::tElementCode code;
        const char* hint;
    } cases[] = {
        {200001, "idź jedno pole do przodu"},
        {200001 | 0x2000000, "idź jedno pole do przodu"},  // flag bits above the code
        {7005, "przedmiot 5 z banku 7"},
        {199150, "przedmiot 150 z banku 199"},
        {language::FirstTextComment + 3, "komentarz"},
        {language::FirstLiteral + 3, "literał"},
        {7151, ""},   // past the last item of a bank
        {7000, ""},
        {0, ""},
        {-1, ""},
    };
    // 7005 is item 5 of bank 7 and 199150 item 150 of bank 199. 7000 and 7151 lie outside a bank's
    // items and, like 0 and -1, give no hint.
    for (const auto& c : cases)
        EXPECT_EQ(editor::ElementHint(c.code), QString::fromUtf8(c.hint)) << c.code;
}
