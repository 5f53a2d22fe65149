// Packed projects: the file selection, real ZIP archives with UTF-8 names and deflate, the
// round trip, the choice of program file, and an unpacker that refuses hostile, oversized
// and damaged archives without writing anything outside (or, for those, inside) its folder.
#include "base/error.h"
#include "formats/project_archive.h"
#include "support/test_archives.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <functional>
#include <set>

using namespace kortie;
using namespace kortie::formats;
using test::MakeZip;
using test::Read;
using test::tRawEntry;
using test::Write;

namespace {

// Every file and folder below `root`, relative to it, sorted.
QStringList Tree(const QString& root)
{
    // Hidden and system entries are included so that leftover temporary files and dot files show
    // up in the comparisons.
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
    // Returns 0 when f throws nothing, so table rows with error 0 expect success; every error
    // thrown must be of kind File and carry a message.
    try {
        f();
    } catch (const tError& e) {
        EXPECT_EQ(e.Kind(), tErrorKind::File);
        EXPECT_FALSE(e.Message().isEmpty());
        return e.TextNo();
    }
    return 0;
}

// Name, general-purpose flags and compression method of one entry, as listed in the archive's
// central directory.
struct tEntryInfo {
    QString name;
    uLong flags;
    uLong method;
};

std::vector<tEntryInfo> ListZip(const QString& path)
{
    std::vector<tEntryInfo> out;
    // A failure to open counts as a test failure and yields an empty list, so the callers' size
    // checks fail as well.
    unzFile unz = unzOpen64(QFile::encodeName(path).constData());
    EXPECT_NE(unz, nullptr);
    if (!unz)
        return out;
    for (int s = unzGoToFirstFile(unz); s == UNZ_OK; s = unzGoToNextFile(unz)) {
        unz_file_info64 info{};
        // The buffer is zeroed and one byte shorter is passed as its size, so the name always ends
        // in a zero.
        char name[512] = {};
        unzGetCurrentFileInfo64(unz, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        out.push_back({QString::fromUtf8(name), info.flag, info.compression_method});
    }
    unzClose(unz);
    return out;
}

// A name with Polish letters, used to check that names are stored and read back as UTF-8.
const QString kPolishName = QStringLiteral("PARK źdźbło ŁÓDŹ.txt");

// A project folder "PARK" with files to pack and files to leave out.
struct tProject {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("proj"));
    QString outside = dir.filePath(QStringLiteral("outside"));

    // Builds files to be packed (program, scene, bank, the Polish name, the data folder) next to
    // files that must be left out: another program, archives, an executable, a file in another
    // folder, a hidden folder, and links to the outside folder.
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
    // The project name is passed in lower case while the files use mixed case, so the selection
    // ignores case.
    for (const QString& f : ProjectFiles(p.folder, QStringLiteral("park")))
        relative.append(QDir(p.folder).relativeFilePath(f));
    relative.sort();
    // .profil is selected but nothing from the hidden folder .ukryte; stare.ZIP in the data
    // folder, the archives, other.bpr, PARK.EXE and both links are not.
    QStringList expected = {"PARK.BPR", "PARKdane/.profil", "PARKdane/notatki", "PARKdane/obrazy/las.bmp",
                            "Park.B05", kPolishName, "park.S01"};
    expected.sort();
    EXPECT_EQ(relative, expected);
}

TEST(ProjectPack, WritesDeflatedEntriesWithUtf8Names)
{
    tProject p;
    const QString archive = p.dir.filePath("PARK.bzip");
    // An outside file is passed in explicitly and is stored at the top level under its own name,
    // PARK.S09.
    PackProject(archive, p.folder, ProjectFiles(p.folder, "PARK") << p.outside + "/PARK.S09");

    std::set<QString> names;
    for (const tEntryInfo& e : ListZip(archive)) {
        names.insert(e.name);
        EXPECT_EQ(e.method, uLong(Z_DEFLATED)) << e.name.toStdString();
        // Bit 11 is the ZIP flag for UTF-8 names; flags & 6 equal to 2 marks the entry as written
        // at maximum compression.
        EXPECT_TRUE(e.flags & (1u << 11)) << e.name.toStdString();
        EXPECT_EQ(e.flags & 6u, 2u) << "level 9 is marked as maximum compression";
    }
    const std::set<QString> expected = {"PARK.BPR",       "PARKdane/.profil", "PARKdane/notatki",
                                        "PARKdane/obrazy/las.bmp", "Park.B05", kPolishName,
                                        "park.S01",       "PARK.S09"};
    EXPECT_EQ(names, expected);

    // Another reader of the ZIP format accepts the archive and reads the same names.
    const QString python = QStandardPaths::findExecutable("python3");
    // The check by a second ZIP reader runs only where python3 is installed; testzip returns None
    // when every entry's CRC matches.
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

TEST(ProjectPack, UnpacksBackByteForByteButForHiddenFiles)
{
    tProject p;
    const QString archive = p.dir.filePath("PARK.bzip");
    const QStringList files = ProjectFiles(p.folder, "PARK");
    PackProject(archive, p.folder, files);

    const QString target = p.dir.filePath("unpacked");
    const tUnpacked out = UnpackProject(archive, target);
    EXPECT_EQ(out.folder, target);
    for (const QString& original : files) {
        const QString relative = QDir(p.folder).relativeFilePath(original);
        const QString copy = target + "/" + relative;
        // Hidden files are packed but are not unpacked, so their copies must not exist.
        if (QFileInfo(relative).fileName().startsWith('.')) {
            EXPECT_FALSE(QFileInfo::exists(copy)) << relative.toStdString();
            continue;
        }
        EXPECT_TRUE(out.files.contains(copy)) << relative.toStdString();
        EXPECT_EQ(Read(copy), Read(original)) << relative.toStdString();
        // The modification time survives (program loading depends on it), to ZIP's 2 s.
        EXPECT_LE(std::abs(QFileInfo(copy).lastModified().secsTo(QFileInfo(original).lastModified())), 2)
            << relative.toStdString();
    }
    EXPECT_EQ(out.files.size(), files.size() - 1) << "PARKdane/.profil stays packed";
    EXPECT_EQ(out.programFile, target + "/PARK.BPR");
}

TEST(ProjectPack, AFailedPackLeavesTheOldArchive)
{
    tProject p;
    // The archive lives inside the project folder and already holds "old archive"; the pack fails
    // on the missing gone.S01.
    const QString archive = p.folder + "/PARK.bzip";
    const QStringList before = Tree(p.folder);
    EXPECT_EQ(ErrorOf([&] { PackProject(archive, p.folder, {p.folder + "/PARK.BPR", p.folder + "/gone.S01"}); }),
              TextCannotReadProjectFile);
    EXPECT_EQ(Read(archive), QByteArray("old archive"));
    // The folder tree must be the same as before, so a failed pack leaves no file of its own
    // behind.
    EXPECT_EQ(Tree(p.folder), before) << "no temporary file is left behind";
}

TEST(ProjectPack, NeverPacksTheArchiveItselfAndRefusesClashingNames)
{
    tProject p;
    const QString archive = p.folder + "/PARK.bzip";
    // The archive is listed among its own inputs but is skipped, so only PARK.BPR is stored.
    PackProject(archive, p.folder, {p.folder + "/PARK.BPR", archive});
    ASSERT_EQ(ListZip(archive).size(), 1u);
    EXPECT_EQ(ListZip(archive)[0].name, "PARK.BPR");

    // park.bpr from another folder would be stored under the same name as PARK.BPR apart from
    // case, and the pack refuses it as a duplicate.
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
        // An empty program string in the table means programFile must be empty.
        EXPECT_EQ(out.programFile, *c.program ? dir.filePath("t/") + c.program : QString()) << c.archive;
    }
}

TEST(ProjectUnpack, OpeningAProjectWithoutProgramSaysSoAndWritesNothing)
{
    QTemporaryDir dir;
    MakeZip(dir.filePath("LAS.bzip"), {{"LAS.S01", "scene"}, {"dane/.LAS.BPR", "hidden"}});
    try {
        // Only a base name is given, and preferPacked finds LAS.bzip. The hidden .LAS.BPR does not
        // count as a program, so the open fails and not even the target folder is created.
        OpenProjectFile(dir.filePath("las"), true);
        FAIL() << "opened a project without a program";
    } catch (const tError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Projekt 'LAS' nie zawiera żadnego pliku programu Kortie."));
    }
    EXPECT_EQ(Tree(dir.path()), QStringList{"LAS.bzip"});

    MakeZip(dir.filePath("MORZE.zip"), {{"MORZE.BPR", "BPR"}});
    // Without the packed preference, a .zip name unpacks into a folder named after the archive,
    // beside it.
    EXPECT_EQ(OpenProjectFile(dir.filePath("MORZE.zip"), false), dir.filePath("MORZE/MORZE.BPR"));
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
        // A good entry comes before the bad one, so leaving the tree unchanged means names are
        // checked before anything is written.
        MakeZip(archive, {{"first.txt", "written before the bad entry?"}, {"x", "x"}, {c.name, "evil", c.flags}});
        const QStringList before = Tree(dir.path());
        EXPECT_EQ(ErrorOf([&] { UnpackProject(archive, dir.filePath("in/deep/target")); }), TextHostileEntryName)
            << c.name.toPercentEncoding().toStdString();
        EXPECT_EQ(Tree(dir.path()), before) << c.name.toPercentEncoding().toStdString();
    }
}

