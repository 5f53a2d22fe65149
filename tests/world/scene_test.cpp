/*
 * Checks tScene, a 15 by 10 grid of field codes with a wizard position and direction that
 * round-trips a fixed 619-byte record, and tSceneSurfaces, which draws fields and conjured items
 * onto a layer, composes figures over it into a buffer and presents changed rectangles on Flush.
 * The fixture builds the surfaces on its own scene, bank table and settings, and records every
 * rectangle handed to the presenter in shown. Fields are 39 by 29 pixels, as the rectangle sizes
 * here bear out.
 */
#include "support/plain_draw.h"
#include "support/world_fixture.h"
#include "world/scene_surfaces.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::world;
using test::FixtureBank;
using test::Palette;

TEST(SceneRecord, ClearedSceneHasTheNewSceneBytes)
{
    const QByteArray bytes = tScene().ToBytes();
    // 619 bytes: a 19-byte header and 150 fields of 4 bytes.
    ASSERT_EQ(bytes.size(), 619);
    EXPECT_EQ(bytes.left(19), QByteArray("\x32\x77\x23\x45\x05\x00\x01\x00\x00\x00\x01\x00\x0A\x00\x00\x0F\x00\x0A\x00", 19));
    // Each cleared field is stored as four 0xFF bytes, that is -1.
    EXPECT_EQ(bytes.mid(19), QByteArray(600, '\xFF'));
}

TEST(SceneRecord, FieldsAreStoredColumnByColumn)
{
    tScene s;
    s.SetField(14, 0, 1001);
    s.SetField(0, 1, 42);
    const QByteArray bytes = s.ToBytes();
    // Entry x*10 + y: field (14,0) is entry 140 at 19 + 140*4 = 579, and field (0,1) is entry 1 at
    // byte 23; 1001 is stored little-endian.
    EXPECT_EQ(bytes.mid(579, 4), QByteArray("\xE9\x03\x00\x00", 4));  // entry 140
    EXPECT_EQ(bytes.mid(23, 4), QByteArray("\x2A\x00\x00\x00", 4));   // entry 1
    tScene back;
    ASSERT_TRUE(back.FromBytes(bytes));
    EXPECT_EQ(back, s);
}

TEST(SceneRecord, ReservedBytesAreCarriedThrough)
{
    QByteArray bytes = tScene().ToBytes();
    // Bytes 2, 8 and 14 of the header are not read as fields and must come back unchanged.
    bytes[2] = 'q';
    bytes[8] = 7;
    bytes[14] = 9;
    tScene s;
    ASSERT_TRUE(s.FromBytes(bytes));
    EXPECT_EQ(s.ToBytes(), bytes);
}

TEST(SceneRecord, ShortRecordLeavesTheSceneAsItWas)
{
    tScene s;
    s.SetField(3, 3, 7);
    const tScene before = s;
    // One byte short fails and keeps the earlier contents.
    EXPECT_FALSE(s.FromBytes(tScene().ToBytes().left(618)));
    EXPECT_EQ(s, before);
}

TEST(SceneRecord, CodesNoItemCanHaveBecomeEmpty)
{
    tScene s;
    const tElementCode in[] = {0, 1000, 5151, 200000, -5, 1001, 150, 199150, 199999};
    // Only 1001, 150 and 199150 survive; every other code becomes -1.
    const tElementCode out[] = {-1, -1, -1, -1, -1, 1001, 150, 199150, -1};
    for (int i = 0; i < 9; ++i)
        s.fields[size_t(i)] = in[i];
    s.ValidateFieldCodes();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(s.fields[size_t(i)], out[i]) << in[i];
}

TEST(SceneRecord, ReadingFieldsForPrograms)
{
    tScene s;
    s.wizardX = 15;
    s.wizardY = 4;
    s.direction = East;
    // Wizard coordinates start at 1: the wizard at (15,4) stands on field (14,3), so east of it is
    // (15,3), past the grid, and west is (13,3).
    EXPECT_EQ(s.CodeAt(s.FieldInFront().x(), s.FieldInFront().y()), EdgeCode);
    s.direction = West;
    s.SetField(13, 3, 1005);
    EXPECT_EQ(s.CodeAt(s.FieldInFront().x(), s.FieldInFront().y()), 1005);
    EXPECT_EQ(s.CodeAt(0, 0), EmptyCode);  // a stored −1
    EXPECT_EQ(s.CodeAt(0, 10), EdgeCode);
    EXPECT_EQ(s.CodeAt(-1, 0), EdgeCode);
    // Writes outside the grid are dropped, which the comparison below confirms.
    s.SetField(15, 0, 5);  // outside: never stored
    s.SetField(0, -1, 5);
    EXPECT_EQ(s, [] {
        tScene t;
        t.wizardX = 15;
        t.wizardY = 4;
        t.direction = West;
        t.SetField(13, 3, 1005);
        return t;
    }());
}

