// The application's settings as the settings file KORTIE.INI keeps them: the main window's
// page, geometry and programming level (section KORTIE), the last scene and program, the
// recent-program list (History), the painter's window places (Paint) and the editor's
// options (OPTIONS, FONTS). Every value read is clamped to what the window can use, so a
// damaged or hand-edited file never yields an unusable window; a tool window's place is
// written only once that window has been shown, and other keys are left as they were.
#pragma once

#include "base/ini_file.h"
#include "editor/options.h"
#include "formats/scene_file.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace kortie::shell {

inline constexpr int DefaultWindowWidth = 642;
inline constexpr int DefaultWindowHeight = 453;
// Room kept free at the bottom of the screen for the task bar.
inline constexpr int TaskBarAllowance = 20;
inline constexpr int DefaultHistoryCount = 5;
inline constexpr int MaxHistoryCount = 99;
// Command panel rows offered at each programming level (novice, advanced).
inline constexpr int NoviceMaxPanelRows = 2;
inline constexpr int AdvancedMaxPanelRows = 9;

// Everything the main window reads from the settings file at start-up and writes back at
// shut-down. Values hold what the window may use as it stands: ReadAppSettings has
// already clamped them.
struct tAppSettings {
    int page = 0;              // 0 building, 1 conjuring, 2 programming
    QRect window;              // left, top, width, height of the normal (not maximized) window
    bool maximized = false;
    int level = 0;             // 0 novice, 1 advanced (a stored 2 is read as 1)
    int commandPanelRows = 2;  // command panel height in item rows, within the level's maximum
    formats::tSceneName scene; // the last scene (empty base: none)
    QString program;           // the last program: folder + base name (empty: none)
    int programTop = 0;        // first visible line of the program editor
    int programLeft = 0;       // first visible column
    int historyCount = DefaultHistoryCount;  // how many recent programs the menu offers
    QStringList history;       // recent program files, newest first, no two equal up to case
    std::optional<QRect> thumbnail;  // the painter's real-size view (absent: the painter's own)
    std::optional<QPoint> animator;  // the animator window's position (absent: its own)
    std::optional<QPoint> find;      // the find dialog's position (absent: never shown)
    std::optional<QRect> helpers;    // the helpers window's place and size (absent: never shown)
    editor::tOptions options;

    bool operator==(const tAppSettings& other) const;
};

// Where the settings file lives: $XDG_CONFIG_HOME/kortie/KORTIE.INI, with ~/.config when
// XDG_CONFIG_HOME is unset, empty or not an absolute path.
QString SettingsFilePath();
// The read-only folder of the built-in resources (tutorial, default banks, sounds): beside
// the executable in a build tree, ../share/kortie beside it when installed.
QString DataFolder();
// Where file dialogs start when nothing better is known: the user's documents folder.
QString DocumentsFolder();

// Reads the settings file, creating its folder when missing. A missing file gives an empty
// settings file; one that cannot be read gives an empty one too, and `error` (when given)
// says why so the window can tell the user. Never throws.
tIniFile LoadSettingsFile(const QString& path = SettingsFilePath(), QString* error = nullptr);
// Writes the settings file atomically, creating its folder when missing: a failed write
// leaves the old file as it was and returns ok = false with the reason in `error`.
tSaveResult SaveSettingsFile(const tIniFile& ini, const QString& path = SettingsFilePath());

// The settings of `ini` for a screen of the given size (an empty size counts as 1024 x
// 768), clamped:
//   Page outside 0..2 is 0; Width at most the screen width; Height at most the screen
//   height minus 20 (both at least 100); Left defaults to the window centred and stays
//   within 30 - width .. screen width - 30; Top defaults to (screen height - height - 20)
//   div 2 and stays within 0 .. screen height - 50; CommandPanelLevel below 0 is 0, above
//   2 is 2, and 2 is 1; a missing or negative CommandPanelHeight means level 0 with 2 rows;
//   rows stay within the level's maximum; History Count within 0..99; the real-size view
//   is used only when at least 10 pixels wide and high and is moved onto the screen.
// When the default tutorial exists in `dataFolder` it is used whatever the file says.
tAppSettings ReadAppSettings(const tIniFile& ini, QSize screen, const QString& dataFolder = DataFolder());
// Writes the settings into `ini` (the KORTIE keys, History, OPTIONS, FONTS and Paint). The
// window geometry is written only when the window is neither maximized nor `minimized`; a
// tutorial path equal to the default in `dataFolder` is not written (and an old one is
// removed); History keeps File1..FileN with N = min(Count, list length).
void WriteAppSettings(const tAppSettings& settings, tIniFile& ini, bool minimized,
                      const QString& dataFolder = DataFolder());

// The Scene key for a scene name: folder + base name, with ".S0n" or ".Snn" appended for
// scenes 1..99 and nothing for scene 0 (PARK scene 12 is ".../PARK.S12"). Empty for a
// scene without a name.
QString SceneKey(const formats::tSceneName& scene);
// The scene name a Scene key stands for (the number comes from the extension).
formats::tSceneName SceneFromKey(const QString& key);

// Puts `path` at the top of the history, removing every entry equal to it up to case; the
// list never grows beyond MaxHistoryCount.
void AddToHistory(QStringList& history, const QString& path);
// The entries the Program menu shows: the first min(count, length), newest first.
QStringList VisibleHistory(const QStringList& history, int count);

}  // namespace kortie::shell
