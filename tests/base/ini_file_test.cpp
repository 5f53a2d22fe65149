/*
 * Exercises tIniFile as text, as a saved and reloaded file, and as an older file stored in
 * Windows-1250. Section and key names match whatever their case. Typed reads fall back to the
 * given default when a key is missing or its value cannot be read.
 */
#include "base/cp1250.h"
#include "base/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;

TEST(IniFile, ReadsSectionsKeysAndTypedValues)
{
    // The text mixes CRLF and LF endings, ';' and '#' comment lines, a line with no '=' and spaces
    // around a value, and it repeats "[OPTIONS]" later as "[options]".
    const tIniFile ini = tIniFile::FromText(QStringLiteral(
        "; komentarz\n[OPTIONS]\r\nWholeCommands=0\nSpacesInTab = 4 \n# inny\nShowErrors=maybe\nbad line\n"
        "[Fonts]\nFont1=Arial\n[options]\nAutoIndent=true\n"));
    EXPECT_TRUE(ini.HasSection(QStringLiteral("fonts")));
    EXPECT_FALSE(ini.BoolValue(QStringLiteral("OPTIONS"), QStringLiteral("wholecommands"), true));
    EXPECT_TRUE(ini.BoolValue(QStringLiteral("OPTIONS"), QStringLiteral("ShowErrors"), true));  // unreadable: fallback
    EXPECT_TRUE(ini.BoolValue(QStringLiteral("OPTIONS"), QStringLiteral("AutoIndent"), false));  // a repeated section joins
    EXPECT_EQ(ini.IntValue(QStringLiteral("OPTIONS"), QStringLiteral("SpacesInTab"), 1), 4);
    EXPECT_EQ(ini.IntValue(QStringLiteral("OPTIONS"), QStringLiteral("Missing"), 7), 7);
    EXPECT_EQ(ini.Value(QStringLiteral("FONTS"), QStringLiteral("FONT1")), QStringLiteral("Arial"));
    // The four keys are WholeCommands, SpacesInTab, ShowErrors and AutoIndent; the line without
    // '=' adds none.
    EXPECT_EQ(ini.Keys(QStringLiteral("options")).size(), 4);
}

TEST(IniFile, WritesWhatItReadsAndSavesSafely)
{
    QTemporaryDir dir;
    tIniFile ini;
    ini.SetValue(QStringLiteral("KORTIE"), QStringLiteral("Tutorial"), QStringLiteral("/gry/ŻÓŁW/TUTOR.BPR"));
    ini.SetBool(QStringLiteral("OPTIONS"), QStringLiteral("ExitPrompt"), true);
    ini.SetInt(QStringLiteral("FONTS"), QStringLiteral("Font1"), 3);
    // A value holding a line break must not come back as a key of its own after the save and
    // reload.
    ini.SetValue(QStringLiteral("options"), QStringLiteral("exitprompt"), QStringLiteral("0\nInjected=1"));
    ini.EraseSection(QStringLiteral("fonts"));
    const QString path = dir.filePath(QStringLiteral("KORTIE.INI"));
    ASSERT_TRUE(ini.Save(path).ok);
    // The name asked for here differs in case from the name saved, yet the same file must be found
    // and read back in full.
    const tIniFile back = tIniFile::Load(dir.filePath(QStringLiteral("kortie.ini")));
    EXPECT_EQ(back.ToText(), ini.ToText());
    EXPECT_EQ(back.Value(QStringLiteral("KORTIE"), QStringLiteral("Tutorial")), QStringLiteral("/gry/ŻÓŁW/TUTOR.BPR"));
    EXPECT_FALSE(back.HasKey(QStringLiteral("OPTIONS"), QStringLiteral("Injected")));
    EXPECT_FALSE(back.HasSection(QStringLiteral("FONTS")));
    // Saving into a folder that does not exist must fail, and loading a file that is not there
    // gives an empty result rather than an error.
    EXPECT_FALSE(ini.Save(dir.filePath(QStringLiteral("brak/KORTIE.INI"))).ok);
    EXPECT_TRUE(tIniFile::Load(dir.filePath(QStringLiteral("nie-ma.ini"))).ToText().isEmpty());
}

TEST(IniFile, OldFilesInWindows1250AreRead)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("old.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The path is written as raw code-page bytes, so the file is not valid UTF-8 and Load has to
    // decode it through Windows-1250.
    f.write(QByteArray("[History]\nFile1=") + ToCp1250(QStringLiteral("C:\\Żółw.bpr")) + "\n");
    f.close();
    EXPECT_EQ(tIniFile::Load(f.fileName()).Value(QStringLiteral("History"), QStringLiteral("File1")),
              QStringLiteral("C:\\Żółw.bpr"));
}