TEST(SceneRecord, WizardOutsideTheGridIsBroughtBack)
{
    tScene s;
    // Direction 7 becomes 1 and the position is pulled into 1..15 by 1..10.
    s.direction = 7;
    s.wizardX = 0;
    s.wizardY = 11;
    s.NormaliseWizard();
    EXPECT_EQ(s.direction, 1);
    EXPECT_EQ(s.wizardX, 1);
    EXPECT_EQ(s.wizardY, 10);
}

namespace {

struct SceneSurfacesTest : ::testing::Test {
    tScene scene;
    tBankTable banks{tBankTable::RunTimeLastBank};
    tDrawSettings settings;
    tSceneSurfaces surfaces{scene, banks, settings};
    QList<QRect> shown;

    void SetUp() override
    {
        banks.Replace(FixtureBank, test::FixtureBankContent());
        // The presenter only records rectangles, so tests can check what each Flush showed.
        surfaces.SetPresenter([this](const QRect& r) { shown << r; });
    }
    QRgb LayerAt(int fx, int fy, int dx = 1, int dy = 1)
    {
        // Reads a pixel at offset (dx,dy) inside field (fx,fy) of the layer.
        return surfaces.Layer().Pixel(fx * ItemWidth + dx, fy * ItemHeight + dy);
    }
};

}  // namespace

TEST_F(SceneSurfacesTest, FlushShowsOnlyWhatChanged)
{
    // Nothing drawn yet, so Flush presents nothing.
    surfaces.Flush();
    EXPECT_TRUE(shown.isEmpty());
    surfaces.DrawField(ItemCode(FixtureBank, 0), 2, 3);
    surfaces.DrawField(ItemCode(FixtureBank, 0), 3, 3);
    surfaces.Flush();
    ASSERT_EQ(shown.size(), 1);
    // Fields (2,3) and (3,3) merge into one rectangle: x 2*39 = 78, y 3*29 = 87, width 2*39 = 78,
    // height 29.
    EXPECT_EQ(shown[0], QRect(78, 87, 78, 29));
    EXPECT_EQ(surfaces.Buffer().Pixel(80, 90), Palette(11));
    // A second Flush with nothing new presents nothing more.
    surfaces.Flush();
    EXPECT_EQ(shown.size(), 1);
}

