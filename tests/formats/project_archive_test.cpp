// Packed projects: the file selection, real ZIP archives with UTF-8 names and deflate, the
// round trip, the choice of program file, and an unpacker that refuses hostile, oversized
// and damaged archives without writing anything outside (or, for those, inside) its folder.
#include "base/error.h"
#include "formats/project_archive.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <functional>
#include <set>

using namespace kortie;
using namespace kortie::formats;
using test::Read;
using test::Write;

namespace {

// Every file and folder below `root`, relative to it, sorted.
QStringList Tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// The string-table number of the error `f` raises (kind File), 0 when it raises none.
int ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const tError& e) {
        EXPECT_EQ(e.Kind(), tErrorKind::File);
        EXPECT_FALSE(e.Message().isEmpty());
        return e.TextNo();
    }
    return 0;
}

struct tRawEntry {
    QByteArray name;
    QByteArray data;
    uLong flags = 1u << 11;
    uLong versionMadeBy = 0;
    uLong externalAttributes = 0;
};

// An archive written entry by entry with minizip, names taken byte for byte.
void MakeZip(const QString& path, const std::vector<tRawEntry>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const tRawEntry& e : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 12, 1, 0, 2020};
        info.external_fa = e.externalAttributes;
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          6, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, e.versionMadeBy,
                                          e.flags, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

struct tEntryInfo {
    QString name;
    uLong flags;
    uLong method;
};

std::vector<tEntryInfo> ListZip(const QString& path)
{
    std::vector<tEntryInfo> out;
    unzFile unz = unzOpen64(QFile::encodeName(path).constData());
    EXPECT_NE(unz, nullptr);
    if (!unz)
        return out;
    for (int s = unzGoToFirstFile(unz); s == UNZ_OK; s = unzGoToNextFile(unz)) {
        unz_file_info64 info{};
        char name[512] = {};
        unzGetCurrentFileInfo64(unz, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        out.push_back({QString::fromUtf8(name), info.flag, info.compression_method});
    }
    unzClose(unz);
    return out;
}

const QString kPolishName = QStringLiteral("PARK źdźbło ŁÓDŹ.txt");

// A project folder "PARK" with files to pack and files to leave out.
struct tProject {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("proj"));
    QString outside = dir.filePath(QStringLiteral("outside"));

    tProject()
    {
        Write(folder + "/PARK.BPR", "BPR\x03\x00\x00");
        Write(folder + "/park.S01", QByteArray(619, '\xFF'));
        Write(folder + "/Park.B05", QByteArray("bank") + QByteArray(3000, 'x'));
        Write(folder + "/" + kPolishName, "zawartość");
        Write(folder + "/PARKdane/obrazy/las.bmp", QByteArray(5000, '\x07'));
        Write(folder + "/PARKdane/notatki", "");
        Write(folder + "/PARKdane/.ukryte/sekret", "no");
        Write(folder + "/PARKdane/.profil", "yes");
        Write(folder + "/PARKdane/stare.ZIP", "zip");
        Write(folder + "/other.bpr", "other");
        Write(folder + "/PARK.bzip", "old archive");
        Write(folder + "/park.zip", "zip");
        Write(folder + "/PARK.EXE", "exe");
        Write(folder + "/innyfolder/PARK.S02", "not in a project folder");
        Write(outside + "/PARK.S09", "outside");
        QFile::link(outside + "/PARK.S09", folder + "/PARK.link");
        QFile::link(outside, folder + "/PARKlinkfolder");
    }
};

}  // namespace

TEST(ProjectFiles, SelectsTheProjectsFilesOnly)
{
    tProject p;
    QStringList relative;
    for (const QString& f : ProjectFiles(p.folder, QStringLiteral("park")))
        relative.append(QDir(p.folder).relativeFilePath(f));
    relative.sort();
    QStringList expected = {"PARK.BPR", "PARKdane/.profil", "PARKdane/notatki", "PARKdane/obrazy/las.bmp",
                            "Park.B05", kPolishName, "park.S01"};
    expected.sort();
    EXPECT_EQ(relative, expected);
}

