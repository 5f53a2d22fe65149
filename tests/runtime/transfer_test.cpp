// The transfer statements run whole in a project folder of their own: fields copied between
// the screen, scene files and banks (mirrored by a right-to-left rectangle, cleared by a
// scene without a number), pixels copied into and out of BMP and bank files, plain,
// transparent, in xor mode and resized, the margins, and every question of the picture
// family with its exact text. Statements that are only measured touch no file.
#include "formats/bank_file.h"
#include "formats/scene_file.h"
#include "runtime/run_codes.h"
#include "runtime/statements.h"
#include "runtime/transfer.h"
#include "support/run_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using runtime::tRunStatus;

// The fixture pictures come from the folder that the build passes in through KORTIE_FIXTURES.
const QString FixtureDir = QStringLiteral(KORTIE_FIXTURES "/transfer");

// A project folder with the fixture pictures copied in; programs name files relative to it.
class tProject {
public:
    // Every file of the fixture folder is copied into a fresh temporary folder. A test that writes
    // pictures, scenes or banks changes only its own copy, and the folder is removed when the
    // project is destroyed.
    tProject()
    {
        for (const QString& name : QDir(FixtureDir).entryList(QDir::Files))
            QFile::copy(QDir(FixtureDir).filePath(name), mDir.filePath(name));
    }
    // Scene and bank files are this prefix plus an extension, for example proj.S03 for scene 3.
    QString Prefix() const { return mDir.filePath(QStringLiteral("proj")); }
    QString File(const QString& name) const { return mDir.filePath(name); }
    // The options point the run's documentPrefix at this project, so relative file names resolve
    // inside the temporary folder.
    runtime::tRunOptions Options() const
    {
        runtime::tRunOptions o;
        o.documentPrefix = Prefix();
        return o;
    }

private:
    // The temporary folder is owned here and lives exactly as long as the tProject.
    QTemporaryDir mDir;
};

// A finished run in a project; questions are answered "no", so the run goes on.
struct tRun {
    // "speed infinity nl" is put in front of every program so that walks do not wait. It adds
    // three elements, so tests that check element positions build a tRunFixture directly instead.
    tRun(const tProject& project, const char* program)
        : fixture(QStringLiteral("speed infinity nl ") + QString::fromUtf8(program), project.Options())
    {
    }
    // Go returns the tRun itself so that a test can write run.Go().Outcome() in one expression.
    tRun& Go()
    {
        fixture.Run();
        return *this;
    }
    // Ctx reaches the engine's run context, where the scene, drawers, banks and margins are read
    // after the run.
    runtime::tRunContext& Ctx() { return fixture.engine->Context(); }
    const runtime::tRunOutcome& Outcome() { return fixture.engine->Outcome(); }
    const QStringList& Messages() { return fixture.host.Messages(); }
    // The alpha byte is masked off so that colours compare as plain 0xRRGGBB values.
    QRgb Layer(int x, int y) { return Ctx().surfaces.Layer().Pixel(x, y) & 0xFFFFFFu; }
    tRunFixture fixture;
};

// Bank 0 shows the built-in standard picture, so this is the colour a pixel must have where bank
// 0's items are drawn unchanged.
QRgb StandardItemPixel(int x, int y)
{
    return world::BuiltInStandardPicture()->ColourAt(x, y) & 0xFFFFFFu;
}

// Bank 0's item codes are numbered row by row from 1 across 15 columns. Field (2, 1) holds 2 + 15
// + 1 = 18.
int BankZeroCode(int column, int row)
{
    return column + 15 * row + 1;
}

// Runs the statements of a started run one by one. The bank element begins no statement
// of the run's dispatch, so its statements go straight to the transfer command.
void Execute(runtime::tRunContext& ctx)
{
    // Blanks are skipped before each statement so that the loop stops when only blanks are left.
    for (ctx.SkipBlanks(); !ctx.AtEnd(); ctx.SkipBlanks()) {
        // statementStart and the local start both mark where the statement begins, which is what
        // errors and questions point back to.
        const int start = ctx.statementStart = ctx.pos;
        // The bank element is consumed here and handed to TransferCommand together with its
        // starting position, as the run's dispatch would not accept it.
        if (ctx.Code() == runtime::CmdSceneItems) {
            ++ctx.pos;
            runtime::TransferCommand(ctx, runtime::CmdSceneItems, start);
        } else {
            runtime::Statement(ctx);
        }
    }
}

// A whole-screen copy of bank 0 puts its 15 × 10 items on the 15 × 10 fields. Both forms, with no
// rectangle or with the full 0..584 × 0..289 rectangle, must give the same result.
TEST(Transfer, ScreenCopyOfBankShowsItsItemsAsFields)
{
    tProject project;
    // The second program names bank 0 and then the full rectangle, 585 × 290 pixels, which is 15 ×
    // 39 by 10 × 29.
    for (const char* program : {"screen assign sceneitems 0", "screen assign sceneitems 0 , 0 , 0 , 584 , 289"}) {
        SCOPED_TRACE(program);
        tRun run(project, program);
        ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
        // Every field must hold bank 0's code for the same column and row.
        for (int i = 0; i < 15; ++i)
            for (int j = 0; j < 10; ++j)
                ASSERT_EQ(run.Ctx().scene.Field(i, j), BankZeroCode(i, j)) << i << "," << j;
        // The fields are drawn: the layer shows the bank's picture.
        for (const QPoint p : {QPoint(0, 0), QPoint(50, 40), QPoint(584, 289), QPoint(300, 150)})
            EXPECT_EQ(run.Layer(p.x(), p.y()), StandardItemPixel(p.x(), p.y()));
    }
}

