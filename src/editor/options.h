// The environment's options as the settings file keeps them: the OPTIONS switches with
// their defaults, the colours of the program grid and the variable display, the fonts a
// program may use, and the tutorial's path. A file without a key gives that key's default.
#pragma once

#include "base/ini_file.h"

#include <QColor>
#include <QStringList>
#include <array>
#include <cstdint>

namespace kortie::editor {

// Colours as the settings file stores them: red in the low byte, then green and blue; bit
// 25 marks a colour relative to the palette.
inline constexpr int32_t PaletteRelative = 0x02000000;
inline constexpr int32_t StoredColour(int r, int g, int b)
{
    return int32_t(r) | (int32_t(g) << 8) | (int32_t(b) << 16);
}

// A stored colour as the screen shows it; the palette-relative mark changes nothing there.
QColor StoredToColour(int32_t stored);
// A colour to store, keeping the palette-relative mark of the colour it replaces.
int32_t ColourToStored(const QColor& colour, int32_t replaced = 0);

// The kinds of variables the variable display tells apart by colour.
enum class tDebugKind { Integer = 0, Real = 1, String = 2 };

struct tOptions {
    static constexpr int FontCount = 20;

    bool minimizeAtRun = false;
    bool showTransparent = true;
    bool wholeCommands = true;
    bool showErrors = true;
    bool autoIndent = true;
    bool autoPopup = false;
    bool saveProgramAtRun = false;
    bool promptBeforeSaving = false;
    int spacesInTab = 1;
    bool showPosition = true;
    bool programSounds = true;
    bool exitPrompt = false;
    bool autoOpenLast = false;
    bool allowMultipleInstances = false;
    bool kortieSounds = false;
    bool holdSceneAtEnd = false;  // the final scene stays until a key
    int32_t commentBackgroundColor = StoredColour(192, 192, 192);
    int32_t commentTextColor = StoredColour(0, 0, 0);
    int32_t commandColor = PaletteRelative | StoredColour(255, 170, 0);
    std::array<int32_t, 3> debugColors = {StoredColour(0, 255, 255), StoredColour(0, 255, 0), StoredColour(255, 255, 0)};
    std::array<QString, FontCount> fonts;  // Font1..Font20; 1..3 fall back to the usual faces
    QString tutorial;                      // empty: the default next to the program

    // The font a program's font number n (1..20) names, with the defaults of fonts 1..3.
    QString FontName(int n) const;
    // The twenty font names as a program sees them (the defaults of fonts 1..3 filled in).
    QStringList FontTable() const;
    // The colour the variable display gives a variable of `kind` ("DebugColor0..2":
    // integers aqua, reals green, strings yellow unless the user chose others).
    QColor DebugColour(tDebugKind kind) const { return StoredToColour(debugColors[size_t(kind)]); }
    // The tutorial project: the path set, or the default in the program folder.
    QString TutorialPath(const QString& programFolder) const;

    bool operator==(const tOptions&) const = default;
};

tOptions ReadOptions(const tIniFile& ini);
// Erases the FONTS section and writes the fonts that are set, every OPTIONS key, the
// debug colours, and the tutorial path when it is not the default.
void WriteOptions(const tOptions& options, tIniFile& ini, const QString& programFolder);

}  // namespace kortie::editor
