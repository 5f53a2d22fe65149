/*
 * Tests reading and writing editor options through an ini file. ReadOptions fills a tOptions from
 * the keys it finds and keeps defaults for the rest, and WriteOptions stores options back into the
 * same tIniFile. Font names, the tutorial path and debug colours are checked against both defaults
 * and stored values.
 */
#include "editor/options.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;

TEST(Options, AFileWithoutOptionsGivesTheDefaults)
{
    // A file holding only an unrelated key yields options equal to a default tOptions.
    const tOptions o = ReadOptions(tIniFile::FromText(QStringLiteral("[KORTIE]\nx=1\n")));
    EXPECT_EQ(o, tOptions());
    EXPECT_TRUE(o.wholeCommands && o.showErrors && o.showTransparent && o.autoIndent && o.showPosition && o.programSounds);
    EXPECT_FALSE(o.minimizeAtRun || o.autoPopup || o.saveProgramAtRun || o.exitPrompt || o.allowMultipleInstances);
    EXPECT_EQ(o.spacesInTab, 1);
    EXPECT_EQ(o.FontName(1), QStringLiteral("Arial"));
    EXPECT_EQ(o.FontName(2), QStringLiteral("Times New Roman"));
    EXPECT_EQ(o.FontName(3), QStringLiteral("Courier"));
    // Font numbers are 1-based; numbers past the three defaults, such as 4 and 21, give an empty
    // name.
    EXPECT_TRUE(o.FontName(4).isEmpty());
    EXPECT_TRUE(o.FontName(21).isEmpty());
}

// Writing removes the stale Font7 key from the file. It leaves out the tutorial path when that
// path is the default one under the given directory, so the read-back tutorial is set by hand
// before comparing. fonts[1] is font number 2, as FontName(2) shows.
TEST(Options, WrittenOptionsReadBackAndTheDefaultTutorialIsNotWritten)
{
    tOptions o;
    o.exitPrompt = true;
    o.holdSceneAtEnd = true;
    o.wholeCommands = false;
    o.spacesInTab = 4;
    o.fonts[1] = QStringLiteral("DejaVu Serif");
    o.debugColors[2] = StoredColour(1, 2, 3);
    o.tutorial = QStringLiteral("/opt/kortie/TUTOR/TUTOR.BPR");
    tIniFile ini = tIniFile::FromText(QStringLiteral("[FONTS]\nFont7=Stara\n"));
    WriteOptions(o, ini, QStringLiteral("/opt/kortie"));
    EXPECT_FALSE(ini.HasKey(QStringLiteral("FONTS"), QStringLiteral("Font7")));
    EXPECT_FALSE(ini.HasKey(QStringLiteral("KORTIE"), QStringLiteral("Tutorial")));
    tOptions back = ReadOptions(ini);
    back.tutorial = o.tutorial;
    EXPECT_EQ(back, o);
    EXPECT_EQ(back.FontName(2), QStringLiteral("DejaVu Serif"));

    // A tutorial outside the default place is written and read back. With no tutorial set,
    // TutorialPath gives TUTOR/TUTOR.BPR under the directory passed in.
    o.tutorial = QStringLiteral("/home/ala/kurs.bpr");
    WriteOptions(o, ini, QStringLiteral("/opt/kortie"));
    EXPECT_EQ(ReadOptions(ini).TutorialPath(QStringLiteral("/opt/kortie")), QStringLiteral("/home/ala/kurs.bpr"));
    EXPECT_EQ(tOptions().TutorialPath(QStringLiteral("/opt/kortie")), QStringLiteral("/opt/kortie/TUTOR/TUTOR.BPR"));
}

// The variable display reads its colours through DebugColour: the defaults, and a colour the
// settings file holds.
TEST(Options, DebugColoursReachTheVariableDisplayByKind)
{
    // Each debug kind has its own default colour, and DebugColor1 read from the OPTIONS section
    // replaces the Real one.
    tOptions o;
    EXPECT_EQ(o.DebugColour(tDebugKind::Integer), QColor(0, 255, 255));
    EXPECT_EQ(o.DebugColour(tDebugKind::Real), QColor(0, 255, 0));
    EXPECT_EQ(o.DebugColour(tDebugKind::String), QColor(255, 255, 0));
    o = ReadOptions(tIniFile::FromText(QStringLiteral("[OPTIONS]\nDebugColor1=%1\n").arg(StoredColour(1, 2, 3))));
    EXPECT_EQ(o.DebugColour(tDebugKind::Real), QColor(1, 2, 3));
    // FontTable holds FontCount names, with index 0 for font 1, so entry 2 is Courier.
    EXPECT_EQ(o.FontTable().size(), tOptions::FontCount);
    EXPECT_EQ(o.FontTable()[2], QStringLiteral("Courier"));
}