// In a rectangle whose x1 is greater than x2 the columns are reversed. Where y1 is greater than y2
// the rows are reversed, and both together reverse both.
TEST(Transfer, RectanglesGivenRightToLeftMirrorTheFields)
{
    tProject project;
    struct tCase {
        const char* program;
        bool mirroredColumns;
        bool mirroredRows;
    };
    // Each case is one program with the axes it mirrors.
    const tCase cases[] = {
        {"screen assign sceneitems 0 nl screen 584 , 0 , 0 , 289 assign screen", true, false},
        {"screen 584 , 0 , 0 , 289 assign sceneitems 0", true, false},
        {"screen assign sceneitems 0 , 0 , 289 , 584 , 0", false, true},
        {"screen 584 , 289 , 0 , 0 assign sceneitems 0", true, true},
    };
    // Only the field codes are checked, not the drawn pixels.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.program);
        tRun run(project, c.program);
        ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
        // Field (i, j) must hold the code from column 14 − i and row 9 − j, on whichever axes the
        // case mirrors.
        for (int i = 0; i < 15; ++i)
            for (int j = 0; j < 10; ++j)
                ASSERT_EQ(run.Ctx().scene.Field(i, j),
                          BankZeroCode(c.mirroredColumns ? 14 - i : i, c.mirroredRows ? 9 - j : j))
                    << i << "," << j;
    }
}

// The source rectangle covers fields 1..2 × 1..2 of bank 0. Its copy starts at pixel (390, 145),
// which is field (390 / 39, 145 / 29) = (10, 5). The second statement clears the one-point
// rectangle at (429, 145), field (11, 5).
TEST(Transfer, PartialRectanglesCopyOnlyTheirFields)
{
    tProject project;
    // Fields 1..2 × 1..2 of bank 0 land at 10..11 × 5..6; the copy stops where the smaller
    // side ends. A scene without a number empties a rectangle and moves the output cursor.
    tRun run(project, "screen 390 , 145 assign sceneitems 0 , 39 , 29 , 78 , 58 nl "
                      "screen 429 , 145 , 429 , 145 assign buildscene");
    // The run must end normally, which shows neither statement asked a question.
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    // The scene is read through a reference, as the run left it.
    const world::tScene& scene = run.Ctx().scene;
    // The source's column 1 lands in scene column 10 and its row 1 in scene row 5.
    EXPECT_EQ(scene.Field(10, 5), BankZeroCode(1, 1));
    EXPECT_EQ(scene.Field(10, 6), BankZeroCode(1, 2));
    EXPECT_EQ(scene.Field(11, 6), BankZeroCode(2, 2));
    // This field held BankZeroCode(2, 1) after the copy, until the empty scene cleared it again.
    EXPECT_EQ(scene.Field(11, 5), world::ClearedCode);
    // Column 12 is past the two copied columns, so it was never written.
    EXPECT_EQ(scene.Field(12, 5), world::ClearedCode);
    EXPECT_EQ(scene.Field(10, 7), world::ClearedCode);
    // The cleared field is drawn black.
    EXPECT_EQ(run.Layer(11 * 39 + 5, 5 * 29 + 5), 0u);
    // The copied field at (10, 5) shows the item from field (1, 1) of the bank picture, pixel (44,
    // 34).
    EXPECT_EQ(run.Layer(10 * 39 + 5, 5 * 29 + 5), StandardItemPixel(39 + 5, 29 + 5));
    // Clearing with a scene that has no number also leaves the output cursor at the rectangle's
    // top-left corner.
    EXPECT_EQ(run.Ctx().draw.cursor, QPointF(429, 145));
}

// The program writes scene 3 whole and writes into scene 12 only the screen rectangle 39..116 ×
// 0..28, which is fields 1..2 of row 0. It also writes scene 0, empties the screen, and finally
// loads scene 3 back with "buildscene 3" alone.
TEST(Transfer, SceneFilesRoundTrip)
{
    tProject project;
    tRun run(project, "screen assign sceneitems 0 nl buildscene 3 assign screen nl "
                      "buildscene 12 , 39 , 0 , 116 , 28 assign screen 39 , 0 , 116 , 28 nl "
                      "buildscene assign screen nl "  // scene 0, no number
                      "screen assign buildscene nl "  // empties the screen
                      "buildscene 3");
    // The run must end normally.
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    // No question was asked, since every file could be written.
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join('|').toStdString();

    world::tScene three, twelve;
    // The scene files are loaded back as the program saved them.
    formats::LoadSceneFile(project.Prefix() + QStringLiteral(".S03"), three);
    formats::LoadSceneFile(project.Prefix() + QStringLiteral(".S12"), twelve);
    // A scene file holds exactly one record.
    EXPECT_EQ(QFileInfo(project.Prefix() + QStringLiteral(".S03")).size(), world::tScene::RecordSize);
    // buildscene without a number writes scene 0, file extension .S00.
    EXPECT_TRUE(QFileInfo::exists(project.Prefix() + QStringLiteral(".S00")));
    // Every field is checked in both saved scenes.
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 10; ++j) {
            ASSERT_EQ(three.Field(i, j), BankZeroCode(i, j));
            // Only the two fields of the rectangle were written into scene 12.
            const bool inside = (i == 1 || i == 2) && j == 0;
            // Every other field of scene 12 stays cleared, because the file did not exist before
            // the run.
            ASSERT_EQ(twelve.Field(i, j), inside ? BankZeroCode(i, j) : world::ClearedCode) << i << "," << j;
        }
    // Loaded back onto the emptied screen.
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 10; ++j)
            ASSERT_EQ(run.Ctx().scene.Field(i, j), BankZeroCode(i, j));
}

