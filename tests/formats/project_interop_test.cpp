// Packed projects and other ZIP programs: a ".bzip" passes "unzip -t" and Python's zipfile
// with every file's bytes intact, an archive made by the zip tool unpacks here, and the
// packed save takes the program's own project, writes the program first when it must and
// packs nothing when that fails. A test whose tool is not installed is skipped.
#include "base/error.h"
#include "formats/program_file.h"
#include "formats/project_archive.h"
#include "support/outside_tools.h"
#include "support/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace kortie;
using namespace kortie::formats;
using test::Read;
using test::RunTool;
using test::Tool;
using test::Write;

namespace {

// Every file below `root` with its bytes, by path relative to it.
std::map<QString, QByteArray> Files(const QString& root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out[QDir(root).relativeFilePath(f)] = Read(f);
    }
    return out;
}

// A project "PARK" whose files have awkward contents: empty, incompressible, Polish names.
void MakeProject(const QString& folder)
{
    QByteArray noise(70000, '\0');
    uint32_t x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    Write(folder + "/PARK.BPR", QByteArray("BPR\x03\x00\x00", 6));
    Write(folder + "/PARK.S00", QByteArray(619, '\xFF'));
    Write(folder + "/PARK.B00", noise);
    Write(folder + "/PARK.V01", "");
    Write(folder + QString::fromUtf8("/PARK żółw.wav"), QByteArray(40000, 'w'));
    Write(folder + QString::fromUtf8("/PARKmedia/Łąka/ptak.mid"), "MThd");
}

const char* kPythonCheck = R"PY(
import sys, zipfile, hashlib
z = zipfile.ZipFile(sys.argv[1])
bad = z.testzip()
assert bad is None, bad
for i in sorted(z.infolist(), key=lambda i: i.filename):
    assert i.flag_bits & 0x800, i.filename
    assert i.compress_type == zipfile.ZIP_DEFLATED, i.filename
    sys.stdout.buffer.write(('%s %s\n' % (i.filename, hashlib.sha256(z.read(i)).hexdigest())).encode())
)PY";

}  // namespace

TEST(ProjectInterop, PackedProjectPassesUnzipAndPythonAndUnpacksBackByteForByte)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("proj"));
    MakeProject(folder);
    const QString archive = folder + QStringLiteral("/PARK.bzip");
    PackProject(archive, folder, ProjectFiles(folder, QStringLiteral("PARK")));
    const std::map<QString, QByteArray> originals = Files(folder);

    if (const QString unzip = Tool("unzip"); !unzip.isEmpty()) {
        const test::tToolRun t = RunTool(unzip, {QStringLiteral("-t"), archive});
        EXPECT_EQ(t.exitCode, 0) << t.out.toStdString() << t.err.toStdString();
        EXPECT_TRUE(t.out.contains("No errors detected")) << t.out.toStdString();
    }
    if (const QString python = Tool("python3"); !python.isEmpty()) {
        const test::tToolRun t = RunTool(python, {QStringLiteral("-c"), QString::fromLatin1(kPythonCheck), archive});
        ASSERT_EQ(t.exitCode, 0) << t.err.toStdString();
        QStringList expected;
        for (const auto& [name, bytes] : originals) {
            if (!name.endsWith(QStringLiteral(".bzip")))
                expected << name + u' ' +
                                QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        }
        expected.sort();
        QStringList seen = QString::fromUtf8(t.out).split(u'\n', Qt::SkipEmptyParts);
        seen.sort();
        EXPECT_EQ(seen, expected);
    }
    if (Tool("unzip").isEmpty() && Tool("python3").isEmpty())
        GTEST_SKIP() << "neither unzip nor python3 is installed";

    const QString target = dir.filePath(QStringLiteral("back"));
    UnpackProject(archive, target);
    std::map<QString, QByteArray> expected = originals;
    expected.erase(QStringLiteral("PARK.bzip"));
    EXPECT_EQ(Files(target), expected);
}

TEST(ProjectInterop, ArchiveMadeByTheZipToolUnpacks)
{
    const QString zip = Tool("zip");
    if (zip.isEmpty())
        GTEST_SKIP() << "the zip tool is not installed";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("proj"));
    MakeProject(folder);
    const std::map<QString, QByteArray> originals = Files(folder);
    const QString archive = dir.filePath(QStringLiteral("PARK.zip"));
    const test::tToolRun made = RunTool(zip, {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-9"), archive,
                                QStringLiteral(".")},
                          folder);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    const QString target = dir.filePath(QStringLiteral("back"));
    const tUnpacked out = UnpackProject(archive, target);
    EXPECT_EQ(Files(target), originals);
    EXPECT_EQ(out.programFile, target + QStringLiteral("/PARK.BPR"));
    // Opening the archive as the user would finds the same program.
    EXPECT_TRUE(OpenProjectFile(archive, false).endsWith(QStringLiteral("/PARK.BPR")));
}

