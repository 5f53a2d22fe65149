/*
 * Loads, checks and stores the shell's settings. SettingsFilePath places the file under the XDG
 * config folder; LoadSettingsFile makes that folder first and falls back to an empty tIniFile when
 * the file cannot be read, and SaveSettingsFile writes the text through an atomic save.
 * ReadAppSettings turns the KORTIE, History and Paint sections into a tAppSettings, clamping the
 * numbers it reads and pulling windows back onto the given screen. WriteAppSettings writes them
 * back, leaving the stored window rectangle alone while the window is maximized or minimized. The
 * history is a newest-first list with case-insensitive duplicates removed, and a scene is kept as
 * one key string built by SceneKey and split by SceneFromKey.
 */
#include "shell/app_settings.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace kortie::shell {

namespace {

const QString Product = QStringLiteral("KORTIE");
const QString History = QStringLiteral("History");
const QString Paint = QStringLiteral("Paint");
const QString TutorialKey = QStringLiteral("Tutorial");

constexpr int MinWindowSide = 100;
constexpr int MinThumbnailSide = 10;
// Beyond any screen; keeps the arithmetic on stored coordinates within int.
constexpr qint64 CoordinateLimit = 1'000'000;
constexpr int MaxProgramPosition = 32000;

int ReadInt(const tIniFile& ini, const QString& section, const char* key, qint64 fallback, qint64 lo, qint64 hi)
{
    // The clamp is done on the 64-bit value before narrowing, so a huge or negative number in the
    // file lands on a bound instead of wrapping around in the int cast.
    return int(std::clamp(ini.IntValue(section, QLatin1String(key), fallback), lo, hi));
}

int ReadCoordinate(const tIniFile& ini, const QString& section, const char* key, qint64 fallback)
{
    return ReadInt(ini, section, key, fallback, -CoordinateLimit, CoordinateLimit);
}

bool HasKeys(const tIniFile& ini, const QString& section, std::initializer_list<const char*> keys)
{
    // Every listed key must be present; a rectangle or point stored only in part is ignored and
    // its optional setting stays unset.
    return std::all_of(keys.begin(), keys.end(), [&](const char* k) { return ini.HasKey(section, QLatin1String(k)); });
}

QString DefaultTutorial(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("TUTOR/TUTOR.BPR"));
}

// tIniFile keeps no way to drop one key; the section is rebuilt without it.
void RemoveKey(tIniFile& ini, const QString& section, const QString& key)
{
    if (!ini.HasKey(section, key))
        return;
    QList<std::pair<QString, QString>> kept;
    // The values are copied out before EraseSection, which drops them; the comparison ignores
    // case, matching HasKey's lookup of the key.
    for (const QString& k : ini.Keys(section))
        if (k.compare(key, Qt::CaseInsensitive) != 0)
            kept.append({k, ini.Value(section, k)});
    ini.EraseSection(section);
    for (const auto& [k, v] : kept)
        ini.SetValue(section, k, v);
}

// The real-size view's rectangle moved onto the screen: right and bottom edges first, then
// left and top, so a view larger than the screen keeps its top-left corner visible.
// A helpers window smaller than this shows no row and no button.
constexpr int MinHelpersWidth = 150;
constexpr int MinHelpersHeight = 80;

QRect PlaceOnScreen(QRect r, QSize screen)
{
    // The size is cut to the screen first, so the later moves cannot push a corner off. Example:
    // screen 800x600 and r = (700, -20, 300x200) gives right()+1 = 1000 > 800, so left becomes
    // 500; top -20 becomes 0; the result is (500, 0, 300x200).
    r.setSize(r.size().boundedTo(screen));
    if (r.right() + 1 > screen.width())
        r.moveLeft(screen.width() - r.width());
    if (r.bottom() + 1 > screen.height())
        r.moveTop(screen.height() - r.height());
    if (r.left() < 0)
        r.moveLeft(0);
    if (r.top() < 0)
        r.moveTop(0);
    return r;
}

bool EnsureFolder(const QString& filePath, QString* error)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // reports an error.
    if (QDir().mkpath(folder))
        return true;
    if (error)
        *error = TextOr(TextCannotCreateSettingsFolder, QStringLiteral("Cannot create the settings folder \"%1\".")).arg(folder);
    return false;
}

}  // namespace