TEST(ProjectUnpack, CreatesNoLinksAndNeverWritesIntoWhatExists)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath("outside");
    Write(outside + "/victim", "keep");
    Write(dir.filePath("folder/victim"), "keep");
    QFile::link(outside, dir.filePath("linked"));
    QFile::link(outside + "/dangling", dir.filePath("dangling"));
    // The made-by value 3 in the version's upper byte and a symbolic-link mode in the upper 16
    // bits of the external attributes mark this entry as a link.
    const tRawEntry link{"link", "/etc/passwd", 1u << 11, 3u << 8, uLong(S_IFLNK | 0777) << 16};
    const tRawEntry victim{"victim", "overwritten"};

    const struct {
        tRawEntry entry;
        const char* target;
        int error;
    } cases[] = {
        {link, "new", TextLinkInArchive},
        {victim, "folder", TextCannotWriteUnpacked},
        {victim, "linked", TextCannotWriteUnpacked},
        {victim, "dangling", TextCannotWriteUnpacked},
        {victim, "outside/victim", TextCannotWriteUnpacked},
    };
    // An empty p.zip is made first so that it is in the snapshot; each case rewrites it, so
    // "~p.zip", a change to that one file, is the only difference allowed.
    MakeZip(dir.filePath("p.zip"), {});
    const auto before = test::Snapshot(dir.path());
    for (const auto& c : cases) {
        const QString archive = dir.filePath("p.zip");
        MakeZip(archive, {c.entry});
        EXPECT_EQ(ErrorOf([&] { UnpackProject(archive, dir.filePath(c.target)); }), c.error) << c.target;
        EXPECT_EQ(test::Changes(before, test::Snapshot(dir.path())), QStringList{"~p.zip"}) << c.target;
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
        // On any error the target t must not exist or must be empty; on success it holds exactly
        // the entries, since they are plain files at the top level.
        EXPECT_EQ(Tree(dir.filePath("t")).size(), c.error ? 0 : c.entries);
    }
}

