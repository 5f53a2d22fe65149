// Golden programs: each tests/programs/NAME.txt runs headless and its summary must equal
// NAME.expected. NAME.options may set "answer=yes|no", "keys=FILE" (a key script),
// "sounds=off" (the program's media silenced), "cd=MS,MS,..." (a CD of tracks that long in
// the drive; without it there is no drive), "scene=FILE", "seed=N", "max-ms=N", "max-statements=N",
// "picture=yes" and
// "debug=yes" (the summary holds the variable display's first page, as `run --debug` prints it), one per line. When NAME.png exists
// (or the options ask for a picture) the composed scene at the run's end must equal it pixel
// for pixel. When NAME.tree exists the program runs as a project in a folder made from it,
// and the summary holds that folder's tree afterwards (see MakeTree, TreeOf). With KORTIE_UPDATE_GOLDEN=1 in the environment the expected summaries and
// pictures are written instead of compared.
#include "formats/scene_file.h"
#include "language/program_text.h"
#include "language/run_errors.h"
#include "runtime/statements.h"
#include "runtime/program_check.h"
#include "runtime/run_summary.h"
#include "support/media_files.h"
#include "support/run_fixture.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <sys/stat.h>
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

// A folder tree from its description, one entry a line: "D path" a folder, "F path [@DATE]
// TEXT" a file holding TEXT ("\n" for a line break, "\0" a zero byte) last written at DATE
// (yyyy-MM-ddTHH:mm:ss), "R path" the same entry made read-only, "L path TARGET" a link,
// "P path" the project's folder (the root when none is given), which it returns; "W path MS"
// a silent WAVE file MS milliseconds long (8000 Hz, mono, 8 bit); "C path FIXTURE" a copy of
// the file FIXTURE of tests/fixtures.
QString MakeTree(const QString& root, const QByteArray& description)
{
    QString project = root;
    for (const QByteArray& raw : description.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QString kind = line.section(u' ', 0, 0);
        const QString path = root + u'/' + line.section(u' ', 1, 1);
        QString rest = line.section(u' ', 2);
        if (kind == u"D") {
            QDir().mkpath(path);
        } else if (kind == u"P") {
            QDir().mkpath(path);
            project = path;
        } else if (kind == u"L") {
            QFile::link(rest, path);
        } else if (kind == u"W") {
            QDir().mkpath(QFileInfo(path).absolutePath());
            Write(path, SilentWave(rest.toInt()));
        } else if (kind == u"C") {
            QDir().mkpath(QFileInfo(path).absolutePath());
            EXPECT_TRUE(QFile::copy(QStringLiteral(KORTIE_FIXTURES "/") + rest.trimmed(), path)) << path.toStdString();
        } else if (kind == u"R") {
            ::chmod(QFile::encodeName(path).constData(), 0444);
        } else if (kind == u"F") {
            QDateTime date;
            if (rest.startsWith(u'@')) {
                date = QDateTime::fromString(rest.section(u' ', 0, 0).mid(1), Qt::ISODate);
                rest = rest.section(u' ', 1);
            }
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
            f.write(rest.replace(QStringLiteral("\\n"), QStringLiteral("\r\n")).replace(QStringLiteral("\\0"), QString(QChar(0))).toLatin1());
            f.close();
            if (date.isValid() && f.open(QIODevice::ReadWrite))
                f.setFileTime(date, QFileDevice::FileModificationTime);
        }
    }
    return project;
}

