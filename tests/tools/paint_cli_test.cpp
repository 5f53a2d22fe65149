// kortie-cli paint: a bank edited by an events file, saved, and read back through
// render-bank; a wrong events file or bank fails with a message and writes nothing.
#include "world/system_palette.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct tResult {
    int exitCode;
    QString err;
};

// Only standard error is kept, because paint and render-bank deliver their results as files. A
// crashed child maps to -1.
tResult RunCli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// ASSERT_TRUE here ends only this helper, not the calling test. The data is flushed when the QFile
// closes at the end of scope.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

}  // namespace

TEST(CliPaint, AnEventsFileEditsAnItemAndRenderBankShowsIt)
{
    QTemporaryDir dir;
    // Item 17 is the second item of the second row: picture position (39, 29).
    WriteFile(dir.filePath("events.txt"), "# a filled rectangle in item 17, then a line cut off at its edge\n"
                                          "tool filled-rectangle\ncolour 12\nbackground 14\n"
                                          "press 5 5 left\nmove 20 15\nrelease 20 15 left\n"
                                          "tool line\ncolour 2\npress 30 25 left\nmove 90 25\nrelease 90 25 left\n");
    const QString out = dir.filePath("EDITED.B05");
    // Paints item 17 of built-in bank 0 with the events file and saves the whole edited bank to
    // out.
    const tResult paint = RunCli({"paint", "0", "--item", "17", "--events", dir.filePath("events.txt"), "-o", out});
    ASSERT_EQ(paint.exitCode, 0) << paint.err.toStdString();
    // The saved bank must have this exact size, the same as any bank file written by paint.
    EXPECT_EQ(QFile(out).size(), 87952);

    const QString png = dir.filePath("edited.png");
    const tResult render = RunCli({"render-bank", out, "--png", png});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    const QImage image(png);
    // The palette holds RGB values without alpha, while QImage::pixel returns ARGB, so full alpha
    // is added before comparing.
    const auto colour = [](int index) { return kortie::world::SystemPalette[size_t(index)] | 0xFF000000u; };
    // The filled-rectangle press at (5, 5) and release at (20, 15) are item coordinates; the
    // item's top left sits at (39, 29) in the bank picture.
    EXPECT_EQ(image.pixel(39 + 5, 29 + 5), colour(12));    // the outline's corner
    EXPECT_EQ(image.pixel(39 + 19, 29 + 14), colour(12));  // the far corner, exclusive edges
    EXPECT_EQ(image.pixel(39 + 10, 29 + 10), colour(14));  // the inside in the background colour
    // The line is drawn from x 30 to x 90 in item coordinates, but the item is 39 pixels wide, so
    // painting stops at local x 38.
    EXPECT_EQ(image.pixel(39 + 38, 29 + 25), colour(2));   // the line reaches the item's edge

    // The next item and the untouched items are the built-in bank's.
    const QString original = dir.filePath("bank0.png");
    ASSERT_EQ(RunCli({"render-bank", "0", "--png", original}).exitCode, 0);
    const QImage before(original);
    // x from 78 to 116 is the next item on the same row as the line, so the clipped line must not
    // spill into it.
    for (int x = 39 + 39; x < 39 + 39 + 39; ++x)
        ASSERT_EQ(image.pixel(x, 29 + 25), before.pixel(x, 29 + 25)) << x;
    // y below 29 is the whole first row of items, 15 × 39 = 585 pixels wide, which the edit must
    // leave exactly as in the built-in bank.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 39 * 15; ++x)
            ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

TEST(CliPaint, WrongInputFailsWithAMessageAndWritesNothing)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("bad.txt"), "tool line\npress 1 1 sideways\n");
    WriteFile(dir.filePath("good.txt"), "tool pixels\npress 1 1 left\nrelease 1 1 left\n");
    // Starts like a bank file but is far too short, which must be reported as a format error.
    WriteFile(dir.filePath("SHORT.B01"), "BANK too short");
    const QString out = dir.filePath("OUT.B01");
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"paint", "0", "--events", dir.filePath("bad.txt"), "-o", out}, "wiersz 2"},
        {{"paint", "0", "--events", dir.filePath("missing.txt"), "-o", out}, "otworzyć"},
        {{"paint", dir.filePath("SHORT.B01"), "--events", dir.filePath("good.txt"), "-o", out}, "formatu"},
        {{"paint", "0", "--item", "151", "--events", dir.filePath("good.txt"), "-o", out}, "użycie"},
        {{"paint", "0", "--events", dir.filePath("good.txt")}, "użycie"},
    };
    for (const auto& c : cases) {
        const tResult r = RunCli(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // All cases share one output path, so this shows that no failure wrote a partial bank.
    EXPECT_FALSE(QFile::exists(out));
}