TEST(ProjectUnpack, DamagedArchivesFailWithoutWriting)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.bzip");
    MakeZip(good, {{"PARK.BPR", QByteArray(4000, 'p')}, {"PARK.S01", QByteArray(4000, 's')}});
    const QByteArray bytes = Read(good);
    // The first occurrence of the name is in the local header, so skipping its 8 characters and 5
    // more bytes lands inside the second entry's compressed data.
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
        // Either error is accepted, because some kinds of damage keep the archive from opening at
        // all, while others are found only when reading it.
        EXPECT_TRUE(error == TextDamagedArchive || error == TextCannotOpenArchive) << c.what << " " << error;
        EXPECT_TRUE(Tree(target).isEmpty()) << c.what;
    }
    // A missing archive is reported as one that cannot be opened.
    EXPECT_EQ(ErrorOf([&] { UnpackProject(dir.filePath("missing.bzip"), dir.filePath("t")); }), TextCannotOpenArchive);
}

TEST(ProjectUnpack, FolderLevelsKeepTheirFirstSpellingAndOldNamesAreRead)
{
    QTemporaryDir dir;
    // Dane, DANE and dane name one folder level, and the tree keeps the first spelling, Dane. The
    // last entry has no UTF-8 flag and is read in the old code page.
    MakeZip(dir.filePath("p.zip"), {{"Dane/Las.bmp", "bmp"},
                                    {"DANE/", ""},
                                    {"dane/obrazy/x", "x"},
                                    {"\xa3\xf3" "d\x9f.txt", "cp1250", 0}});  // "Łódź" without the UTF-8 flag
    const tUnpacked out = UnpackProject(dir.filePath("p.zip"), dir.filePath("t"));
    EXPECT_EQ(Tree(dir.filePath("t")), QStringList({"Dane", "Dane/Las.bmp", "Dane/obrazy", "Dane/obrazy/x",
                                                     QString::fromUtf8("Łódź.txt")}));
    // files lists only the written files, not the folders, in archive order.
    EXPECT_EQ(out.files, QStringList({dir.filePath("t/Dane/Las.bmp"), dir.filePath("t/Dane/obrazy/x"),
                                      dir.filePath(QString::fromUtf8("t/Łódź.txt"))}));
}

