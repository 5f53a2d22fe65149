/*
 * Reads the editor options from an INI file and writes them back. Switches and colours are tables
 * that pair keys with member pointers, so reading and writing walk the same tables, and one entry
 * covers both directions. Reading starts from a default tOptions and passes each field's default
 * as the fallback for a missing key. Fonts and the tutorial path are read as plain values with no
 * fallback passed.
 */
#include "editor/options.h"

#include "runtime/text_output.h"

#include <QDir>

namespace kortie::editor {

namespace {

const QString Options = QStringLiteral("OPTIONS");
const QString Fonts = QStringLiteral("FONTS");
const QString Product = QStringLiteral("KORTIE");

// The switches of the OPTIONS section, by key.
struct tSwitch {
    const char* key;
    bool tOptions::*field;
};
// o.*s.field reaches the member named in each entry, whatever the tOptions object.
constexpr tSwitch Switches[] = {
    {"MinimizeAtRun", &tOptions::minimizeAtRun},
    {"ShowTransparent", &tOptions::showTransparent},
    {"WholeCommands", &tOptions::wholeCommands},
    {"ShowErrors", &tOptions::showErrors},
    {"AutoIndent", &tOptions::autoIndent},
    {"AutoPopup", &tOptions::autoPopup},
    {"SaveProgramAtRun", &tOptions::saveProgramAtRun},
    {"PromptBeforeSaving", &tOptions::promptBeforeSaving},
    {"ShowPosition", &tOptions::showPosition},
    {"ProgramSounds", &tOptions::programSounds},
    {"ExitPrompt", &tOptions::exitPrompt},
    {"AutoOpenLast", &tOptions::autoOpenLast},
    {"AllowMultipleInstances", &tOptions::allowMultipleInstances},
    {"KortieSounds", &tOptions::kortieSounds},
    {"HoldSceneAtEnd", &tOptions::holdSceneAtEnd},
};

struct tColour {
    const char* key;
    int32_t tOptions::*field;
};
constexpr tColour Colours[] = {
    {"CommentBackgroundColor", &tOptions::commentBackgroundColor},
    {"CommentTextColor", &tOptions::commentTextColor},
    {"CommandColor", &tOptions::commandColor},
};

QString DefaultTutorial(const QString& programFolder)
{
    // The default tutorial lies under the program folder.
    return QDir(programFolder).filePath(QStringLiteral("TUTOR/TUTOR.BPR"));
}

}  // namespace

QColor StoredToColour(int32_t stored)
{
    // The low byte is red, the next green and the next blue; the top byte is ignored. For example,
    // 0x0000FF gives (255, 0, 0).
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

int32_t ColourToStored(const QColor& colour, int32_t replaced)
{
    // Keeps the PaletteRelative bits of the value being replaced and takes the rest from
    // StoredColour of the new components.
    return (replaced & PaletteRelative) | StoredColour(colour.red(), colour.green(), colour.blue());
}

QString tOptions::FontName(int n) const
{
    // Fonts are numbered from 1 to FontCount; any other number gives an empty name.
    if (n < 1 || n > FontCount)
        return {};
    const QString& name = fonts[size_t(n - 1)];
    // An unset font falls back to the runtime's default face for that number, so FontTable has
    // FontCount entries.
    return name.isEmpty() ? runtime::DefaultFontFace(n) : name;
}

QStringList tOptions::FontTable() const
{
    QStringList table;
    for (int n = 1; n <= FontCount; ++n)
        table << FontName(n);
    return table;
}

QString tOptions::TutorialPath(const QString& programFolder) const
{
    return tutorial.isEmpty() ? DefaultTutorial(programFolder) : tutorial;
}

tOptions ReadOptions(const tIniFile& ini)
{
    tOptions o;
    for (const tSwitch& s : Switches)
        o.*s.field = ini.BoolValue(Options, QLatin1String(s.key), o.*s.field);
    // Clamping happens before narrowing to int, so large values cannot wrap: 100 becomes 32 and -5
    // becomes 0.
    o.spacesInTab = int(std::clamp<qint64>(ini.IntValue(Options, QStringLiteral("SpacesInTab"), o.spacesInTab), 0, 32));
    for (const tColour& c : Colours)
        o.*c.field = int32_t(ini.IntValue(Options, QLatin1String(c.key), o.*c.field));
    for (int i = 0; i < 3; ++i)
        o.debugColors[size_t(i)] = int32_t(ini.IntValue(Options, QStringLiteral("DebugColor%1").arg(i), o.debugColors[size_t(i)]));
    for (int i = 0; i < tOptions::FontCount; ++i)
        o.fonts[size_t(i)] = ini.Value(Fonts, QStringLiteral("Font%1").arg(i + 1));
    o.tutorial = ini.Value(Product, QStringLiteral("Tutorial"));
    return o;
}

void WriteOptions(const tOptions& o, tIniFile& ini, const QString& programFolder)
{
    // Only non-empty fonts are written, so erasing the section first removes keys for fonts that
    // are now unset.
    ini.EraseSection(Fonts);
    for (int i = 0; i < tOptions::FontCount; ++i)
        if (!o.fonts[size_t(i)].isEmpty())
            ini.SetValue(Fonts, QStringLiteral("Font%1").arg(i + 1), o.fonts[size_t(i)]);
    for (const tSwitch& s : Switches)
        ini.SetBool(Options, QLatin1String(s.key), o.*s.field);
    ini.SetInt(Options, QStringLiteral("SpacesInTab"), o.spacesInTab);
    for (const tColour& c : Colours)
        ini.SetInt(Options, QLatin1String(c.key), o.*c.field);
    for (int i = 0; i < 3; ++i)
        ini.SetInt(Options, QStringLiteral("DebugColor%1").arg(i), o.debugColors[size_t(i)]);
    // Only a set path that differs from the program folder's default is written.
    if (!o.tutorial.isEmpty() && o.tutorial != DefaultTutorial(programFolder))
        ini.SetValue(Product, QStringLiteral("Tutorial"), o.tutorial);
}

}  // namespace kortie::editor