// Writing a rectangle into an existing scene file replaces only the fields inside it. Here 0..38 ×
// 0..28 covers field (0, 0) alone, and the stored wizard position is kept as well.
TEST(Transfer, WritingIntoASceneFileKeepsItsOtherFields)
{
    tProject project;
    // A prepared scene with one item in the far corner and the wizard moved off its start stands
    // in the file before the run.
    world::tScene existing;
    existing.SetField(14, 9, 1007);
    existing.wizardX = 5;
    // The prepared scene is written as proj.S05 before the run, so the program writes into an
    // existing file.
    ASSERT_TRUE(formats::SaveSceneFile(existing, project.Prefix() + QStringLiteral(".S05")).ok);
    tRun run(project, "screen assign sceneitems 0 nl buildscene 5 , 0 , 0 , 38 , 28 assign screen");
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    world::tScene after;
    formats::LoadSceneFile(project.Prefix() + QStringLiteral(".S05"), after);
    // Field (0, 0), inside the rectangle, now holds bank 0's first item.
    EXPECT_EQ(after.Field(0, 0), BankZeroCode(0, 0));
    EXPECT_EQ(after.Field(14, 9), 1007);
    // Field (1, 0) lies just outside the rectangle, so the empty field read from the file stays.
    EXPECT_EQ(after.Field(1, 0), world::ClearedCode);
    EXPECT_EQ(after.wizardX, 5);
}

// The pixel rectangle 39..116 × 29..86 is saved as a 78 × 58 BMP, since 116 − 39 + 1 = 78 and 86 −
// 29 + 1 = 58. It is then drawn back at (200, 100) on an emptied screen, named in lower case as
// zapis.bmp, and the file is still found.
TEST(Transfer, BmpSavedAndLoadedBackGivesTheSamePixels)
{
    tProject project;
    tRun run(project, "screen assign sceneitems 0 nl picture \"Zapis.bmp\" assign screen 39 , 29 , 116 , 86 nl "
                      "screen assign buildscene nl "
                      "screen 200 , 100 assign picture \"zapis.bmp\"");
    // The run must end normally.
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join('|').toStdString();
    // The saved file is opened with Qt itself, independently of the run.
    const QImage saved(project.File(QStringLiteral("Zapis.bmp")));
    ASSERT_EQ(saved.size(), QSize(78, 58));
    // Sample pixels include both corners.
    for (const QPoint p : {QPoint(0, 0), QPoint(77, 57), QPoint(20, 33), QPoint(50, 10)}) {
        // Saved pixel (x, y) is the standard picture at (39 + x, 29 + y).
        EXPECT_EQ(saved.pixel(p) & 0xFFFFFFu, StandardItemPixel(39 + p.x(), 29 + p.y()));
        // The drawn pixel at (200 + x, 100 + y) shows the same colour.
        EXPECT_EQ(run.Layer(200 + p.x(), 100 + p.y()), StandardItemPixel(39 + p.x(), 29 + p.y()));
    }
    // Around the drawn picture the emptied screen stays black.
    EXPECT_EQ(run.Layer(199, 100), 0u);
    // Pixel (278, 158) is one past the picture's right and bottom edges, since 200 + 78 = 278 and
    // 100 + 58 = 158.
    EXPECT_EQ(run.Layer(278, 158), 0u);
}

// A 4-bit palette BMP is drawn at (100, 100). Field (0, 0) is then refilled from bank 0, and an
// icon is drawn over it with the "-" form.
TEST(Transfer, PalettePicturesAndIconsAreDrawn)
{
    tProject project;
    tRun run(project, "screen 100 , 100 assign picture \"palette4.bmp\" nl "
                      "screen 0 , 0 , 38 , 28 assign sceneitems 0 , 0 , 0 , 38 , 28 nl "
                      "screen 0 , 0 assign picture - \"half_clear.ico\"");
    // The run must end normally.
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join('|').toStdString();
    // Pixel (x, y) of the 4-bit picture has palette index (x + 3y + 1) mod 16.
    const QRgb palette[] = {0x000000, 0x00AA00, 0x0000FF, 0x0000AA, 0xAA0055, 0xAA0000, 0xAAAA55, 0xAAAAAA,
                            0x555555, 0x00FF00, 0x00FFFF, 0xAA55FF, 0xFF5555, 0xFFAA00, 0xFFFF00, 0xFFFFFF};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(run.Layer(100 + x, 100 + y), palette[(x + 3 * y + 1) % 16]) << x << "," << y;
    // One pixel right of the 6-pixel width stays black.
    EXPECT_EQ(run.Layer(106, 100), 0u);
    // One pixel below the 4-pixel height stays black.
    EXPECT_EQ(run.Layer(100, 104), 0u);
    // The icon's clear half leaves the item under it; its opaque half is drawn.
    EXPECT_EQ(run.Layer(1, 1), 0x00AA00u);
    EXPECT_EQ(run.Layer(3, 1), StandardItemPixel(3, 1));
}