TEST(ProjectPack, WritesDeflatedEntriesWithUtf8Names)
{
    tProject p;
    const QString archive = p.dir.filePath("PARK.bzip");
    PackProject(archive, p.folder, ProjectFiles(p.folder, "PARK") << p.outside + "/PARK.S09");

    std::set<QString> names;
    for (const tEntryInfo& e : ListZip(archive)) {
        names.insert(e.name);
        EXPECT_EQ(e.method, uLong(Z_DEFLATED)) << e.name.toStdString();
        EXPECT_TRUE(e.flags & (1u << 11)) << e.name.toStdString();
        EXPECT_EQ(e.flags & 6u, 2u) << "level 9 is marked as maximum compression";
    }
    const std::set<QString> expected = {"PARK.BPR",       "PARKdane/.profil", "PARKdane/notatki",
                                        "PARKdane/obrazy/las.bmp", "Park.B05", kPolishName,
                                        "park.S01",       "PARK.S09"};
    EXPECT_EQ(names, expected);

    // Another reader of the ZIP format accepts the archive and reads the same names.
    const QString python = QStandardPaths::findExecutable("python3");
    if (!python.isEmpty()) {
        QProcess check;
        check.start(python, {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "sys.stdout.buffer.write('\\n'.join(sorted(i.filename for i in z.infolist())).encode())",
                             archive});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
        QStringList fromPython = QString::fromUtf8(check.readAllStandardOutput()).split('\n');
        QStringList ours(names.begin(), names.end());
        fromPython.sort();
        ours.sort();
        EXPECT_EQ(fromPython, ours);
    }
}

TEST(ProjectPack, UnpacksBackByteForByte)
{
    tProject p;
    const QString archive = p.dir.filePath("PARK.bzip");
    const QStringList files = ProjectFiles(p.folder, "PARK");
    PackProject(archive, p.folder, files);

    const QString target = p.dir.filePath("unpacked");
    const tUnpacked out = UnpackProject(archive, target);
    ASSERT_EQ(out.files.size(), files.size());
    for (const QString& original : files) {
        const QString relative = QDir(p.folder).relativeFilePath(original);
        const QString copy = target + "/" + relative;
        EXPECT_TRUE(out.files.contains(copy)) << relative.toStdString();
        EXPECT_EQ(Read(copy), Read(original)) << relative.toStdString();
        // The modification time survives (program loading depends on it), to ZIP's 2 s.
        EXPECT_LE(std::abs(QFileInfo(copy).lastModified().secsTo(QFileInfo(original).lastModified())), 2)
            << relative.toStdString();
    }
    EXPECT_EQ(out.programFile, target + "/PARK.BPR");
}

TEST(ProjectPack, AFailedPackLeavesTheOldArchive)
{
    tProject p;
    const QString archive = p.folder + "/PARK.bzip";
    const QStringList before = Tree(p.folder);
    EXPECT_EQ(ErrorOf([&] { PackProject(archive, p.folder, {p.folder + "/PARK.BPR", p.folder + "/gone.S01"}); }),
              TextCannotReadProjectFile);
    EXPECT_EQ(Read(archive), QByteArray("old archive"));
    EXPECT_EQ(Tree(p.folder), before) << "no temporary file is left behind";
}

TEST(ProjectPack, NeverPacksTheArchiveItselfAndRefusesClashingNames)
{
    tProject p;
    const QString archive = p.folder + "/PARK.bzip";
    PackProject(archive, p.folder, {p.folder + "/PARK.BPR", archive});
    ASSERT_EQ(ListZip(archive).size(), 1u);
    EXPECT_EQ(ListZip(archive)[0].name, "PARK.BPR");

    Write(p.dir.filePath("elsewhere/park.bpr"), "clash");
    EXPECT_EQ(ErrorOf([&] {
                  PackProject(archive, p.folder, {p.folder + "/PARK.BPR", p.dir.filePath("elsewhere/park.bpr")});
              }),
              TextDuplicateEntry);
}

TEST(ProjectUnpack, ChoosesTheProgramFile)
{
    const struct {
        const char* archive;
        std::vector<const char*> entries;
        const char* program;  // "" when there is none
    } cases[] = {
        {"PARK.bzip", {"A.BPR", "park.bpr", "park.s01"}, "park.bpr"},
        {"PARK.bzip", {"PARKdane/park.bpr", "PARK.BPR"}, "PARKdane/park.bpr"},
        {"PARK.zip", {"B.BPR", "A.BPR"}, "B.BPR"},
        {"PARK.bzip", {"park.s01", "park.bprx"}, ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        std::vector<tRawEntry> entries;
        for (const char* name : c.entries)
            entries.push_back({name, name});
        MakeZip(dir.filePath(c.archive), entries);
        const tUnpacked out = UnpackProject(dir.filePath(c.archive), dir.filePath("t"));
        EXPECT_EQ(out.programFile, *c.program ? dir.filePath("t/") + c.program : QString()) << c.archive;
    }
}

TEST(ProjectUnpack, OpeningAProjectWithoutProgramSaysSo)
{
    QTemporaryDir dir;
    MakeZip(dir.filePath("LAS.bzip"), {{"LAS.S01", "scene"}});
    try {
        OpenProjectFile(dir.filePath("las"), true);
        FAIL() << "opened a project without a program";
    } catch (const tError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Projekt 'LAS' nie zawiera żadnego pliku programu Kortie."));
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("LAS.S01"))) << "unpacked beside the archive";

    MakeZip(dir.filePath("MORZE.zip"), {{"MORZE.BPR", "BPR"}});
    EXPECT_EQ(OpenProjectFile(dir.filePath("MORZE.zip"), false), dir.filePath("MORZE.BPR"));
}