// Rounds of random items conjured onto the layer (opaque and transparent, shaded, in any
// draw mode, overlapping, at fields and at pixels, partly off the scene) under random
// figures that stay, move, change and overlap, each round ending in a flush. The figures
// are painted as the run paints them: those whose boxes meet the dirty rectangle, in
// order, clipped to it, after each change marked their old and new boxes. The layer is
// what the plain draw makes, and the buffer is everywhere what a full recompose makes:
// the layer with every figure over it. A figure drawn past the dirty rectangle would
// cover a later figure that was not drawn again.
TEST_F(SceneSurfacesTest, RandomComposeMatchesAPlainCompose)
{
    std::mt19937 random(20261214);
    const auto picture = test::RandomBankPicture(random);
    tItemBank bank(FixtureBank);
    bank.picture = picture;
    banks.Replace(FixtureBank, bank);
    const QRgb keys[] = {Palette(0), Palette(1), Palette(13), 0x00123456u};
    auto randomKey = [&]() -> std::optional<QRgb> {
        if (random() % 3 == 0)
            return std::nullopt;
        return keys[random() % std::size(keys)];
    };
    auto transparencyOf = [](std::optional<QRgb> key) { return key ? ColourValueOf(*key) : int(TransparencyNone); };

    struct tFigure {
        int index, x, y;
        std::optional<QRgb> key;
        int level;
        QRect Box() const { return QRect(x, y, ItemWidth, ItemHeight); }
    };
    std::vector<tFigure> figures;
    // Paints as the run does: only figures whose box meets the dirty rectangle, in list order,
    // clipped to it.
    surfaces.SetFigurePainter([&](gfx::tSurface& buffer, const QRect& dirty) {
        tDrawSettings plain;
        for (const tFigure& f : figures) {
            if (!f.Box().intersects(dirty))
                continue;
            plain.visibility = f.level;
            DrawItem(buffer, nullptr, banks,
                     {f.x, f.y, FixtureBank, f.index, transparencyOf(f.key), {}, DefaultDrawMode, dirty}, plain);
        }
    });
    auto randomFigure = [&]() -> tFigure {
        // Near a few spots, so that figures overlap one another often.
        const int spot = int(random() % 3);
        // Spots 180 and 90 pixels apart with jitter of 60 and 50 make boxes overlap often.
        return {int(random() % 12), 100 + 180 * spot + std::uniform_int_distribution<int>(-60, 60)(random),
                40 + 90 * spot + std::uniform_int_distribution<int>(-50, 50)(random), randomKey(),
                random() % 5 == 0 ? int(1 + random() % 8) : gfx::FullVisibility};
    };

    gfx::tSurface layer(SceneWidth, SceneHeight);
    for (int round = 0; round < 200; ++round) {
        const int items = int(random() % 6);
        for (int n = 0; n < items; ++n) {
            const int index = int(random() % 12);
            const bool inPixels = random() % 2 == 0;
            const QPoint at = inPixels ? QPoint(std::uniform_int_distribution<int>(-45, SceneWidth + 5)(random),
                                                std::uniform_int_distribution<int>(-35, SceneHeight + 5)(random))
                                       : QPoint(std::uniform_int_distribution<int>(-1, SceneColumns)(random),
                                                std::uniform_int_distribution<int>(-1, SceneRows)(random));
            // Field positions are turned into pixels to feed the plain draw.
            const QPoint px = inPixels ? at : QPoint(at.x() * ItemWidth, at.y() * ItemHeight);
            const std::optional<QRgb> key = randomKey();
            const int drawMode = random() % 4 == 0 ? int(random() % 16) : DefaultDrawMode;
            const int level = random() % 8 == 0 ? int(random() % 10) : gfx::FullVisibility;
            // The surfaces read this shared settings object, so the shade level reaches
            // DrawConjured.
            settings.visibility = level;
            surfaces.DrawConjured(ItemCode(FixtureBank, index), at, inPixels, transparencyOf(key), {}, drawMode);
            test::PlainDrawItem(layer, *picture, index, px.x(), px.y(), key, drawMode, level);
        }
        if (random() % 4 == 0) {
            const int x = int(random() % SceneWidth), y = int(random() % SceneHeight);
            surfaces.MarkDirtyRect(QRect(x, y, 1 + int(random() % 200), 1 + int(random() % 100)));
        }
        // Figures come, go and change, each marking where it was and where it is.
        if (figures.size() < 8 && random() % 2 == 0) {
            figures.push_back(randomFigure());
            surfaces.MarkDirtyRect(figures.back().Box());
        }
        if (!figures.empty() && random() % 8 == 0) {
            const size_t n = random() % figures.size();
            surfaces.MarkDirtyRect(figures[n].Box());
            figures.erase(figures.begin() + std::ptrdiff_t(n));
        }
        if (!figures.empty() && random() % 2 == 0) {
            tFigure& f = figures[random() % figures.size()];
            // The old box is marked before the change and the new one after, so both places are
            // repainted.
            surfaces.MarkDirtyRect(f.Box());
            const tFigure changed = randomFigure();
            if (random() % 2 == 0) {
                f.x += std::uniform_int_distribution<int>(-12, 12)(random);
                f.y += std::uniform_int_distribution<int>(-9, 9)(random);
            } else {
                f.index = changed.index;
                f.key = changed.key;
                f.level = changed.level;
            }
            surfaces.MarkDirtyRect(f.Box());
        }

        surfaces.Flush();
        // A full recompose: the plain layer with every figure drawn over it in order.
        gfx::tSurface full = layer;
        for (const tFigure& f : figures)
            test::PlainDrawItem(full, *picture, f.index, f.x, f.y, f.key, DefaultDrawMode, f.level);
        ASSERT_EQ(test::FirstDifference(surfaces.Layer(), layer), "") << "layer after round " << round;
        ASSERT_EQ(test::FirstDifference(surfaces.Buffer(), full), "") << "buffer after round " << round;
    }
}

TEST_F(SceneSurfacesTest, FieldsOfElementBanksLeaveThePicture)
{
    surfaces.DrawField(ItemCode(FixtureBank, 0), 1, 1);
    // A code of an element bank leaves the violet of the earlier draw in place.
    surfaces.DrawField(200005, 1, 1);
    EXPECT_EQ(LayerAt(1, 1), Palette(11));
    // The empty code -1 draws black.
    surfaces.DrawField(-1, 1, 1);
    EXPECT_EQ(LayerAt(1, 1), Palette(0));
    surfaces.DrawField(ItemCode(60, 0), 1, 1);  // a bank that cannot be loaded
    EXPECT_EQ(LayerAt(1, 1), Palette(0));
}