// Every entry below `root` (links not followed): "folder", "link TARGET", or a file's bytes
// (printable as they stand, others as \xNN), prefixed by its date when that is an old one
// kept from the description and by "R " when it is read-only.
QJsonObject TreeOf(const QString& root)
{
    QJsonObject tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            tree.insert(relative, QStringLiteral("link ") + QDir(root).relativeFilePath(info.symLinkTarget()));
            continue;
        }
        if (info.isDir()) {
            tree.insert(relative, QStringLiteral("folder"));
            continue;
        }
        QFile f(info.filePath());
        QString text;
        if (f.open(QIODevice::ReadOnly)) {
            for (const char c : f.readAll())
                text += c >= 32 && c < 127 && c != '\\' ? QString(QChar(c)) : QStringLiteral("\\x%1").arg(uint8_t(c), 2, 16, QChar(u'0'));
        }
        const QDateTime date = info.lastModified();
        if (date.date().year() < 2020)
            text = u'@' + date.toString(Qt::ISODate) + u' ' + text;
        if (!(info.permissions() & QFile::WriteOwner))
            text = QStringLiteral("R ") + text;
        tree.insert(relative, text);
    }
    return tree;
}

// Runs program NAME; `picture`, when given, receives the composed scene at the run's end
// and `wantsPicture` whether the options ask for one.
QJsonObject RunGolden(const QString& name, QImage* picture = nullptr, bool* wantsPicture = nullptr,
                      bool decodedStatements = true)
{
    QDir dir(ProgramsDir);
    QMap<QString, QString> options;
    for (const QByteArray& line : ReadFile(dir.filePath(name + QStringLiteral(".options"))).split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            options[QString::fromUtf8(line.left(eq)).trimmed()] = QString::fromUtf8(line.mid(eq + 1)).trimmed();
    }
    runtime::tRunOptions runOptions;
    runOptions.decodedStatements = decodedStatements;
    if (options.contains(QStringLiteral("scene"))) {
        world::tScene scene;
        formats::LoadSceneFile(dir.filePath(options[QStringLiteral("scene")]), scene);
        runOptions.startScene = scene;
    }
    runOptions.programSounds = options.value(QStringLiteral("sounds")) != QStringLiteral("off");
    runOptions.maxStatements = options.value(QStringLiteral("max-statements"), QStringLiteral("-1")).toLongLong();
    runOptions.documentPrefix = name;  // messages name files without this machine's folders
    QTemporaryDir project;
    const bool withTree = QFile::exists(dir.filePath(name + QStringLiteral(".tree")));
    if (withTree) {
        const QString folder = MakeTree(project.path(), ReadFile(dir.filePath(name + QStringLiteral(".tree"))));
        runOptions.documentPrefix = folder + u'/' + name;
    }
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
    run.host.SetAnswerConfirm(options.value(QStringLiteral("answer")) == QStringLiteral("yes"));
    if (options.contains(QStringLiteral("cd"))) {
        const auto disc = runtime::ParseCdDisc(options[QStringLiteral("cd")]);
        EXPECT_TRUE(disc.has_value()) << "cd=" << options[QStringLiteral("cd")].toStdString();
        run.host.SetCdDisc(disc);
    }
    language::tVariableBlock startDrawers;
    startDrawers.LoadInitialValues(run.program.Symbols());
    run.Run(options.value(QStringLiteral("max-ms"), QStringLiteral("600000")).toLongLong());
    if (picture)
        *picture = run.engine->Context().surfaces.Buffer().Image().convertToFormat(QImage::Format_RGB32);
    if (wantsPicture)
        *wantsPicture = options.value(QStringLiteral("picture")) == QStringLiteral("yes");
    QJsonObject summary = runtime::RunSummary(*run.engine, run.host, startDrawers);
    if (options.value(QStringLiteral("debug")) == QStringLiteral("yes"))
        summary.insert(QStringLiteral("debug"), runtime::DebugSummary(*run.engine));
    if (withTree) {
        // The questions name the project's folder, which is another one every run.
        QJsonArray messages;
        for (const QJsonValue& m : summary.value(QStringLiteral("messages")).toArray())
            messages.append(m.toString().replace(project.path(), QStringLiteral("<projekt>")));
        summary.insert(QStringLiteral("messages"), messages);
        summary.insert(QStringLiteral("tree"), TreeOf(project.path()));
    }
    return summary;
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

// Statements decoded once per position are only a faster way: every program run without
// them gives the summary it gives with them.
TEST(GoldenProgram, EveryProgramRunsTheSameWithoutDecodedStatements)
{
    for (const std::string& name : GoldenNames()) {
        const QString base = QString::fromStdString(name);
        const QJsonObject expected =
            QJsonDocument::fromJson(ReadFile(QDir(ProgramsDir).filePath(base + QStringLiteral(".expected")))).object();
        EXPECT_EQ(RunGolden(base, nullptr, nullptr, false), expected) << name;
    }
}

TEST(GoldenProgram, TwoRunsGiveTheSameSummary)
{
    EXPECT_EQ(RunGolden(QStringLiteral("conjure_borders")), RunGolden(QStringLiteral("conjure_borders")));
}

}  // namespace
// The editor's marks agree with the run: a golden run that ends in a syntax error stops at
// the first element the describing walk marks, and a program with no marks never ends in
// one.
TEST(GoldenProgram, TheFirstMarkedElementIsWhereTheRunRaisesItsSyntaxError)
{
    for (const std::string& name : GoldenNames()) {
        const QString base = QString::fromStdString(name);
        const language::tProgram program = language::AssembleProgram(
            QString::fromUtf8(ReadFile(QDir(ProgramsDir).filePath(base + QStringLiteral(".txt")))));
        const runtime::tProgramDescription walk = runtime::DescribeProgram(program);
        const QJsonObject expected =
            QJsonDocument::fromJson(ReadFile(QDir(ProgramsDir).filePath(base + QStringLiteral(".expected")))).object();
        const bool syntax = expected.value(QStringLiteral("status")).toString() == QStringLiteral("error") &&
                            expected.value(QStringLiteral("caption")).toString() == QStringLiteral("Błąd syntaktyczny");
        if (syntax) {
            ASSERT_FALSE(walk.errors.empty()) << name;
            EXPECT_EQ(walk.errors.front(), expected.value(QStringLiteral("element")).toInt()) << name;
        }
    }
}