bool tAppSettings::operator==(const tAppSettings& o) const
{
    return page == o.page && window == o.window && maximized == o.maximized && level == o.level &&
           commandPanelRows == o.commandPanelRows && scene.folder == o.scene.folder && scene.base == o.scene.base &&
           scene.number == o.scene.number && program == o.program && programTop == o.programTop &&
           programLeft == o.programLeft && historyCount == o.historyCount && history == o.history &&
           thumbnail == o.thumbnail && animator == o.animator && find == o.find && helpers == o.helpers && options == o.options;
}

QString SettingsFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
    // An empty or relative XDG_CONFIG_HOME is ignored in favour of ~/.config, following the XDG
    // base directory rule.
    return QDir(base).filePath(QStringLiteral("kortie/KORTIE.INI"));
}

QString DataFolder()
{
    const QString bin = ProgramFolder();
    const QString installed = QDir::cleanPath(QDir(bin).filePath(QStringLiteral("../share/kortie")));
    // The installed layout, share/kortie beside the program's bin folder, is used when it exists;
    // otherwise data sits in the program's own folder.
    return QFileInfo(installed).isDir() ? installed : bin;
}

QString DocumentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the system gives no documents location, the home folder is used.
    return docs.isEmpty() ? QDir::homePath() : docs;
}

tIniFile LoadSettingsFile(const QString& path, QString* error)
{
    QString folderError;
    // A missing folder is reported but the load is still tried; a read failure below replaces that
    // message with its own.
    if (!EnsureFolder(path, &folderError) && error)
        *error = folderError;
    try {
        return tIniFile::Load(path);
    } catch (const tError& e) {
        if (error)
            *error = TextOr(TextSettingsNotRead, QStringLiteral("The settings could not be read; the defaults are used.\n%1")).arg(e.Message());
        // An empty tIniFile makes every later ReadAppSettings lookup fall back to its default.
        return {};
    }
}

tSaveResult SaveSettingsFile(const tIniFile& ini, const QString& path)
{
    tSaveResult r;
    r.path = path;
    if (!EnsureFolder(path, &r.error))
        return r;
    r = SaveFileAtomically(path, ini.ToText().toUtf8());
    if (!r.ok)
        r.error = TextOr(TextSettingsNotSaved, QStringLiteral("The settings were not saved.\n%1")).arg(r.error);
    return r;
}