// The 5 × 4 picture is red with a single blue pixel at (2, 1). It is drawn at (100, 100) over bank
// 0's items, so a colour that is left out shows the item beneath it.
TEST(Transfer, TransparentCopiesLeaveOutTheirColour)
{
    tProject project;
    // The picture is made with Qt.
    QImage spot(5, 4, QImage::Format_RGB32);
    spot.fill(qRgb(255, 0, 0));
    spot.setPixel(2, 1, qRgb(0, 0, 255));
    // It is saved into this project, so every case finds it under the name spot.bmp.
    ASSERT_TRUE(spot.save(project.File(QStringLiteral("spot.bmp")), "BMP"));
    struct tCase {
        const char* program;
        bool redShown;
    };
    // Red is left out by the "-" form, by a bare transparent, and by transparent given rgbcolour
    // 255, 0, 0. Red is kept by "transparent 0", by the point form, whose pixel (2, 1) is blue,
    // and by the plain copy.
    const tCase cases[] = {
        {"screen 100 , 100 assign picture \"spot.bmp\"", true},
        {"screen 100 , 100 assign picture - \"spot.bmp\"", false},
        {"screen 100 , 100 assign picture \"spot.bmp\" transparent", false},
        {"screen 100 , 100 assign picture \"spot.bmp\" transparent transparent", false},
        {"screen 100 , 100 assign picture \"spot.bmp\" transparent rgbcolour 255 , 0 , 0", false},
        {"screen 100 , 100 assign picture \"spot.bmp\" transparent 0", true},
        {"screen 100 , 100 assign picture \"spot.bmp\" transparent pixelxy 2 , 1", true},
        // the run's override of each item's own colour is no colour: pictures stay opaque
        {"transparent 1 nl screen 100 , 100 assign picture \"spot.bmp\"", true},
    };
    // Each case starts from bank 0 on the screen, so the expected background is the standard
    // picture.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.program);
        tRun run(project, (QByteArray("screen assign sceneitems 0 nl ") + c.program).constData());
        ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
        // Pixel (100, 100) is the picture's top-left corner.
        EXPECT_EQ(run.Layer(100, 100), c.redShown ? 0xFF0000u : StandardItemPixel(100, 100));
        // Pixel (104, 103) is its bottom-right corner.
        EXPECT_EQ(run.Layer(104, 103), c.redShown ? 0xFF0000u : StandardItemPixel(104, 103));
        // The point form keys out the blue spot and keeps the red.
        const bool spotKeyed = QByteArray(c.program).contains("pixelxy");
        // Only the point form takes its transparent colour from pixel (2, 1), so only it hides the
        // blue spot.
        EXPECT_EQ(run.Layer(102, 101), spotKeyed ? StandardItemPixel(102, 101) : 0x0000FFu);
    }
}

// The same picture copied twice in xor mode onto the same place cancels out. Every pixel in and
// around the 6 × 4 picture at (20, 20) must show bank 0's items again.
TEST(Transfer, XorCopyTwiceRestoresTheScreen)
{
    tProject project;
    // The second copy gives xormode an argument, yet together with the first it must still restore
    // the screen.
    tRun run(project, "screen assign sceneitems 0 nl screen 20 , 20 assign picture \"palette4.bmp\" xormode nl "
                      "screen 20 , 20 assign picture \"palette4.bmp\" xormode 6");
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    // Rows 18..25 and columns 18..27 include a border of two pixels around the picture.
    for (int y = 18; y < 26; ++y)
        for (int x = 18; x < 28; ++x)
            ASSERT_EQ(run.Layer(x, y), StandardItemPixel(x, y)) << x << "," << y;
}

// With "<" the source is stretched to the destination rectangle. A missing x2 or y2 is derived
// from the source's proportions. Without "<" the scale stays and the copy is cut to the smaller of
// the two rectangles.
TEST(Transfer, ResizedCopiesStretchOrKeepProportions)
{
    tProject project;
    // The 4 × 2 checkerboard of blue and white shows where each destination pixel was sampled.
    QImage checks(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
    // It is saved as checks.bmp in the project, where each case reads it.
    ASSERT_TRUE(checks.save(project.File(QStringLiteral("checks.bmp")), "BMP"));
    struct tCase {
        const char* program;
        QSize saved;
    };
    // 0, 0, 39, 19 gives 39 − 0 + 1 = 40 by 19 − 0 + 1 = 20 pixels.
    const tCase cases[] = {
        {"picture \"out.bmp\" 0 , 0 , 39 , 19 assign < picture \"checks.bmp\"", QSize(40, 20)},
        // only x2: the height follows the source's proportions, 2 × 40 / 4
        {"picture \"out.bmp\" 0 , 0 , 39 assign < picture \"checks.bmp\"", QSize(40, 20)},
        // only y2: the width follows, 4 × 10 / 2
        {"picture \"out.bmp\" 0 , 0 , , 9 assign < picture \"checks.bmp\"", QSize(20, 10)},
        // without "<" the copy keeps the scale and is cut to the smaller rectangle
        {"picture \"out.bmp\" 0 , 0 , 39 , 19 assign picture \"checks.bmp\"", QSize(4, 2)},
    };
    // Each case starts without out.bmp, so the size checked is that of this case's file.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.program);
        // The previous case's output is removed first.
        QFile::remove(project.File(QStringLiteral("out.bmp")));
        tRun run(project, c.program);
        ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
        const QImage out(project.File(QStringLiteral("out.bmp")));
        // The file's size is the first proof of how the case scaled.
        ASSERT_EQ(out.size(), c.saved);
        // Every pixel shows the source pixel it was stretched from.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(out.pixel(x, y), checks.pixel(x * 4 / out.width(), y * 2 / out.height())) << x << "," << y;
    }
    // Onto the screen: the scene's first field shrunk to half its size.
    tRun run(project, "screen assign sceneitems 0 nl screen 300 , 200 , 319 , 213 assign < screen 0 , 0 , 38 , 28");
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(run.Layer(300 + x, 200 + y), StandardItemPixel(x * 39 / 20, y * 29 / 14)) << x << "," << y;
}