// Malformed values that only the run used to reject: the check raises the run's error with
// the run's message at the run's element, and the editor marks that element first.
TEST(GoldenProgram, TheCheckRaisesTheRunsErrorForMalformedValues)
{
    const char* const programs[] = {
        "wait 2 + step nl",
        "wait 2 + split 3 nl",
        "drawer.int#1 assign 1 + split 2 nl",
        "drawer.int#1 assign split 2 nl",
        "drawer.int#1 assign nl",
        "if drawer.int#1 = split 0 step nl",
        "while 1 + split 0 [ step nl ] nl",
        "beep nl drawer.int#2 assign 5 nl wait drawer.int#2 * split 1 nl",
    };
    for (const char* text : programs) {
        tRunFixture run(QString::fromUtf8(text));
        run.Run();
        const QJsonObject summary = runtime::RunSummary(*run.engine, run.host, language::tVariableBlock());
        ASSERT_EQ(summary.value(QStringLiteral("caption")).toString(), QStringLiteral("Błąd syntaktyczny")) << text;
        const int element = summary.value(QStringLiteral("element")).toInt();

        runtime::tCheckHost host;
        world::tBankTable banks(world::tBankTable::RunTimeLastBank);
        runtime::tRunContext ctx(host, run.program, banks, QString());
        QString message;
        int at = -1;
        try {
            runtime::CheckProgram(ctx);
        } catch (const tError& e) {
            message = language::ShowError(e, ctx.errors).text;
            at = ctx.program.EditorIndex(ctx.errorPosition >= 0 ? ctx.errorPosition : ctx.statementStart);
        }
        EXPECT_EQ(message.toStdString(), summary.value(QStringLiteral("message")).toString().toStdString()) << text;
        EXPECT_EQ(at, element) << text;
        const runtime::tProgramDescription walk = runtime::DescribeProgram(run.program);
        ASSERT_FALSE(walk.errors.empty()) << text;
        EXPECT_EQ(walk.errors.front(), element) << text;
    }
}

}  // namespace kortie::test