TEST(ProjectInterop, PackedSaveOfANewProgramWritesItBesideTheArchiveFirstAndStopsWhenItFails)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("proj"));
    Write(folder + "/LAS.S01", QByteArray(619, '\xFF'));
    language::tProgram program;
    const std::vector<language::tElementCode> codes{200001, 200002};
    ASSERT_TRUE(program.SetElements(codes));

    // A name without extension gets ".bzip"; the program is saved beside it first.
    const tPackedSave written = SavePackedProject(program, QString(), folder + QStringLiteral("/LAS"), false);
    EXPECT_EQ(written.archive, folder + QStringLiteral("/LAS.bzip"));
    EXPECT_EQ(written.programFile, folder + QStringLiteral("/LAS.bpr"));
    const QByteArray programBytes = Read(folder + "/LAS.bpr");
    ASSERT_TRUE(programBytes.startsWith("BPR\x03"));
    const QString back = dir.filePath(QStringLiteral("back"));
    UnpackProject(written.archive, back);
    EXPECT_EQ(Read(back + "/LAS.bpr"), programBytes);
    EXPECT_EQ(Read(back + "/LAS.S01"), QByteArray(619, '\xFF'));

    // When the program cannot be written (its name is taken by a folder), nothing is packed.
    const QByteArray archiveBefore = Read(written.archive);
    QDir(folder).mkdir(QStringLiteral("ZOO.bpr"));
    Write(folder + "/ZOO.bzip", "old archive");
    Write(folder + "/ZOO.S01", "scene");
    EXPECT_THROW(SavePackedProject(program, QString(), folder + QStringLiteral("/ZOO.bzip"), true), tError);
    EXPECT_EQ(Read(folder + "/ZOO.bzip"), QByteArray("old archive"));
    EXPECT_THROW(SavePackedProject(program, QString(), folder + QStringLiteral("/ZOO"), true), tError);
    EXPECT_EQ(Read(folder + "/ZOO.bzip"), QByteArray("old archive"));
    EXPECT_THROW(SavePackedProject(program, folder + QStringLiteral("/ZOO.bpr"), dir.filePath("ZOO.bzip"), false), tError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("ZOO.bzip")));
    EXPECT_EQ(Read(written.archive), archiveBefore);
}

// An archive saved into another folder holds the files of the program's own project: its
// scenes, banks and data folder, under the names they have beside the program. Unchanged,
// the program is packed as it lies; changed, it is saved into its own file first.
TEST(ProjectInterop, PackedSaveOfAProgramTakesItsOwnProjectIntoAnotherFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ogród"));
    const QByteArray onDisk("BPR\x03\x01\x00\x01\x0d\x03\x00", 10);
    const std::map<QString, QByteArray> project = {
        {QStringLiteral("GRA.S00"), QByteArray(619, '\x01')},
        {QStringLiteral("gra.b00"), QByteArray(3000, 'b')},
        {QString::fromUtf8("GRAdane/mapa.txt"), "dane"},
        {QString::fromUtf8("GRAdane/Łąka/ptak.wav"), "RIFF"},
    };
    for (const auto& [name, bytes] : project)
        Write(folder + u'/' + name, bytes);
    Write(folder + "/INNY.S00", QByteArray(619, '\x02'));
    Write(folder + "/dane/obcy.txt", "obcy");
    const QString away = dir.filePath(QStringLiteral("wyniki"));
    ASSERT_TRUE(QDir().mkpath(away));

    language::tProgram changed;
    ASSERT_TRUE(changed.SetElements(std::vector<language::tElementCode>{200001, 200001, 200002}));
    const QByteArray changedBytes = EncodeProgram(changed);
    const struct {
        bool modified;
        QByteArray programBytes;
    } cases[] = {{false, onDisk}, {true, changedBytes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modified ? "modified" : "unmodified");
        Write(folder + "/GRA.BPR", onDisk);
        // The program is named with another case than its file has on disk.
        const tPackedSave saved = SavePackedProject(changed, folder + QStringLiteral("/gra.bpr"),
                                                    away + QStringLiteral("/paczka.bzip"), c.modified);
        EXPECT_EQ(saved.archive, away + QStringLiteral("/paczka.bzip"));
        EXPECT_EQ(saved.programFile, folder + QStringLiteral("/GRA.BPR"));
        EXPECT_EQ(Read(folder + "/GRA.BPR"), c.programBytes);
        EXPECT_EQ(QDir(away).entryList(QDir::Files), QStringList{QStringLiteral("paczka.bzip")});

        const QString back = dir.filePath(QStringLiteral("back"));
        QDir(back).removeRecursively();
        UnpackProject(saved.archive, back);
        std::map<QString, QByteArray> expected = project;
        expected[QStringLiteral("GRA.BPR")] = c.programBytes;
        EXPECT_EQ(Files(back), expected);
    }
}