// The first statement shows bank 0 by its bank element alone. The second writes bank 7 from the
// screen and saves it. The third copies bank 7 back onto the screen from the run's new copy in
// memory.
TEST(Transfer, BankElementShowsAndWritesBanks)
{
    tProject project;
    // Bank 0 shown alone, bank 7 written from the screen, saved, and shown from the run's
    // new copy at once.
    tRunFixture run(QStringLiteral("sceneitems 0 nl sceneitems 7 assign screen nl screen assign sceneitems 7"),
                    project.Options());
    // Started gives the run's context so that Execute can send the bank elements to the transfer
    // command.
    runtime::tRunContext& ctx = run.Started();
    Execute(ctx);
    const QString file = project.Prefix() + formats::BankFileExtension(7);
    // The bank file has exactly the fixed bank file size.
    ASSERT_EQ(QFileInfo(file).size(), formats::BankFileSize);
    // The saved file is read into a fresh bank 7.
    world::tItemBank read(7);
    formats::ReadBankFile(file, read);
    // The run's own bank 7 must be available without reading the file.
    const world::tItemBank* loaded = ctx.banks.Available(7);
    ASSERT_NE(loaded, nullptr);
    for (const QPoint p : {QPoint(0, 0), QPoint(100, 50), QPoint(584, 289), QPoint(300, 150)}) {
        // The saved file holds the standard picture.
        EXPECT_EQ(read.picture->ColourAt(p.x(), p.y()) & 0xFFFFFFu, StandardItemPixel(p.x(), p.y()));
        // So does the run's copy.
        EXPECT_EQ(loaded->picture->ColourAt(p.x(), p.y()) & 0xFFFFFFu, StandardItemPixel(p.x(), p.y()));
        // And the screen shows it.
        EXPECT_EQ(ctx.surfaces.Layer().Pixel(p.x(), p.y()) & 0xFFFFFFu, StandardItemPixel(p.x(), p.y()));
    }
    // Bank 7's code for field (1, 1) is 7017, which is bank 0's 17 plus 7000. Bank 3's first field
    // below is likewise 3001.
    EXPECT_EQ(ctx.scene.Field(1, 1), 7017);
}

// The prefix points into a folder that does not exist, so saving bank 7 fails.
TEST(Transfer, BankSaveFailureAsks)
{
    runtime::tRunOptions options;
    options.documentPrefix = QDir::temp().filePath(QStringLiteral("kortie-no-such-folder/proj"));
    // Only the save statement runs, with the failing prefix.
    tRunFixture run(QStringLiteral("sceneitems 7 assign screen"), options);
    runtime::tRunContext& ctx = run.Started();
    // Execute is called directly, so the question reaches the test as a thrown tRunQuestion.
    try {
        Execute(ctx);
        // Reaching this line means no question was raised.
        ADD_FAILURE() << "no question";
    } catch (const runtime::tRunQuestion& question) {
        // The question's text is compared exactly, line break included.
        EXPECT_EQ(question.Message(), QStringLiteral("Nie można zapisać banku przedmiotów.\nZatrzymać program?"));
        EXPECT_EQ(question.Caption(), QStringLiteral("Obrazy"));
    }
    // After the failed save, slot 7 holds no picture.
    EXPECT_EQ(ctx.banks.Slot(7)->picture, nullptr);
}

