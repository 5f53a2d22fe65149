/*
 * Checks which elements offer a menu of variants and whether choosing one replaces the element. It
 * also checks that every variant offered by codes 200000 to 200999 is in the element catalogue and
 * has an icon.
 */
#include "editor/element_variants.h"

#include "language/element_catalogue.h"
#include "world/element_pictures.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;

TEST(ElementVariants, AFewElementsOfferVariantsAndSomeStandOnlyForThem)
{
    const struct {
        language::tElementCode code;
        size_t count;
        bool replaces;
    } cases[] = {
        {200231, 11, false}, {200235, 11, false}, {200260, 5, false}, {200245, 7, true},
        {200265, 6, true},   {200290, 2, true},   {200001, 0, false}, {1, 0, false},
    };
    for (const auto& c : cases) {
        // count is the number of codes offered and replaces says whether the element stands only
        // for its variants; 200001 and 1 offer none.
        const tVariants v = VariantsOf(c.code);
        EXPECT_EQ(v.codes.size(), c.count) << c.code;
        EXPECT_EQ(v.replaces, c.replaces) << c.code;
    }
}

TEST(ElementVariants, EveryVariantIsAnElementWithAnIcon)
{
    // Any variant offered in this range that lacks a catalogue entry or icon fails here, and the
    // message names both the offering code and the variant.
    for (language::tElementCode code = 200000; code < 201000; ++code)
        for (const language::tElementCode variant : VariantsOf(code).codes) {
            EXPECT_NE(language::FindElement(variant), nullptr) << code << " offers " << variant;
            EXPECT_TRUE(world::HasElementIcon(variant)) << code << " offers " << variant;
        }
}