tAppSettings ReadAppSettings(const tIniFile& ini, QSize screen, const QString& dataFolder)
{
    // A screen with no usable size is treated as 1024x768, so the centring and clamping below
    // still work.
    if (screen.width() <= 0 || screen.height() <= 0)
        screen = QSize(1024, 768);
    const int sw = screen.width();
    const int sh = screen.height();
    tAppSettings s;

    s.page = ReadInt(ini, Product, "Page", 0, -1, 3);
    // The read range -1..3 is narrowed to the valid pages 0..2; a stored 7 is clamped to 3 and
    // then reset to 0.
    if (s.page < 0 || s.page > 2)
        s.page = 0;

    const int width = std::min(ReadInt(ini, Product, "Width", DefaultWindowWidth, MinWindowSide, CoordinateLimit), sw);
    const int height = std::min(ReadInt(ini, Product, "Height", DefaultWindowHeight, MinWindowSide, CoordinateLimit), sh - TaskBarAllowance);
    int left = ReadCoordinate(ini, Product, "Left", (sw - width) / 2);
    // At least 30 pixels of the window stay on screen horizontally: with sw = 1024 and width =
    // 800, left is kept between -770 and 994.
    left = std::min(std::max(left, 30 - width), sw - 30);
    int top = ReadCoordinate(ini, Product, "Top", (sh - height - TaskBarAllowance) / 2);
    // The top edge stays at most 50 pixels above the screen's bottom; the max is applied last, so
    // it is never negative even on a screen under 50 pixels tall.
    top = std::max(std::min(top, sh - 50), 0);
    s.window = QRect(left, top, width, height);
    s.maximized = ini.BoolValue(Product, QStringLiteral("Maximized"), false);

    const int level = ReadInt(ini, Product, "CommandPanelLevel", 0, 0, 2);
    const int rows = ReadInt(ini, Product, "CommandPanelHeight", -1, -1, AdvancedMaxPanelRows);
    // With no stored panel height the level is forced to novice with the full novice rows,
    // whatever level was saved. Otherwise levels 1 and 2 both become 1; for example level 2 with
    // 30 rows gives level 1 and at most AdvancedMaxPanelRows rows.
    if (rows < 0) {
        s.level = 0;
        s.commandPanelRows = NoviceMaxPanelRows;
    } else {
        s.level = level == 0 ? 0 : 1;
        s.commandPanelRows = std::min(rows, s.level == 0 ? NoviceMaxPanelRows : AdvancedMaxPanelRows);
    }

    s.scene = SceneFromKey(ini.Value(Product, QStringLiteral("Scene")));
    s.program = ini.Value(Product, QStringLiteral("Program"));
    s.programTop = ReadInt(ini, Product, "ProgramTop", 0, 0, MaxProgramPosition);
    s.programLeft = ReadInt(ini, Product, "ProgramLeft", 0, 0, MaxProgramPosition);

    s.historyCount = ReadInt(ini, History, "Count", DefaultHistoryCount, 0, MaxHistoryCount);
    // The files are added from the highest number down, and AddToHistory prepends, so File1 ends
    // up first; when two entries match ignoring case, the lower-numbered one keeps its place.
    // Blank entries are skipped.
    for (int i = s.historyCount; i >= 1; --i) {
        const QString file = ini.Value(History, QStringLiteral("File%1").arg(i)).trimmed();
        if (!file.isEmpty())
            AddToHistory(s.history, file);
    }

    if (HasKeys(ini, Paint, {"ThumbnailLeft", "ThumbnailTop", "ThumbnailRight", "ThumbnailBottom"})) {
        const int l = ReadCoordinate(ini, Paint, "ThumbnailLeft", 0);
        const int t = ReadCoordinate(ini, Paint, "ThumbnailTop", 0);
        // The file holds right and bottom edges that lie just outside the rectangle, as
        // WriteAppSettings stores them, so subtracting gives width and height; a side under
        // MinThumbnailSide drops the rectangle.
        const int w = ReadCoordinate(ini, Paint, "ThumbnailRight", 0) - l;
        const int h = ReadCoordinate(ini, Paint, "ThumbnailBottom", 0) - t;
        if (w >= MinThumbnailSide && h >= MinThumbnailSide)
            s.thumbnail = PlaceOnScreen(QRect(l, t, w, h), screen);
    }
    if (HasKeys(ini, Paint, {"AnimatorLeft", "AnimatorTop"})) {
        // The same 30 and 50 pixel margins as the main window, further kept at or above 0.
        const int x = std::max(std::min(ReadCoordinate(ini, Paint, "AnimatorLeft", 0), sw - 30), 0);
        const int y = std::max(std::min(ReadCoordinate(ini, Paint, "AnimatorTop", 0), sh - 50), 0);
        s.animator = QPoint(x, y);
    }

    if (HasKeys(ini, Product, {"FindLeft", "FindTop"})) {
        const int x = std::max(std::min(ReadCoordinate(ini, Product, "FindLeft", 0), sw - 30), 0);
        const int y = std::max(std::min(ReadCoordinate(ini, Product, "FindTop", 0), sh - 50), 0);
        s.find = QPoint(x, y);
    }

    if (HasKeys(ini, Product, {"HelpersLeft", "HelpersTop", "HelpersWidth", "HelpersHeight"})) {
        const int w = ReadCoordinate(ini, Product, "HelpersWidth", 0);
        const int h = ReadCoordinate(ini, Product, "HelpersHeight", 0);
        if (w >= MinHelpersWidth && h >= MinHelpersHeight)
            s.helpers = PlaceOnScreen(QRect(ReadCoordinate(ini, Product, "HelpersLeft", 0),
                                            ReadCoordinate(ini, Product, "HelpersTop", 0), w, h),
                                      screen);
    }

    s.options = editor::ReadOptions(ini);
    // When the default tutorial exists the tutorial option is emptied; WriteAppSettings in turn
    // leaves no Tutorial key for an empty or default value.
    if (ExistsCaseInsensitive(DefaultTutorial(dataFolder)))
        s.options.tutorial.clear();
    return s;
}

