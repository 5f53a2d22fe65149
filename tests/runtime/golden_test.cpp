// Golden programs: each tests/programs/NAME.txt runs headless and its summary must equal
// NAME.expected. NAME.options may set "answer=yes|no", "keys=FILE" (a key script),
// "scene=FILE", "seed=N", "max-ms=N" and "picture=yes", one per line. When NAME.png exists
// (or the options ask for a picture) the composed scene at the run's end must equal it pixel
// for pixel. With KORTIE_UPDATE_GOLDEN=1 in the environment the expected summaries and
// pictures are written instead of compared.
#include "formats/scene_file.h"
#include "runtime/run_summary.h"
#include "support/run_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

const QString ProgramsDir = QStringLiteral(KORTIE_FIXTURES "/../programs");

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs program NAME; `picture`, when given, receives the composed scene at the run's end
// and `wantsPicture` whether the options ask for one.
QJsonObject RunGolden(const QString& name, QImage* picture = nullptr, bool* wantsPicture = nullptr)
{
    QDir dir(ProgramsDir);
    QMap<QString, QString> options;
    for (const QByteArray& line : ReadFile(dir.filePath(name + QStringLiteral(".options"))).split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            options[QString::fromUtf8(line.left(eq)).trimmed()] = QString::fromUtf8(line.mid(eq + 1)).trimmed();
    }
    runtime::tRunOptions runOptions;
    if (options.contains(QStringLiteral("scene"))) {
        world::tScene scene;
        formats::LoadSceneFile(dir.filePath(options[QStringLiteral("scene")]), scene);
        runOptions.startScene = scene;
    }
    runOptions.documentPrefix = name;  // messages name files without this machine's folders
    tRunFixture run(QString::fromUtf8(ReadFile(dir.filePath(name + QStringLiteral(".txt")))), runOptions);
    if (options.contains(QStringLiteral("keys"))) {
        QString error;
        auto keys = runtime::ParseKeyScript(
            QString::fromUtf8(ReadFile(dir.filePath(options[QStringLiteral("keys")]))), &error);
        EXPECT_TRUE(keys.has_value()) << error.toStdString();
        if (keys)
            run.host.SetKeys(*keys);
    }
    run.host.SetAnswerStop(options.value(QStringLiteral("answer")) == QStringLiteral("yes"));
    language::tVariableBlock startDrawers;
    startDrawers.LoadInitialValues(run.program.Symbols());
    run.Run(options.value(QStringLiteral("max-ms"), QStringLiteral("600000")).toLongLong());
    if (picture)
        *picture = run.engine->Context().surfaces.Buffer().Image().convertToFormat(QImage::Format_RGB32);
    if (wantsPicture)
        *wantsPicture = options.value(QStringLiteral("picture")) == QStringLiteral("yes");
    return runtime::RunSummary(*run.engine, run.host, startDrawers);
}

class GoldenProgram : public ::testing::TestWithParam<std::string> {};

// The first pixel where two pictures of the scene differ and how many do, for the message.
std::string PictureDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) + " instead of " +
               std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    int count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
        }
    }
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first.x()) + "," +
           std::to_string(first.y());
}

TEST_P(GoldenProgram, SummaryMatchesExpected)
{
    const QString name = QString::fromStdString(GetParam());
    QImage picture;
    bool wantsPicture = false;
    const QJsonObject summary = RunGolden(name, &picture, &wantsPicture);
    const QString expectedPath = QDir(ProgramsDir).filePath(name + QStringLiteral(".expected"));
    const QString picturePath = QDir(ProgramsDir).filePath(name + QStringLiteral(".png"));
    const bool comparePicture = wantsPicture || QFile::exists(picturePath);
    const QByteArray actual = QJsonDocument(summary).toJson(QJsonDocument::Indented);
    if (qEnvironmentVariableIsSet("KORTIE_UPDATE_GOLDEN")) {
        QFile out(expectedPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual);
        if (comparePicture) {
            ASSERT_TRUE(picture.save(picturePath, "PNG")) << picturePath.toStdString();
        }
        return;
    }
    if (comparePicture) {
        QImage expectedPicture(picturePath);
        ASSERT_FALSE(expectedPicture.isNull()) << "no expected picture: " << picturePath.toStdString();
        expectedPicture = expectedPicture.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(PictureDifference(picture, expectedPicture), std::string()) << picturePath.toStdString();
    }
    const QJsonDocument expected = QJsonDocument::fromJson(ReadFile(expectedPath));
    ASSERT_TRUE(expected.isObject()) << "no expected summary: " << expectedPath.toStdString();
    EXPECT_EQ(summary, expected.object()) << "actual:\n" << actual.toStdString();
}

std::vector<std::string> GoldenNames()
{
    std::vector<std::string> names;
    for (const QString& file : QDir(ProgramsDir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        names.push_back(file.chopped(4).toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Programs, GoldenProgram, ::testing::ValuesIn(GoldenNames()),
                         [](const ::testing::TestParamInfo<std::string>& program) { return program.param; });

TEST(GoldenProgram, TwoRunsGiveTheSameSummary)
{
    EXPECT_EQ(RunGolden(QStringLiteral("conjure_borders")), RunGolden(QStringLiteral("conjure_borders")));
}

}  // namespace
}  // namespace kortie::test