TEST_F(SceneSurfacesTest, TransferWithReversedCornersMirrors)
{
    tScene source;
    for (int x = 0; x < SceneColumns; ++x)
        for (int y = 0; y < SceneRows; ++y)
            source.SetField(x, y, 1000 + x * 10 + y + 1);
    // Reversed pixel corners map field x to 14 - x, since 584 / 39 gives column 14.
    surfaces.TransferFields(source, tFieldSpan::FromPixels({0, 0, 584, 289}), tFieldSpan::FromPixels({584, 0, 0, 289}),
                            false, DefaultDrawMode);
    for (int x = 0; x < SceneColumns; ++x)
        EXPECT_EQ(scene.Field(x, 4), source.Field(14 - x, 4)) << x;
    // Fewer than four numbers keep the far corner; clamping keeps everything inside.
    const tFieldSpan span = tFieldSpan::FromPixels({-50, 100});
    // -50 is clamped to 0 and 100 / 29 gives row 3; the missing corner stays at (14,9).
    EXPECT_EQ(span.Fields(), QRect(QPoint(0, 3), QPoint(14, 9)));
}

TEST_F(SceneSurfacesTest, TransferStopsAtTheShorterSide)
{
    tScene source = SceneFromBank(FixtureBank);
    // The source spans columns 0..1 (77 / 39 = 1) and row 0, so only two fields are copied though
    // the target is wider.
    surfaces.TransferFields(source, tFieldSpan::FromPixels({0, 0, 77, 28}), tFieldSpan::FromPixels({0, 0, 584, 28}),
                            false, DefaultDrawMode);
    EXPECT_EQ(scene.Field(0, 0), ItemCode(FixtureBank, 0));
    EXPECT_EQ(scene.Field(1, 0), ItemCode(FixtureBank, 1));
    EXPECT_EQ(scene.Field(2, 0), ClearedCode);
    EXPECT_EQ(scene.Field(0, 1), ClearedCode);
}

TEST_F(SceneSurfacesTest, TransparentTransferKeepsPicturesOfEmptySourceFields)
{
    surfaces.DrawField(ItemCode(FixtureBank, 0), 0, 0);
    scene.SetField(0, 0, ItemCode(FixtureBank, 0));
    scene.SetField(1, 0, ItemCode(FixtureBank, 0));
    surfaces.DrawField(ItemCode(FixtureBank, 0), 1, 0);
    tScene source;  // all empty but field (1, 0)
    source.SetField(1, 0, ItemCode(FixtureBank, 1));
    // A transparent transfer empties fields whose source is empty but keeps their picture, and
    // draws other fields with their own transparent colour.
    surfaces.TransferFields(source, tFieldSpan::FromPixels({0, 0, 77, 28}), tFieldSpan::FromPixels({0, 0, 77, 28}), true,
                            DefaultDrawMode);
    EXPECT_EQ(scene.CodeAt(0, 0), EmptyCode);
    EXPECT_EQ(LayerAt(0, 0), Palette(11));           // the old picture stays
    EXPECT_EQ(LayerAt(1, 0, 1, 1), Palette(1));      // green drawn over it
    EXPECT_EQ(LayerAt(1, 0, 30, 1), Palette(11));    // orange is transparent
}

TEST_F(SceneSurfacesTest, ClearingARegionEmptiesAndBlackens)
{
    for (int x = 0; x < 3; ++x) {
        scene.SetField(x, 2, ItemCode(FixtureBank, 0));
        surfaces.DrawField(scene.Field(x, 2), x, 2);
    }
    // Pixels (40,60)..(100,70) give columns 1..2 of row 2; the returned corner is field (1,2) in
    // pixels, (39,58).
    const QPoint corner = surfaces.ClearFields(tFieldSpan::FromPixels({40, 60, 100, 70}));
    EXPECT_EQ(corner, QPoint(39, 58));
    EXPECT_EQ(scene.Field(0, 2), ItemCode(FixtureBank, 0));
    EXPECT_EQ(scene.Field(1, 2), ClearedCode);
    EXPECT_EQ(scene.Field(2, 2), ClearedCode);
    EXPECT_EQ(LayerAt(2, 2), Palette(0));
    EXPECT_EQ(LayerAt(0, 2), Palette(11));
}

TEST_F(SceneSurfacesTest, ResetDrawsAnEmptySceneAndShowsAll)
{
    scene.SetField(4, 4, ItemCode(FixtureBank, 0));
    scene.wizardX = 8;
    surfaces.ResetScene();
    EXPECT_EQ(scene, tScene());
    EXPECT_EQ(LayerAt(4, 4), Palette(0));
    ASSERT_FALSE(shown.isEmpty());
    // The last rectangle presented is the whole scene, 15*39 by 10*29.
    EXPECT_EQ(shown.last(), QRect(0, 0, 585, 290));
}
