// The settings file of the main window: defaults on a first start, every value clamped on
// read, what is written back and what is not, the recent-program list, and the file itself
// kept per user under XDG_CONFIG_HOME and never lost to a failed save.
#include "shell/app_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

using namespace kortie;
using namespace kortie::shell;

namespace {

// Every read in these tests uses this 1024×768 screen, and each expected rectangle and point below
// is worked out from it.
const QSize Screen(1024, 768);

tIniFile Ini(const char* text)
{
    return tIniFile::FromText(QString::fromUtf8(text));
}

// Points XDG_CONFIG_HOME somewhere for one test and puts the old value back.
class tConfigHome {
public:
    // Both facts are taken before overwriting, because qgetenv gives an empty array both for an
    // unset variable and for one set to empty, and the destructor must tell the two apart.
    explicit tConfigHome(const QByteArray& value) : mHad(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), mOld(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", value);
    }
    ~tConfigHome()
    {
        // Restoring the exact earlier state, unset or the old value, keeps one test's
        // XDG_CONFIG_HOME from leaking into SettingsFilePath calls in later tests.
        if (mHad)
            qputenv("XDG_CONFIG_HOME", mOld);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    bool mHad;
    QByteArray mOld;
};

TEST(AppSettings, FirstStartGivesACentredWindowOnTheBuildingPageAtNoviceLevel)
{
    QTemporaryDir data;
    // An empty tIniFile and an empty data folder stand for a first start, so every field below
    // must come out at its default.
    const tAppSettings s = ReadAppSettings(tIniFile(), Screen, data.path());
    EXPECT_EQ(s.page, 0);
    // (1024 - 642) / 2 and (768 - 453 - 20) / 2
    EXPECT_EQ(s.window, QRect(191, 147, 642, 453));
    EXPECT_FALSE(s.maximized);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.commandPanelRows, 2);
    EXPECT_TRUE(s.scene.base.isEmpty());
    EXPECT_TRUE(s.program.isEmpty());
    EXPECT_EQ(s.historyCount, 5);
    EXPECT_TRUE(s.history.isEmpty());
    EXPECT_FALSE(s.thumbnail.has_value());
    EXPECT_FALSE(s.animator.has_value());
    EXPECT_EQ(s.options, editor::tOptions());
    // No screen known (a headless start) still gives a usable window.
    EXPECT_EQ(ReadAppSettings(tIniFile(), QSize(), data.path()).window, QRect(191, 147, 642, 453));
}

TEST(AppSettings, ValuesReadAreClampedToTheScreenAndTheirRanges)
{
    struct tCase {
        const char* ini;
        QRect window;
        int page;
        int level;
        int rows;
    };
    // Worked cases: Width=5000 becomes the screen's 1024 at left 0. Left=-2000 stops at -612,
    // which leaves 30 pixels (642 - 612) on screen. Left=5000 stops at 994 (1024 - 30).
    // Height=5000 becomes 748 (768 - 20) with Top=9999 pulled to 718. Width=-50 rises to 100 and
    // is re-centred at (1024 - 100) / 2 = 462. Height=abc falls back to 453. An overflowing Left
    // behaves like 5000. Page outside its range becomes 0. CommandPanelHeight=40 at level 1 is
    // capped at 9 rows.
    const tCase cases[] = {
        {"[KORTIE]\nWidth=5000\n", QRect(0, 147, 1024, 453), 0, 0, 2},
        {"[KORTIE]\nLeft=-2000\nWidth=642\n", QRect(-612, 147, 642, 453), 0, 0, 2},
        {"[KORTIE]\nLeft=5000\n", QRect(994, 147, 642, 453), 0, 0, 2},
        {"[KORTIE]\nHeight=5000\nTop=9999\n", QRect(191, 718, 642, 748), 0, 0, 2},
        {"[KORTIE]\nTop=-40\nWidth=-50\nHeight=abc\n", QRect(462, 0, 100, 453), 0, 0, 2},
        {"[KORTIE]\nLeft=99999999999999999\n", QRect(994, 147, 642, 453), 0, 0, 2},
        {"[KORTIE]\nPage=7\n", QRect(191, 147, 642, 453), 0, 0, 2},
        {"[KORTIE]\nPage=-1\n", QRect(191, 147, 642, 453), 0, 0, 2},
        {"[KORTIE]\nPage=2\n", QRect(191, 147, 642, 453), 2, 0, 2},
        {"[KORTIE]\nCommandPanelLevel=5\nCommandPanelHeight=4\n", QRect(191, 147, 642, 453), 0, 1, 4},
        {"[KORTIE]\nCommandPanelLevel=2\nCommandPanelHeight=40\n", QRect(191, 147, 642, 453), 0, 1, 9},
        {"[KORTIE]\nCommandPanelLevel=1\n", QRect(191, 147, 642, 453), 0, 0, 2},
        {"[KORTIE]\nCommandPanelLevel=1\nCommandPanelHeight=-1\n", QRect(191, 147, 642, 453), 0, 0, 2},
        {"[KORTIE]\nCommandPanelLevel=-3\nCommandPanelHeight=1\n", QRect(191, 147, 642, 453), 0, 0, 1},
        {"[KORTIE]\nCommandPanelLevel=0\nCommandPanelHeight=9\n", QRect(191, 147, 642, 453), 0, 0, 2},
    };
    QTemporaryDir data;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.ini);
        const tAppSettings s = ReadAppSettings(Ini(c.ini), Screen, data.path());
        EXPECT_EQ(s.window, c.window);
        EXPECT_EQ(s.page, c.page);
        EXPECT_EQ(s.level, c.level);
        EXPECT_EQ(s.commandPanelRows, c.rows);
    }
    // ProgramTop=-5 is raised to 0, ProgramLeft=99999999 is capped at 32000, and a history Count
    // of 1000 is capped at MaxHistoryCount.
    const tAppSettings s = ReadAppSettings(Ini("[KORTIE]\nProgramTop=-5\nProgramLeft=99999999\n[History]\nCount=1000\n"), Screen, data.path());
    EXPECT_EQ(s.programTop, 0);
    EXPECT_EQ(s.programLeft, 32000);
    EXPECT_EQ(s.historyCount, MaxHistoryCount);
}