// Bank 3 is written by the test: bank 0's picture, with item 0 transparent in its own top-left
// colour. A field copy draws items in their own colours, while the pixel copy into a margin leaves
// out item 0's transparent parts over the orange spot.
TEST(Transfer, BanksReadAsPicturesLeaveOutTransparentItemParts)
{
    tProject project;
    // Bank 3 holds bank 0's picture with item 0 transparent in its own top-left colour.
    world::tItemBank bank(3);
    // It takes bank 0's built-in picture.
    bank.picture = world::BuiltInStandardPicture();
    // Item 0's transparent colour is the picture's top-left pixel.
    bank.transparent[0] = bank.picture->Pixel(0, 0);
    // The bank is saved in the project, where the run will find bank 3.
    ASSERT_TRUE(formats::SaveBankFile(bank, project.Prefix() + formats::BankFileExtension(3)).ok);
    // The orange spot fills exactly one 39 × 29 field.
    QImage spot(39, 29, QImage::Format_RGB32);
    spot.fill(qRgb(255, 170, 0));
    // It is saved as Spot.bmp in the project.
    ASSERT_TRUE(spot.save(project.File(QStringLiteral("Spot.bmp")), "BMP"));
    // The loader is set on the fixture's banks before Go, so bank 3 is read through it when the
    // run needs it.
    formats::tBankFileLoader loader(project.Prefix(), project.File(QStringLiteral("nothing")));
    // Onto the screen as fields (drawn in their own colours), into a margin as pixels.
    tRun run(project, "screen 0 , 0 , 38 , 28 assign picture \"Spot.bmp\" nl "
                      "screen 0 , 0 , 38 , 28 assign sceneitems - 3 nl "
                      "screen 6668 assign picture \"Spot.bmp\" nl "
                      "screen 6668 assign sceneitems - 3");
    run.fixture.banks.SetLoader(&loader);
    // The run must end normally.
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    // The field copy put bank 3's first item in field (0, 0).
    EXPECT_EQ(run.Ctx().scene.Field(0, 0), 3001);
    // Margin code 6666 + i fills marginPictures[i]: 6666 gives index 0 and 6669 gives index 3 in
    // the margins test, so 6668 is index 2.
    const QImage& margin = run.Ctx().marginPictures[2];
    // A side margin is 20 × 290, only 20 pixels wide.
    ASSERT_EQ(margin.size(), QSize(20, 290));
    // The key is the colour left out.
    const QRgb key = bank.picture->ColourAt(0, 0) & 0xFFFFFFu;
    int keyed = 0;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 39; ++x) {
            const QRgb item = StandardItemPixel(x, y);
            // Where the item has the key colour, the orange spot drawn before shows through.
            // Everywhere else the item's own colour shows.
            ASSERT_EQ(run.Layer(x, y), item == key ? 0xFFAA00u : item) << x << "," << y;
            // Only the first 20 columns fit in the 20-pixel margin.
            if (x < 20) {
                ASSERT_EQ(margin.pixel(x, y) & 0xFFFFFFu, item == key ? 0xFFAA00u : item) << x << "," << y;
            }
            keyed += item == key;
        }
    // At least one pixel was keyed, otherwise the test would prove nothing.
    EXPECT_GT(keyed, 0);
    // Item 15 below has no transparent colour and is copied whole.
    for (int x = 0; x < 20; ++x)
        ASSERT_EQ(margin.pixel(x, 35) & 0xFFFFFFu, StandardItemPixel(x, 35)) << x;
}

// Margin 0 (6666) receives the screen, and margin 3 (6669) receives a picture at offset 0, 100.
// Margin 1 is never named and must stay null.
TEST(Transfer, MarginsReceivePictures)
{
    tProject project;
    // The screen is copied into margin 0 and the palette picture into margin 3.
    tRun run(project, "screen assign sceneitems 0 nl screen 6666 assign screen nl "
                      "screen 6669 , 0 , 100 assign picture \"palette4.bmp\"");
    // The run must end normally.
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    const QImage& top = run.Ctx().marginPictures[0];
    // Margin 0 is 625 pixels wide, 40 more than the scene, and 20 high.
    ASSERT_EQ(top.size(), QSize(625, 20));
    // The top-left of margin 0 shows the screen it was copied from.
    EXPECT_EQ(top.pixel(10, 10) & 0xFFFFFFu, StandardItemPixel(10, 10));
    EXPECT_EQ(top.pixel(600, 10) & 0xFFFFFFu, 0u);  // beyond the scene's width
    // Margin 3 is a side margin, 20 × 290.
    const QImage& right = run.Ctx().marginPictures[3];
    ASSERT_EQ(right.size(), QSize(20, 290));
    EXPECT_EQ(right.pixel(0, 100) & 0xFFFFFFu, 0x00AA00u);  // palette index 1
    // Margin 1 is never named, so it is not even created.
    EXPECT_TRUE(run.Ctx().marginPictures[1].isNull());
    // The scene itself is untouched by the margin copy.
    EXPECT_EQ(run.Layer(0, 100), StandardItemPixel(0, 100));
}

