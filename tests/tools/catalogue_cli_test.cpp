/*
 * Runs the kortie-cli `catalogue` command as a child process and checks that standard output holds
 * one JSON object per line, one for each entry of ElementCatalogue, with no code printed twice. It
 * then compares the help, description and class fields of a few chosen codes against fixed values,
 * including empty descriptions and descriptions padded with spaces, which must come through
 * unchanged.
 */
#include "language/element_catalogue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kortie::language;

TEST(CliCatalogue, PrintsEveryCatalogueEntryAsOneJsonLine)
{
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), {QStringLiteral("catalogue")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // trimmed() drops the final newline, so split() leaves no empty last line that would fail the
    // JSON parse below.
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');

    QMap<int, QJsonObject> entries;
    for (const QByteArray& line : lines) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        ASSERT_TRUE(doc.isObject()) << line.toStdString();
        const QJsonObject o = doc.object();
        // QJsonObject::keys() comes back sorted, so this demands exactly these four fields, no
        // more and no fewer.
        EXPECT_EQ(o.keys(), (QStringList{"class", "code", "description", "help"})) << line.toStdString();
        entries.insert(o.value("code").toInt(), o);
    }
    // The map is keyed by code, so a repeated code overwrites its earlier line and leaves the map
    // smaller than the line count.
    ASSERT_EQ(entries.size(), lines.size()) << "a code is printed twice";
    ASSERT_EQ(entries.size(), qsizetype(ElementCatalogue().size()));
    for (const tElementInfo& e : ElementCatalogue())
        EXPECT_TRUE(entries.contains(e.code)) << e.code;

    const struct {
        int code;
        const char* help;
        const char* description;
        int cls;
    } cases[] = {
        {200001, "CmdStep", "idź jedno pole do przodu", 3},
        {200037, "CmdNot", " i ", 22},
        {200027, "BlockMark", "", 3},
        {200060, "CmdKbdInput", "czytaj numer lub ciąg znaków z klawiatury", 15},
        {200068, "Parentheses", "", 13},
        {200091, "Heap", " stos ", 15},
        {200238, "Programming", "wskaźnik myszy ", 6},
        {200703, "Programming", "", 3},
    };
    for (const auto& c : cases) {
        // A code missing from the output yields an empty object, and toInt(-1) then keeps its
        // class from matching any real one.
        const QJsonObject o = entries.value(c.code);
        EXPECT_EQ(o.value("help").toString(), QLatin1String(c.help)) << c.code;
        // Descriptions go through fromUtf8 because some hold non-ASCII letters; help names are
        // plain ASCII.
        EXPECT_EQ(o.value("description").toString(), QString::fromUtf8(c.description)) << c.code;
        EXPECT_EQ(o.value("class").toInt(-1), c.cls) << c.code;
    }
}