TEST(AppSettings, ThePaintersViewIsUsedOnlyWhenLargeEnoughAndIsMovedOntoTheScreen)
{
    struct tCase {
        const char* ini;
        std::optional<QRect> view;
    };
    // Right and Bottom are exclusive edges: 10..110 by 20..100 gives a 100×80 view. A view running
    // past the screen is moved back so it fits, 1100 - 100 = 924 wide of 1024. A width of 9 or a
    // missing Bottom gives no view at all. A view 10000 wide is cut to the screen's 1024.
    const tCase cases[] = {
        {"[Paint]\nThumbnailLeft=10\nThumbnailTop=20\nThumbnailRight=110\nThumbnailBottom=100\n", QRect(10, 20, 100, 80)},
        {"[Paint]\nThumbnailLeft=1000\nThumbnailTop=700\nThumbnailRight=1100\nThumbnailBottom=800\n", QRect(924, 668, 100, 100)},
        {"[Paint]\nThumbnailLeft=-20\nThumbnailTop=-30\nThumbnailRight=80\nThumbnailBottom=70\n", QRect(0, 0, 100, 100)},
        {"[Paint]\nThumbnailLeft=10\nThumbnailTop=20\nThumbnailRight=19\nThumbnailBottom=100\n", std::nullopt},
        {"[Paint]\nThumbnailLeft=10\nThumbnailTop=20\nThumbnailRight=110\n", std::nullopt},
        {"[Paint]\nThumbnailLeft=-5000\nThumbnailTop=0\nThumbnailRight=5000\nThumbnailBottom=100\n", QRect(0, 0, 1024, 100)},
    };
    QTemporaryDir data;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.ini);
        EXPECT_EQ(ReadAppSettings(Ini(c.ini), Screen, data.path()).thumbnail, c.view);
    }
    // Lone tool-window positions follow the same 30-pixel rule as the main window (3000 becomes
    // 994), and a negative top becomes 0.
    EXPECT_EQ(ReadAppSettings(Ini("[Paint]\nAnimatorLeft=3000\nAnimatorTop=-9\n"), Screen, data.path()).animator, QPoint(994, 0));
    EXPECT_EQ(ReadAppSettings(Ini("[KORTIE]\nFindLeft=3000\nFindTop=-9\n"), Screen, data.path()).find, QPoint(994, 0));
    // The helpers window: all four keys, a usable size, moved onto the screen.
    const tCase helpers[] = {
        {"[KORTIE]\nHelpersLeft=10\nHelpersTop=20\nHelpersWidth=400\nHelpersHeight=300\n", QRect(10, 20, 400, 300)},
        {"[KORTIE]\nHelpersLeft=900\nHelpersTop=-40\nHelpersWidth=400\nHelpersHeight=300\n", QRect(624, 0, 400, 300)},
        {"[KORTIE]\nHelpersLeft=10\nHelpersTop=20\nHelpersWidth=400\n", std::nullopt},
        {"[KORTIE]\nHelpersLeft=10\nHelpersTop=20\nHelpersWidth=4\nHelpersHeight=300\n", std::nullopt},
    };
    for (const tCase& c : helpers) {
        SCOPED_TRACE(c.ini);
        EXPECT_EQ(ReadAppSettings(Ini(c.ini), Screen, data.path()).helpers, c.view);
    }
}