// Each problem is a question of its own text; answered "no", the run goes on after it.
TEST(Transfer, ProblemsAskWhetherToStop)
{
    // One project serves all cases.
    tProject project;
    // The two files get content that matches neither their GIF nor their WMF extension.
    for (const char* name : {"anim.gif", "junk.wmf"}) {
        QFile file(project.File(QString::fromUtf8(name)));
        // The write must succeed or the cases below test nothing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIF89a, or anything else that is no metafile");
    }
    struct tCase {
        const char* program;
        const char* text;
        const char* fileNotWritten;
    };
    // Each case holds a program, the question it must ask, and a file that must not exist
    // afterwards, or null.
    const tCase cases[] = {
        {"screen assign picture \"brak.bmp\"", "Obrazu \"brak.bmp\" nie znaleziono.\nZatrzymać program?", nullptr},
        {"screen assign picture", "Obraz nie został określony.\nZatrzymać program?", nullptr},
        {"screen assign picture 4", "Obraz nie został określony.\nZatrzymać program?", nullptr},
        {"screen assign picture \"anim.gif\"", "Nieznany format obrazu.\nZatrzymać program?", nullptr},
        {"screen assign picture \"not_a_picture.bmp\"", "Nie można otworzyć obrazu.\nZatrzymać program?", nullptr},
        // a metafile is recognised and measured, but not drawn
        {"screen assign picture \"empty.wmf\"",
         "Kortie nie umie narysować obrazu WMF \"empty.wmf\" (7 × 3 pikseli). Zapisz go jako BMP.\nZatrzymać program?",
         nullptr},
        {"screen assign picture \"junk.wmf\"", "Nieznany format obrazu.\nZatrzymać program?", nullptr},
        {"picture assign screen", "Plik docelowy dla obrazu nie został wskazany.\nZatrzymać program?", nullptr},
        {"picture \"scena.gif\" assign screen", "\"scena.gif\" nie jest plikiem BMP.\nZatrzymać działanie programu?",
         "scena.gif"},
        {"picture \"obraz.wmf\" assign screen", "\"obraz.wmf\" nie jest plikiem BMP.\nZatrzymać działanie programu?",
         "obraz.wmf"},
        {"picture \"brak/x.bmp\" assign screen", "Nie można zapisać obrazu brak/x.bmp.\nZatrzymać program?", nullptr},
        {"screen assign buildscene 9",
         "Nie można otworzyć pliku ze sceną \"PREFIX.S09\".\nZatrzymać program?", nullptr},
    };
    // After the question, each program goes on to the appended step.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.program);
        // A step follows the failing statement to show that the run went on.
        tRun run(project, (QByteArray(c.program) + " nl step").constData());
        ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
        // The scene question names the file by the full project prefix, so PREFIX is replaced with
        // it.
        const QString expected = QString::fromUtf8(c.text).replace(QStringLiteral("PREFIX"), project.Prefix());
        EXPECT_EQ(run.Messages(), QStringList{expected});
        // A wizardX of 2 means the step after the question ran.
        EXPECT_EQ(run.Ctx().scene.wizardX, 2);  // the step after the question ran
        // A save to a non-BMP name must not leave the file behind.
        if (c.fileNotWritten) {
            EXPECT_FALSE(QFileInfo::exists(project.File(QString::fromUtf8(c.fileNotWritten))));
        }
    }
}

// objpixelx and objpixely measure a picture without drawing it. The empty metafile measures 7 by 3
// pixels, and a missing file measures 0 without a question.
TEST(Transfer, AMetafileMeasuresAsItsPlaceableHeaderSays)
{
    // empty.wmf: a box of 100 × 50 units at 1440 units to the inch.
    tProject project;
    tRun run(project, "drawer.int#1 assign objpixelx picture \"empty.wmf\" nl "
                      "drawer.int#2 assign objpixely picture \"empty.wmf\" nl "
                      "drawer.int#3 assign objpixelx picture \"brak.wmf\"");
    // The run must end normally.
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal);
    // The drawers are read back through a reference and an error collector.
    language::tRunErrors errors;
    language::tVariableRef ref;
    // The lambda reads drawer n through the shared reference.
    const auto drawer = [&](int n) {
        ref.number = n;
        return run.Ctx().drawers.Read(ref, errors).number;
    };
    EXPECT_EQ(drawer(1), 7);
    EXPECT_EQ(drawer(2), 3);
    // The missing file brak.wmf measures 0.
    EXPECT_EQ(drawer(3), 0);
}

// The runs use tRunFixture directly, without the speed prefix, so element indices count from the
// program's own first element. errorPosition is the operand that failed: 2 is the picture in
// "screen assign picture", and 5 is buildscene in "screen 1 , 2 assign buildscene 4".
TEST(Transfer, QuestionsCarryTheirFamilysCaptionAndPointAtTheOperand)
{
    tProject project;
    struct tCase {
        const char* program;
        const char* caption;
        int element;
    };
    // The caption is compared exactly, including the trailing space in the scene family's caption.
    const tCase cases[] = {
        {"screen assign picture \"brak.bmp\"", "Obrazy", 2},
        {"picture \"a.gif\" assign screen", "Obrazy", 0},
        {"screen 1 , 2 assign buildscene 4", "Scena ", 5},
    };
    // Each case runs once and must raise a question.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.program);
        tRunFixture run(QString::fromUtf8(c.program), project.Options());
        // Started gives the context for calling Execute directly.
        runtime::tRunContext& ctx = run.Started();
        try {
            // Execute is called directly, so the question is thrown rather than answered.
            Execute(ctx);
            // Reaching this line means no question was raised.
            ADD_FAILURE() << "no question";
        } catch (const runtime::tRunQuestion& question) {
            EXPECT_EQ(question.Caption(), QString::fromUtf8(c.caption));
            // errorPosition is read from the context after the throw.
            EXPECT_EQ(ctx.errorPosition, c.element);
        }
    }
}

// These programs stop with an error instead of asking. Picture 0, bank 205, bank 9 with neither
// file nor loader, and a picture copied into a scene all give the same message.
TEST(Transfer, ProgramErrorsStopTheRun)
{
    tProject project;
    struct tCase {
        const char* program;
        const char* message;
    };
    // Each case is one program with the error message it must give.
    const tCase cases[] = {
        {"screen assign picture 0", "Nie można przydzielać plików obrazowych."},
        {"picture 0", "Nie można przydzielać plików obrazowych."},
        {"screen assign sceneitems 205", "Nie można przydzielać plików obrazowych."},
        {"screen assign sceneitems 9", "Nie można przydzielać plików obrazowych."},  // no file, no loader
        {"buildscene 2 assign picture \"palette4.bmp\"", "Nie można przydzielać plików obrazowych."},
    };
    // Each case runs in a fresh fixture.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.program);
        tRunFixture run(QString::fromUtf8(c.program), project.Options());
        const runtime::tRunOutcome& outcome = run.Run();
        EXPECT_EQ(outcome.status, tRunStatus::Error);
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        // Programs starting with "screen" point at element 2, the operand after "assign". The
        // others point at element 0, the destination.
        EXPECT_EQ(outcome.element, 0 + (QByteArray(c.program).startsWith("screen") ? 2 : 0));
    }
}