void WriteAppSettings(const tAppSettings& s, tIniFile& ini, bool minimized, const QString& dataFolder)
{
    ini.SetInt(Product, QStringLiteral("Page"), s.page);
    // While maximized or minimized, the window's rectangle is not written, so the file keeps the
    // last normal placement.
    if (!s.maximized && !minimized) {
        ini.SetInt(Product, QStringLiteral("Width"), s.window.width());
        ini.SetInt(Product, QStringLiteral("Height"), s.window.height());
        ini.SetInt(Product, QStringLiteral("Left"), s.window.left());
        ini.SetInt(Product, QStringLiteral("Top"), s.window.top());
    }
    ini.SetBool(Product, QStringLiteral("Maximized"), s.maximized);
    ini.SetInt(Product, QStringLiteral("CommandPanelLevel"), s.level);
    ini.SetInt(Product, QStringLiteral("CommandPanelHeight"), s.commandPanelRows);
    ini.SetValue(Product, QStringLiteral("Scene"), SceneKey(s.scene));
    ini.SetValue(Product, QStringLiteral("Program"), s.program);
    ini.SetInt(Product, QStringLiteral("ProgramTop"), s.programTop);
    ini.SetInt(Product, QStringLiteral("ProgramLeft"), s.programLeft);

    editor::WriteOptions(s.options, ini, dataFolder);
    // This runs after WriteOptions, so in these two cases the file ends up with no Tutorial key.
    if (s.options.tutorial.isEmpty() || s.options.tutorial == DefaultTutorial(dataFolder))
        RemoveKey(ini, Product, TutorialKey);

    // The section is cleared first, so File entries above the newly shown count do not linger from
    // an earlier save.
    ini.EraseSection(History);
    ini.SetInt(History, QStringLiteral("Count"), s.historyCount);
    const QStringList shown = VisibleHistory(s.history, s.historyCount);
    for (int i = 0; i < shown.size(); ++i)
        ini.SetValue(History, QStringLiteral("File%1").arg(i + 1), shown[i]);

    if (s.thumbnail) {
        const QRect& r = *s.thumbnail;
        ini.SetInt(Paint, QStringLiteral("ThumbnailLeft"), r.left());
        ini.SetInt(Paint, QStringLiteral("ThumbnailTop"), r.top());
        // Right and bottom are stored as left+width and top+height, which is what the read side
        // subtracts.
        ini.SetInt(Paint, QStringLiteral("ThumbnailRight"), r.left() + r.width());
        ini.SetInt(Paint, QStringLiteral("ThumbnailBottom"), r.top() + r.height());
    }
    if (s.find) {
        ini.SetInt(Product, QStringLiteral("FindLeft"), s.find->x());
        ini.SetInt(Product, QStringLiteral("FindTop"), s.find->y());
    }
    if (s.helpers) {
        ini.SetInt(Product, QStringLiteral("HelpersLeft"), s.helpers->left());
        ini.SetInt(Product, QStringLiteral("HelpersTop"), s.helpers->top());
        ini.SetInt(Product, QStringLiteral("HelpersWidth"), s.helpers->width());
        ini.SetInt(Product, QStringLiteral("HelpersHeight"), s.helpers->height());
    }
    if (s.animator) {
        ini.SetInt(Paint, QStringLiteral("AnimatorLeft"), s.animator->x());
        ini.SetInt(Paint, QStringLiteral("AnimatorTop"), s.animator->y());
    }
}

QString SceneKey(const formats::tSceneName& scene)
{
    // A scene without a base name has no key; SceneFromKey turns an empty key back into an empty
    // scene.
    if (scene.base.isEmpty())
        return {};
    QString key = scene.folder;
    if (!key.isEmpty() && !key.endsWith(u'/') && !key.endsWith(u'\\'))
        key += u'/';
    key += scene.base;
    // The number is clamped to 0..99, and 0 adds no suffix. Example: folder "scenes", base "park",
    // number 7 gives "scenes/park.S07"; number 150 gives ".S99".
    const int number = std::clamp(scene.number, 0, 99);
    if (number > 0)
        key += QStringLiteral(".S%1").arg(number, 2, 10, QLatin1Char('0'));
    return key;
}

formats::tSceneName SceneFromKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return {};
    return formats::SplitSceneFileName(trimmed);
}

void AddToHistory(QStringList& history, const QString& path)
{
    if (path.isEmpty())
        return;
    // Any entry equal ignoring case is removed before the new path goes in front, so a file
    // appears once, spelled as last added; the list is then cut to MaxHistoryCount.
    history.removeIf([&](const QString& entry) { return entry.compare(path, Qt::CaseInsensitive) == 0; });
    history.prepend(path);
    while (history.size() > MaxHistoryCount)
        history.removeLast();
}

QStringList VisibleHistory(const QStringList& history, int count)
{
    // The count is kept between 0 and the list's size, so a negative count shows nothing and a
    // large one shows the whole list.
    return history.mid(0, std::clamp<qsizetype>(count, 0, history.size()));
}

}  // namespace kortie::shell