TEST(AppSettings, WrittenSettingsReadBackTheSame)
{
    QTemporaryDir data;
    tAppSettings s;
    s.page = 2;
    s.window = QRect(-100, 40, 800, 600);
    s.level = 1;
    s.commandPanelRows = 7;
    s.scene = SceneFromKey(QStringLiteral("/home/ala/PARK.S12"));
    s.program = QStringLiteral("/home/ala/PARK");
    s.programTop = 12;
    s.programLeft = 3;
    s.historyCount = 3;
    s.history = {QStringLiteral("/a/one.bpr"), QStringLiteral("/a/two.bpr")};
    s.thumbnail = QRect(5, 6, 70, 80);
    s.animator = QPoint(300, 200);
    s.options.exitPrompt = true;
    s.options.fonts[4] = QStringLiteral("DejaVu Sans");
    tIniFile ini = Ini("[KORTIE]\nHelpersLeft=17\nFindTop=9\n");
    // This first write runs with helpers unset, so it shows that an unshown tool window does not
    // overwrite the HelpersLeft and FindTop keys already in the ini.
    WriteAppSettings(s, ini, false, data.path());
    // A tool window never shown leaves its keys as they were.
    EXPECT_EQ(ini.Value(QStringLiteral("KORTIE"), QStringLiteral("HelpersLeft")), QStringLiteral("17"));
    EXPECT_EQ(ini.Value(QStringLiteral("KORTIE"), QStringLiteral("FindTop")), QStringLiteral("9"));
    s.helpers = QRect(30, 40, 500, 260);
    WriteAppSettings(s, ini, false, data.path());
    // Round trip: every field set above, including a window with a negative left still inside the
    // 30-pixel allowance, must read back equal.
    EXPECT_EQ(ReadAppSettings(ini, Screen, data.path()), s);
}

TEST(AppSettings, GeometryIsWrittenOnlyForANormalWindow)
{
    QTemporaryDir data;
    tAppSettings s;
    s.window = QRect(1, 2, 700, 500);
    // One pass covers a maximized window and one covers a minimized window; neither may touch the
    // stored geometry.
    for (const auto& [maximized, minimized] : {std::pair{true, false}, std::pair{false, true}}) {
        tIniFile ini = Ini("[KORTIE]\nWidth=640\nLeft=9\n");
        s.maximized = maximized;
        WriteAppSettings(s, ini, minimized, data.path());
        EXPECT_EQ(ini.IntValue(QStringLiteral("KORTIE"), QStringLiteral("Width"), 0), 640);
        EXPECT_EQ(ini.IntValue(QStringLiteral("KORTIE"), QStringLiteral("Left"), 0), 9);
        EXPECT_FALSE(ini.HasKey(QStringLiteral("KORTIE"), QStringLiteral("Height")));
        // The default passed is the opposite of the expected value, so the check passes only if a
        // Maximized key was really written with that value.
        EXPECT_EQ(ini.BoolValue(QStringLiteral("KORTIE"), QStringLiteral("Maximized"), !maximized), maximized);
    }
}