// A value assigned to a picture file is written as text into a 585 × 290 BMP, and one assigned to
// margin 0 fills that margin. A value assigned to a scene is an error.
TEST(Transfer, AValuePrintedIntoAPictureFileOrAMargin)
{
    tProject project;
    // The three assignments target a picture file, margin 0 and scene 3.
    tRunFixture run(QStringLiteral("picture \"napis.bmp\" assign \"Ala ma kota\" nl screen 6666 assign 42 nl "
                                   "buildscene 3 assign \"x\""),
                    project.Options());
    // The scene assignment stops the run after the other two have been written.
    const runtime::tRunOutcome& outcome = run.Run();
    // Text is no field of a scene: that last one is the picture-files error.
    EXPECT_EQ(outcome.message, QStringLiteral("Nie można przydzielać plików obrazowych."));
    // The text picture is opened with Qt.
    const QImage written(project.File(QStringLiteral("napis.bmp")));
    ASSERT_FALSE(written.isNull());
    // The text picture has the scene's full size.
    EXPECT_EQ(written.size(), QSize(585, 290));
    // White pixels are counted in the top-left 120 × 20 pixels.
    int white = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 120; ++x)
            white += written.pixel(x, y) == qRgb(255, 255, 255);
    }
    EXPECT_GT(white, 20);  // the letters, white on black, at the top left
    // Margin 0 must exist after the run.
    const QImage& margin = run.engine->Context().marginPictures[0];
    ASSERT_FALSE(margin.isNull());
    // Margin 0 has its full size of 625 × 20.
    EXPECT_EQ(margin.size(), QSize(625, 20));
}

// Measuring steps over a transfer exactly as executing would read it, and touches nothing.
TEST(Transfer, SkippedTransfersTouchNoFile)
{
    // A fresh project gives a known file count.
    tProject project;
    // The programs skip a resized xor copy, a scene save, a mirrored bank copy, a keyed copy into
    // a margin, a text picture, and picture 0, which would otherwise be an error.
    const char* const programs[] = {
        "if 0 picture \"a.bmp\" 0 , 0 , 10 , 10 assign < screen 1 , 2 , 3 , 4 transparent xormode 7 nl step",
        "if 0 buildscene 4 assign screen nl step",
        "if 0 screen assign sceneitems - 0 , 1 , 2 , 3 , 4 nl step",
        "if 0 screen 6667 , 1 , 2 , 3 , 4 assign picture \"palette4.bmp\" transparent pixelxy 1 , 1 nl step",
        "if 0 picture \"a.bmp\" assign \"Ala\" nl step",
        "if 0 screen assign picture 0 nl step",
    };
    // Each program runs in the same project, so a file written by one would show up in the next
    // count too.
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        tRun run(project, program);
        ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
        // A wizardX of 2 means the step after the skipped transfer ran.
        EXPECT_EQ(run.Ctx().scene.wizardX, 2);
        // No question was asked.
        EXPECT_TRUE(run.Messages().isEmpty());
        // The project folder holds as many files as the fixture folder, so none was written.
        EXPECT_EQ(QDir(project.File(QString())).entryList(QDir::Files).size(), QDir(FixtureDir).entryList(QDir::Files).size());
    }
}

// A "[files]" section after the program gives table entries 4:1 and 4:2. The first names a file
// with the rectangle 39..77 × 29..57, 39 × 29 pixels. The second names the same file, quoted, with
// a top-left corner at (100, 50).
TEST(Transfer, PictureTableEntriesNameFilesAndRectangles)
{
    tProject project;
    // Entry 2 (table entry 1) saves the screen into a picture of its rectangle's size;
    // entry 3 draws that file with its top-left corner at (100, 50).
    tRun run(project, "screen assign sceneitems 0 nl picture 2 assign screen nl screen assign buildscene nl picture 3\n"
                      "[files]\n4:1 \"wycinek.bmp, 39, 29, 77, 57\"\n4:2 \"\\\"wycinek.bmp\\\" , 100, 50\"\n");
    // The run must end normally.
    ASSERT_EQ(run.Go().Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    // No question was asked.
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join('|').toStdString();
    // The table entry's file is opened with Qt.
    const QImage saved(project.File(QStringLiteral("wycinek.bmp")));
    // The saved size is 77 − 39 + 1 = 39 by 57 − 29 + 1 = 29.
    ASSERT_EQ(saved.size(), QSize(39, 29));
    // Saved pixel (5, 7) shows the standard picture at (5, 7).
    EXPECT_EQ(saved.pixel(5, 7) & 0xFFFFFFu, StandardItemPixel(5, 7));
    // Drawn at (100, 50), the same pixel appears at (105, 57).
    EXPECT_EQ(run.Layer(100 + 5, 50 + 7), StandardItemPixel(5, 7));
    // Column 99 is just left of the drawn picture.
    EXPECT_EQ(run.Layer(99, 50), 0u);
    // Column 139 = 100 + 39 is just right of the drawn picture, so both stay black.
    EXPECT_EQ(run.Layer(139, 50), 0u);
}

}  // namespace
}  // namespace kortie::test
