/*
 * Builds scene surfaces from a fixture bank, draws its item 1 at the scene's origin and repaints,
 * then gives them to a view with room for twice the scene plus a margin. The view must choose the
 * largest whole scale that fits and paint each scene pixel as a solid block of that size.
 */
#include "support/world_fixture.h"
#include "ui/scene_view.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::world;
using test::Palette;

TEST(SceneView, EnlargesByWholeFactorsWithCrispPixels)
{
    tScene scene;
    tBankTable banks(tBankTable::RunTimeLastBank);
    banks.Replace(test::FixtureBank, test::FixtureBankContent());
    tDrawSettings settings;
    tSceneSurfaces surfaces(scene, banks, settings);
    surfaces.DrawField(ItemCode(test::FixtureBank, 1), 0, 0);
    surfaces.Repaint();

    ui::tSceneView view;
    view.SetSurfaces(&surfaces);
    view.resize(SceneWidth * 2 + 100, SceneHeight * 2 + 50);
    EXPECT_EQ(view.Scale(), 2);
    const QRect r = view.SceneRect();
    EXPECT_EQ(r.size(), QSize(SceneWidth * 2, SceneHeight * 2));
    const QImage shot = view.grab().toImage();
    // The blue pixel (5, 5) of the item covers exactly a 2 × 2 block.
    const QPoint blue = r.topLeft() + QPoint(10, 10);
    // Scene pixel (5, 5) at scale 2 starts 10 pixels right and down from the scene's corner, and
    // its block ends at (11, 11).
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            EXPECT_EQ(shot.pixel(blue + QPoint(dx, dy)), Palette(2));
    // Two pixels to the right and one to the left fall in the neighbouring scene pixels, which
    // must stay colour 1.
    EXPECT_EQ(shot.pixel(blue + QPoint(2, 0)), Palette(1));
    EXPECT_EQ(shot.pixel(blue + QPoint(-1, 0)), Palette(1));
    EXPECT_EQ(view.ScenePixelAt(blue + QPoint(1, 1)), QPoint(5, 5));

    view.resize(SceneWidth + 10, SceneHeight * 3);
    EXPECT_EQ(view.Scale(), 1);
}