TEST(ProjectUnpack, RefusesHostileNamesAndWritesNothing)
{
    const struct {
        QByteArray name;
        uLong flags;
    } cases[] = {
        {"../x", 1u << 11},
        {"/etc/x", 1u << 11},
        {"C:\\x", 1u << 11},
        {"C:x", 1u << 11},
        {"a/../../x", 1u << 11},
        {"a\\..\\..\\x", 1u << 11},
        {"..", 1u << 11},
        {"a/..", 1u << 11},
        {"\\\\server\\share\\x", 1u << 11},
        {"./", 1u << 11},
        {"a\x01" "b", 1u << 11},
        {"a\nb", 1u << 11},
        {"a\x7f", 1u << 11},
        {"\xff\xfe.bpr", 1u << 11},  // flagged as UTF-8 but is not
        {"", 1u << 11},
        {"x/", 1u << 11},  // a folder named like a file of the same archive
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString archive = dir.filePath("in/p.bzip");
        QDir().mkpath(dir.filePath("in"));
        MakeZip(archive, {{"first.txt", "written before the bad entry?"}, {"x", "x"}, {c.name, "evil", c.flags}});
        const QStringList before = Tree(dir.path());
        EXPECT_EQ(ErrorOf([&] { UnpackProject(archive, dir.filePath("in/deep/target")); }), TextHostileEntryName)
            << c.name.toPercentEncoding().toStdString();
        EXPECT_EQ(Tree(dir.path()), before) << c.name.toPercentEncoding().toStdString();
    }
}

TEST(ProjectUnpack, CreatesNoLinksAndFollowsNone)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("target");
    const QString outside = dir.filePath("outside");
    Write(outside + "/victim", "keep");
    QDir().mkpath(target);
    QFile::link(outside, target + "/sub");
    QFile::link(outside + "/victim", target + "/victim");
    QFile::link(outside + "/dangling", target + "/dangling");

    const struct {
        tRawEntry entry;
        int error;
    } cases[] = {
        {{"link", "/etc/passwd", 1u << 11, 3u << 8, uLong(S_IFLNK | 0777) << 16}, TextLinkInArchive},
        {{"sub/x", "through a linked folder"}, TextLinkInArchive},
        {{"victim", "through a linked file"}, TextLinkInArchive},
        {{"dangling", "through a dangling link"}, TextLinkInArchive},
    };
    for (const auto& c : cases) {
        const QString archive = dir.filePath("p.zip");
        MakeZip(archive, {c.entry});
        EXPECT_EQ(ErrorOf([&] { UnpackProject(archive, target); }), c.error) << c.entry.name.toStdString();
        EXPECT_EQ(Tree(outside), QStringList{"victim"}) << c.entry.name.toStdString();
        EXPECT_EQ(Read(outside + "/victim"), QByteArray("keep"));
        EXPECT_FALSE(QFileInfo(target + "/link").exists());
    }
}

TEST(ProjectUnpack, EnforcesItsCapsBeforeWriting)
{
    const struct {
        tUnpackLimits limits;
        int entries;
        int bytesEach;
        int error;
    } cases[] = {
        {{3, 1000}, 3, 10, 0},
        {{2, 1000}, 3, 10, TextTooManyEntries},
        {{10, 120}, 2, 60, 0},
        {{10, 119}, 2, 60, TextArchiveTooLarge},
        {{10, 1 << 20}, 1, 2 << 20, TextArchiveTooLarge},  // a small archive that unpacks large
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        std::vector<tRawEntry> entries;
        for (int i = 0; i < c.entries; ++i)
            entries.push_back({"f" + QByteArray::number(i), QByteArray(c.bytesEach, 'a')});
        MakeZip(dir.filePath("p.bzip"), entries);
        EXPECT_EQ(ErrorOf([&] { UnpackProject(dir.filePath("p.bzip"), dir.filePath("t"), c.limits); }), c.error)
            << c.entries << " x " << c.bytesEach;
        EXPECT_EQ(Tree(dir.filePath("t")).size(), c.error ? 0 : c.entries);
    }
}