TEST(AppSettings, SceneKeyNamesScenesOneToNinetyNineByExtension)
{
    struct tCase {
        const char* folder;
        const char* base;
        int number;
        const char* key;
    };
    // Number 0 names the bare base. Numbers 1 to 99 add ".S" and two digits, so 5 becomes S05. A
    // folder without a trailing slash gets one. An empty folder adds no prefix, and an empty base
    // gives an empty key.
    const tCase cases[] = {
        {"/home/ala/", "PARK", 0, "/home/ala/PARK"},
        {"/home/ala/", "PARK", 12, "/home/ala/PARK.S12"},
        {"/home/ala", "PARK", 5, "/home/ala/PARK.S05"},
        {"", "PARK", 99, "PARK.S99"},
        {"/home/ala/", "", 3, ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.key);
        const formats::tSceneName name{QString::fromUtf8(c.folder), QString::fromUtf8(c.base), c.number};
        EXPECT_EQ(SceneKey(name), QString::fromUtf8(c.key));
        // An empty key has nothing to parse back, so the round trip is checked only for named
        // scenes, and only on base and number.
        if (name.base.isEmpty())
            continue;
        const formats::tSceneName back = SceneFromKey(SceneKey(name));
        EXPECT_EQ(back.base, name.base);
        EXPECT_EQ(back.number, name.number);
    }
    EXPECT_TRUE(SceneFromKey(QString()).base.isEmpty());
}

TEST(AppSettings, ADefaultTutorialIsNotWrittenBackAndAnOldPathIsDropped)
{
    QTemporaryDir data;
    const QString defaultTutorial = QDir(data.path()).filePath(QStringLiteral("TUTOR/TUTOR.BPR"));
    tAppSettings s;
    tIniFile ini = Ini("[KORTIE]\nTutorial=/old/kurs.bpr\nHelpersTop=4\n");
    s.options.tutorial = defaultTutorial;
    // A tutorial equal to the data folder's TUTOR/TUTOR.BPR removes the Tutorial key, including
    // the stale /old path, and leaves the other keys alone.
    WriteAppSettings(s, ini, false, data.path());
    EXPECT_FALSE(ini.HasKey(QStringLiteral("KORTIE"), QStringLiteral("Tutorial")));
    EXPECT_EQ(ini.Value(QStringLiteral("KORTIE"), QStringLiteral("HelpersTop")), QStringLiteral("4"));

    s.options.tutorial = QStringLiteral("/home/ala/kurs.bpr");
    WriteAppSettings(s, ini, false, data.path());
    EXPECT_EQ(ReadAppSettings(ini, Screen, data.path()).options.TutorialPath(data.path()), QStringLiteral("/home/ala/kurs.bpr"));

    // Once the default tutorial is there, it is the one used.
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("TUTOR")));
    QFile f(defaultTutorial);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The ini still names /home/ala/kurs.bpr, yet once the default file exists TutorialPath
    // returns the default.
    EXPECT_EQ(ReadAppSettings(ini, Screen, data.path()).options.TutorialPath(data.path()), defaultTutorial);
}

TEST(AppSettings, HistoryKeepsTheNewestFirstWithoutDuplicates)
{
    QStringList history;
    for (int i = 1; i <= 7; ++i)
        AddToHistory(history, QStringLiteral("/p/prog%1.bpr").arg(i));
    const QStringList newestFive = {QStringLiteral("/p/prog7.bpr"), QStringLiteral("/p/prog6.bpr"), QStringLiteral("/p/prog5.bpr"),
                                    QStringLiteral("/p/prog4.bpr"), QStringLiteral("/p/prog3.bpr")};
    EXPECT_EQ(VisibleHistory(history, 5), newestFive);

    // The match ignores case, so this replaces prog4 instead of adding a copy. The size stays 7
    // and the new spelling moves to the front.
    AddToHistory(history, QStringLiteral("/P/PROG4.BPR"));
    EXPECT_EQ(history.size(), 7);
    EXPECT_EQ(VisibleHistory(history, 3), (QStringList{QStringLiteral("/P/PROG4.BPR"), QStringLiteral("/p/prog7.bpr"), QStringLiteral("/p/prog6.bpr")}));
    EXPECT_EQ(VisibleHistory(history, 0), QStringList());

    // Written with N = min(Count, length); read back from FileN down to File1.
    QTemporaryDir data;
    tAppSettings s;
    s.history = history;
    tIniFile ini = Ini("[History]\nFile9=/stale.bpr\n");
    // historyCount is left at its default of 5, so only File1 to File5 are written, and the stale
    // File9 from the old ini is removed.
    WriteAppSettings(s, ini, false, data.path());
    EXPECT_FALSE(ini.HasKey(QStringLiteral("History"), QStringLiteral("File6")));
    EXPECT_FALSE(ini.HasKey(QStringLiteral("History"), QStringLiteral("File9")));
    EXPECT_EQ(ReadAppSettings(ini, Screen, data.path()).history, VisibleHistory(history, 5));

    // A hand-edited list with a repeat keeps the more recent place.
    const tAppSettings read = ReadAppSettings(Ini("[History]\nCount=3\nFile1=/a.bpr\nFile2=/b.bpr\nFile3=/A.BPR\n"), Screen, data.path());
    EXPECT_EQ(read.history, (QStringList{QStringLiteral("/a.bpr"), QStringLiteral("/b.bpr")}));
}

