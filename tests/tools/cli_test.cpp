/*
 * Drives kortie-cli's render-bank and render-scene commands as a child process through RunCli,
 * which gathers the exit code and both output streams. One test renders two built-in banks and the
 * sample scene to PNG files and checks their size, and that the scene is more than a flat fill.
 * The other feeds a missing file, a nine-byte damaged file, an unknown bank number, a missing
 * output option and an unknown command, and expects a non-zero exit, a given error text and no PNG
 * left behind.
 */
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct tResult {
    int exitCode;
    QString out, err;
};

// QProcess::exitCode() means something only after a normal exit, so a crashed child reports -1 and
// can never pass as success.
tResult RunCli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(CliRender, BanksAndScenesBecomePngPictures)
{
    QTemporaryDir dir;
    const struct {
        QStringList args;
    } cases[] = {
        {{"render-bank", "0", "--png", dir.filePath("bank0.png")}},
        {{"render-bank", "1000", "--png", dir.filePath("bank1000.png")}},
        {{"render-scene", "--sample", "--png", dir.filePath("sample.png")}},
    };
    for (const auto& c : cases) {
        const tResult r = RunCli(c.args);
        ASSERT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        // Each case names its PNG output as its last argument, so the picture is read back from
        // there.
        const QImage image(c.args.last());
        EXPECT_EQ(image.size(), QSize(585, 290)) << c.args.join(' ').toStdString();
    }
    // The sample scene is a drawn scene, not one flat colour.
    const QImage sample(dir.filePath("sample.png"));
    // Every third pixel in both directions is sampled; at least eight distinct colours rule out a
    // blank or single-colour render.
    QSet<QRgb> colours;
    for (int y = 0; y < sample.height(); y += 3)
        for (int x = 0; x < sample.width(); x += 3)
            colours.insert(sample.pixel(x, y));
    EXPECT_GE(colours.size(), 8);
}

TEST(CliRender, MissingOrDamagedFilesFailWithAMessage)
{
    QTemporaryDir dir;
    QFile damaged(dir.filePath("ZLY.S00"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("too short");
    damaged.close();
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"render-scene", dir.filePath("ZLY.S00"), "--png", dir.filePath("a.png")}, "za krótki"},
        {{"render-scene", dir.filePath("BRAK.S00"), "--png", dir.filePath("a.png")}, "Nie można otworzyć"},
        {{"render-bank", dir.filePath("ZLY.S00"), "--png", dir.filePath("a.png")}, "uszkodzony"},
        {{"render-bank", "57", "--png", dir.filePath("a.png")}, "Nie ma banku"},
        {{"render-bank", "0"}, "użycie"},
        {{"no-such-command"}, "nieznane polecenie"},
    };
    for (const auto& c : cases) {
        const tResult r = RunCli(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // All failing cases share a.png as output, so this holds only if none of them wrote a file
    // before failing.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.png")));
}