TEST(ProjectOpen, ResolvesTheChosenName)
{
    // The existence check is a fixed set, so no real files are needed. E.BZIP in capitals still
    // counts as an archive, and the dot in the folder x.y is not taken as an extension.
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


TEST(ProjectUnpack, EachRefusalSaysWhyInItsOwnWords)
{
    // Builds count entries of one byte each, named f0, f1 and so on.
    const auto many = [](int count) {
        std::vector<tRawEntry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back({"f" + QByteArray::number(i), "x"});
        return entries;
    };
    tUnpackLimits small;
    small.maxEntries = 5;
    small.maxTotalBytes = 1000;
    tUnpackLimits noSpace;
    // Free space is reported as 64 KiB, less than the 100000 bytes the single entry would unpack
    // to.
    noSpace.freeBytes = [](const QString&) { return qint64(64 * 1024); };
    const struct {
        const char* what;
        std::vector<tRawEntry> entries;
        tUnpackLimits limits;
        int error;
        const char* message;
    } cases[] = {
        {"duplicates by case", {{"P.BPR", "a"}, {"dane/LAS.S01", "b"}, {"Dane/las.s01", "c"}}, {},
         TextDuplicateUnpackedName, "Spakowany projekt zawiera dwa pliki o tej samej nazwie"},
        {"the same name twice", {{"P.BPR", "a"}, {"P.BPR", "b"}}, {}, TextDuplicateUnpackedName,
         "Spakowany projekt zawiera dwa pliki o tej samej nazwie"},
        {"too many entries", many(6), small, TextTooManyEntries, "Spakowany projekt zawiera zbyt wiele plików"},
        {"too large", {{"P.BPR", QByteArray(1001, 'a')}}, small, TextArchiveTooLarge,
         "Spakowany projekt jest po rozpakowaniu zbyt duży"},
        {"no room on the disk", {{"P.BPR", QByteArray(100000, 'a')}}, noSpace, TextNotEnoughSpace,
         "Za mało miejsca na dysku, by rozpakować projekt"},
        {"a name that leaves the folder", {{"../P.BPR", "a"}}, {}, TextHostileEntryName,
         "Spakowany projekt zawiera niedozwoloną nazwę pliku"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        MakeZip(dir.filePath("p.bzip"), c.entries);
        try {
            UnpackProject(dir.filePath("p.bzip"), dir.filePath("t"), c.limits);
            ADD_FAILURE() << "unpacked";
        } catch (const tError& e) {
            EXPECT_EQ(e.TextNo(), c.error);
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        // Whatever the refusal, the folder holds only the archive afterwards; not even t is
        // created.
        EXPECT_EQ(Tree(dir.path()), QStringList{"p.bzip"});
    }
}

TEST(ProjectUnpack, AFailureWhileWritingLeavesNothing)
{
    QTemporaryDir dir;
    // The file system refuses the last name (each part is at most 255 bytes) after the
    // first files were written.
    MakeZip(dir.filePath("p.bzip"),
            {{"P.BPR", "program"}, {"dane/P.S01", "scene"}, {"dane/" + QByteArray(300, 'x'), "too long a name"}});
    EXPECT_EQ(ErrorOf([&] { UnpackProject(dir.filePath("p.bzip"), dir.filePath("t")); }), TextCannotWriteUnpacked);
    // Those earlier files and folders are removed again, leaving only the archive.
    EXPECT_EQ(Tree(dir.path()), QStringList{"p.bzip"});
}

TEST(ProjectUnpack, FourThousandEntriesUnpackInUnderTwoSeconds)
{
    QTemporaryDir dir;
    std::vector<tRawEntry> entries{{"P.BPR", "BPR"}};
    for (int i = 0; i < 4000; ++i)
        entries.push_back({"dane/plik" + QByteArray::number(i) + ".txt", QByteArray::number(i)});
    MakeZip(dir.filePath("P.bzip"), entries);
    QElapsedTimer timer;
    timer.start();
    const tUnpacked out = OpenPackedProject(dir.filePath("P.bzip"));
    const qint64 ms = timer.elapsed();
    EXPECT_EQ(out.files.size(), 4001);
    EXPECT_EQ(Read(dir.filePath("P/dane/plik3999.txt")), QByteArray("3999"));
    // The program plus 4000 data files must unpack within 2000 ms.
    EXPECT_LT(ms, 2000);
}

TEST(ProjectOpen, UnpacksIntoANewFolderOfItsOwnWithoutHiddenFilesAndReopensIt)
{
    QTemporaryDir dir;
    // A .bashrc and a GRA.BPR already beside the archive must both stay untouched; the archive's
    // own hidden entries are never written.
    Write(dir.filePath(".bashrc"), "mine");
    Write(dir.filePath("GRA.BPR"), "the program beside the archive");
    MakeZip(dir.filePath("gra.bzip"), {{"GRA.BPR", "packed program"},
                                       {"gra.S01", "scene"},
                                       {"GRAdane/", ""},
                                       {".bashrc", "theirs"},
                                       {".ssh/authorized_keys", "key"},
                                       {"GRAdane/.profil", "hidden"},
                                       {"GRAdane/.config/autostart/x.desktop", "start"}});
    const auto before = test::Snapshot(dir.path());

    const tUnpacked first = OpenPackedProject(dir.filePath("gra.bzip"));
    EXPECT_EQ(first.folder, dir.filePath("gra"));
    EXPECT_FALSE(first.reused);
    EXPECT_EQ(first.programFile, dir.filePath("gra/GRA.BPR"));
    EXPECT_EQ(Read(first.programFile), QByteArray("packed program"));
    // Only the new folder gra and its non-hidden entries appear, including the empty GRAdane
    // folder from its folder entry.
    EXPECT_EQ(test::Changes(before, test::Snapshot(dir.path())),
              QStringList({"+gra", "+gra/GRA.BPR", "+gra/GRAdane", "+gra/gra.S01"}));

    // Opened again, the folder holds the same files: it is taken as it is.
    const auto unpacked = test::Snapshot(dir.path());
    // The archive is named with different case here; the folder matches the archive exactly, so it
    // is reused without any write.
    const tUnpacked again = OpenPackedProject(dir.filePath("GRA.bzip"));
    EXPECT_EQ(again.folder, first.folder);
    EXPECT_TRUE(again.reused);
    EXPECT_EQ(again.programFile, first.programFile);
    EXPECT_EQ(again.files, first.files);
    EXPECT_EQ(test::Snapshot(dir.path()), unpacked);
}

TEST(ProjectOpen, AFolderOfTheSameNameHoldingAnythingElseIsLeftAsItIs)
{
    const std::vector<tRawEntry> archive{{"LAS.BPR", "program"}, {"dane/LAS.S01", "scene"}};
    const struct {
        const char* what;
        // The existing folder is reused only when it holds exactly the archive's files, spelled
        // the same and byte for byte equal. Any other file, a link, an extra hidden file or a
        // differing spelling sends the project to the next free name, LAS (2), then LAS (3).
        std::function<void(const QString& folder)> make;  // `folder` is "<dir>/LAS"
        const char* opened;                                // the folder the project opens in
    } cases[] = {
        {"the same files", [](const QString& f) {
             Write(f + "/LAS.BPR", "program");
             Write(f + "/dane/LAS.S01", "scene");
         }, "LAS"},
        {"the same files spelled otherwise", [](const QString& f) {
             Write(f + "/LAS.BPR", "program");
             Write(f + "/Dane/LAS.S01", "scene");
         }, "LAS (2)"},
        {"a changed byte", [](const QString& f) {
             Write(f + "/LAS.BPR", "prograM");
             Write(f + "/dane/LAS.S01", "scene");
         }, "LAS (2)"},
        {"one more file", [](const QString& f) {
             Write(f + "/LAS.BPR", "program");
             Write(f + "/dane/LAS.S01", "scene");
             Write(f + "/LAS.S02", "the child's own scene");
         }, "LAS (2)"},
        {"one more hidden file", [](const QString& f) {
             Write(f + "/LAS.BPR", "program");
             Write(f + "/dane/LAS.S01", "scene");
             Write(f + "/.directory", "");
         }, "LAS (2)"},
        {"one file less", [](const QString& f) { Write(f + "/LAS.BPR", "program"); }, "LAS (2)"},
        {"an empty folder", [](const QString& f) { QDir().mkpath(f); }, "LAS (2)"},
        {"a file", [](const QString& f) { Write(f, "a file named like the folder"); }, "LAS (2)"},
        {"a folder of another case", [](const QString& f) {
             Write(QFileInfo(f).path() + "/las/notatki.txt", "mine");
         }, "LAS (2)"},
        {"a link to the same files elsewhere", [](const QString& f) {
             Write(f + " kopia/LAS.BPR", "program");
             Write(f + " kopia/dane/LAS.S01", "scene");
             QFile::link(f + " kopia", f);
         }, "LAS (2)"},
        {"a dangling link", [](const QString& f) { QFile::link(f + "-gone", f); }, "LAS (2)"},
        {"the next name taken too", [](const QString& f) {
             Write(f + "/LAS.BPR", "other");
             Write(f + " (2)/LAS.BPR", "other");
         }, "LAS (3)"},
        {"the same files under the next name", [](const QString& f) {
             Write(f + "/LAS.BPR", "other");
             Write(f + " (2)/LAS.BPR", "program");
             Write(f + " (2)/dane/LAS.S01", "scene");
         }, "LAS (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        MakeZip(dir.filePath("LAS.bzip"), archive);
        c.make(dir.filePath("LAS"));
        const auto before = test::Snapshot(dir.path());
        const tUnpacked out = OpenPackedProject(dir.filePath("LAS.bzip"));
        EXPECT_EQ(out.folder, dir.filePath(c.opened));
        EXPECT_EQ(Read(out.programFile), QByteArray("program"));
        EXPECT_EQ(Read(out.folder + "/dane/LAS.S01"), QByteArray("scene"));
        // Nothing that was there changed; a new folder holds exactly the archive's files.
        QStringList expected;
        // When the opened folder already existed, nothing may change at all and the result must be
        // marked reused; otherwise the new folder holds exactly the archive's four entries.
        if (!before.contains(c.opened))
            expected = {QStringLiteral("+%1").arg(c.opened), QStringLiteral("+%1/LAS.BPR").arg(c.opened),
                        QStringLiteral("+%1/dane").arg(c.opened), QStringLiteral("+%1/dane/LAS.S01").arg(c.opened)};
        EXPECT_EQ(test::Changes(before, test::Snapshot(dir.path())), expected);
        EXPECT_EQ(out.reused, expected.isEmpty());
    }
}

TEST(ProjectOpen, AnArchiveWhoseFolderCannotBeWrittenGoesToTheDataFolderNeverTheTemporaryOne)
{
    // The superuser can write into a read-only folder, so the fallback would never be taken.
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder can be written by the superuser";
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared");
    MakeZip(shared + "/zadanie.bzip", {{"zadanie.bpr", "program"}});
    const QString data = dir.filePath("data");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is pointed into the test folder so the fallback data folder lands there; it is
    // restored afterwards.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // The folder holding the archive is made read-only, so the project cannot be unpacked beside
    // the archive.
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto before = test::Snapshot(shared);

    const tUnpacked first = OpenPackedProject(shared + "/zadanie.bzip");
    const tUnpacked again = OpenPackedProject(shared + "/zadanie.bzip");

    // Write permission is given back before the checks so the temporary folder can still be
    // removed at the end.
    QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
    // The fallback is <data>/kortie/projects/<archive base name>, and the second open finds the
    // same folder there.
    EXPECT_EQ(first.folder, data + "/kortie/projects/zadanie");
    EXPECT_EQ(Read(first.programFile), QByteArray("program"));
    EXPECT_EQ(again.folder, first.folder);
    EXPECT_EQ(test::Snapshot(shared), before);
    // Nothing named zadanie may appear in the system temporary folder.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"zadanie*"}, QDir::AllEntries).isEmpty());
}