TEST(ProjectUnpack, DamagedArchivesFailWithoutWriting)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.bzip");
    MakeZip(good, {{"PARK.BPR", QByteArray(4000, 'p')}, {"PARK.S01", QByteArray(4000, 's')}});
    const QByteArray bytes = Read(good);
    const qsizetype secondData = bytes.indexOf("PARK.S01") + 8 + 5;

    const struct {
        const char* what;
        std::function<QByteArray()> make;
    } cases[] = {
        {"empty", [] { return QByteArray(); }},
        {"not a zip", [] { return QByteArray("PK\x03\x04 but nothing else follows"); }},
        {"cut in half", [&] { return bytes.left(bytes.size() / 2); }},
        {"central directory cut", [&] { return bytes.left(bytes.size() - 30); }},
        {"data of the second entry changed", [&] {
             QByteArray b = bytes;
             b[secondData] = char(b[secondData] ^ 0x55);
             return b;
         }},
    };
    for (const auto& c : cases) {
        const QString archive = dir.filePath("bad.bzip");
        Write(archive, c.make());
        const QString target = dir.filePath(QStringLiteral("t_") + c.what);
        const int error = ErrorOf([&] { UnpackProject(archive, target); });
        EXPECT_TRUE(error == TextDamagedArchive || error == TextCannotOpenArchive) << c.what << " " << error;
        EXPECT_TRUE(Tree(target).isEmpty()) << c.what;
    }
    EXPECT_EQ(ErrorOf([&] { UnpackProject(dir.filePath("missing.bzip"), dir.filePath("t")); }), TextCannotOpenArchive);
}

TEST(ProjectUnpack, ReusesTheSpellingOfExistingFilesAndReadsOldNames)
{
    QTemporaryDir dir;
    Write(dir.filePath("t/park.s01"), "old");
    QDir().mkpath(dir.filePath("t/Dane"));
    MakeZip(dir.filePath("p.zip"), {{"PARK.S01", "new"},
                                    {"DANE/Las.bmp", "bmp"},
                                    {"\xa3\xf3" "d\x9f.txt", "cp1250", 0}});  // "Łódź" without the UTF-8 flag
    const tUnpacked out = UnpackProject(dir.filePath("p.zip"), dir.filePath("t"));
    EXPECT_EQ(Tree(dir.filePath("t")),
              QStringList({"Dane", "Dane/Las.bmp", "park.s01", QString::fromUtf8("Łódź.txt")}));
    EXPECT_EQ(Read(dir.filePath("t/park.s01")), QByteArray("new"));
    EXPECT_EQ(out.files, QStringList({dir.filePath("t/park.s01"), dir.filePath("t/Dane/Las.bmp"),
                                      dir.filePath(QString::fromUtf8("t/Łódź.txt"))}));
}

TEST(ProjectOpen, ResolvesTheChosenName)
{
    const std::set<QString> existing = {"/p/A.zip", "/p/B.bzip", "/p/C.zip", "/p/C.bzip", "/p/x.y/E.BZIP"};
    const auto exists = [&](const QString& f) { return existing.count(f) > 0; };
    using K = tOpenTarget::tKind;
    const struct {
        const char* chosen;
        bool preferPacked;
        K kind;
        const char* path;
    } cases[] = {
        {"/p/A.zip", false, K::Archive, "/p/A.zip"},
        {"/p/B.bzip", false, K::Archive, "/p/B.bzip"},
        {"/p/x.y/E.BZIP", false, K::Archive, "/p/x.y/E.BZIP"},
        {"/p/C", true, K::Archive, "/p/C.zip"},
        {"/p/B", true, K::Archive, "/p/B.bzip"},
        {"/p/D", true, K::Program, "/p/D.bpr"},
        {"/p/D.bzip", false, K::Program, "/p/D.bpr"},
        {"/p/C", false, K::Program, "/p/C"},
        {"/p/C.bpr", true, K::Program, "/p/C.bpr"},
        {"/p/x.y/E", false, K::Program, "/p/x.y/E"},
    };
    for (const auto& c : cases) {
        const tOpenTarget t = ResolveOpenName(c.chosen, c.preferPacked, exists);
        EXPECT_EQ(t.kind, c.kind) << c.chosen;
        EXPECT_EQ(t.path, QString(c.path)) << c.chosen;
    }
}

TEST(ProjectOpen, UnpacksBesideTheArchiveWhenItCan)
{
    QTemporaryDir dir;
    EXPECT_EQ(UnpackFolderFor(dir.filePath("P.bzip")), dir.path());
    EXPECT_TRUE(Tree(dir.path()).isEmpty()) << "the test file is removed";
    EXPECT_EQ(UnpackFolderFor(dir.filePath("no/such/folder/P.bzip")), QDir::tempPath());
}