TEST(AppSettings, SettingsFileLivesUnderTheUsersConfigFolder)
{
    {
        tConfigHome home("/tmp/cfg-x");
        EXPECT_EQ(SettingsFilePath(), QStringLiteral("/tmp/cfg-x/kortie/KORTIE.INI"));
    }
    // QByteArray() sets the variable to empty rather than unsetting it; both empty and relative
    // values must fall back to the home folder.
    for (const QByteArray& unusable : {QByteArray(), QByteArray("relative/cfg")}) {
        tConfigHome home(unusable);
        EXPECT_EQ(SettingsFilePath(), QDir::homePath() + QStringLiteral("/.config/kortie/KORTIE.INI"));
    }
}

TEST(AppSettings, SavedSettingsLoadBackAndTheFolderIsCreated)
{
    QTemporaryDir dir;
    tConfigHome home(dir.path().toUtf8());
    const QString path = SettingsFilePath();
    QString error;
    // A missing file is not an error: it loads as an empty ini with no message, and loading also
    // creates the settings folder.
    EXPECT_TRUE(LoadSettingsFile(path, &error).ToText().isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());

    tAppSettings s;
    s.page = 1;
    // The non-ASCII name checks that the file keeps characters outside ASCII through a save and
    // load.
    AddToHistory(s.history, QStringLiteral("/home/ala/żółw.bpr"));
    tIniFile ini;
    WriteAppSettings(s, ini, false);
    ASSERT_TRUE(SaveSettingsFile(ini, path).ok);
    const tAppSettings back = ReadAppSettings(LoadSettingsFile(path), Screen);
    EXPECT_EQ(back.page, 1);
    EXPECT_EQ(back.history, s.history);

    // A file that cannot be read gives the defaults and says why.
    QFile::remove(path);
    // With a folder sitting at the file's path, the load must still give empty settings but now
    // fill in the error.
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
    error.clear();
    EXPECT_TRUE(LoadSettingsFile(path, &error).ToText().isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// Makes every save into `folder` fail until destroyed: a read-only folder, or for the
// super-user (whom permissions do not stop) a file-size limit below the new file's size.
class tFailingSaves {
public:
    explicit tFailingSaves(const QString& folder) : mFolder(folder)
    {
        // An ordinary user loses write permission on the folder, so no new file can be created in
        // it.
        if (::geteuid() != 0) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        // SIGXFSZ is ignored first because passing the file-size limit would otherwise kill the
        // test process instead of failing the write. The 8-byte limit is below the size of the
        // written settings.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit small = mOld;
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~tFailingSaves()
    {
        if (::geteuid() != 0)
            QFile::setPermissions(mFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else {
            ::setrlimit(RLIMIT_FSIZE, &mOld);
            std::signal(SIGXFSZ, mOldHandler);
        }
    }

private:
    QString mFolder;
    rlimit mOld{};
    void (*mOldHandler)(int) = SIG_DFL;
};

TEST(AppSettings, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    tConfigHome home(dir.path().toUtf8());
    const QString path = SettingsFilePath();
    tIniFile old = Ini("[KORTIE]\nPage=2\n");
    ASSERT_TRUE(SaveSettingsFile(old, path).ok);
    // The old file's exact bytes are kept so the check after the failed save can compare them byte
    // for byte.
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    tAppSettings s;
    tIniFile ini;
    WriteAppSettings(s, ini, false);
    tSaveResult r;
    {
        tFailingSaves failing(QFileInfo(path).path());
        r = SaveSettingsFile(ini, path);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Ustawienia nie zostały zapisane."))) << r.error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Only KORTIE.INI may remain, so a failed save must leave no partly written file beside it.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QStringLiteral("KORTIE.INI")});

    // A settings folder that cannot be made is reported too.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Here "blocked" is a plain file, so the kortie folder cannot be created beneath it and the
    // save must report that.
    const tSaveResult blocked = SaveSettingsFile(ini, dir.filePath(QStringLiteral("blocked/kortie/KORTIE.INI")));
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.error.isEmpty());
}

}  // namespace
