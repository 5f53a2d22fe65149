// The help's topic table against the help pages compiled into the program: every topic an
// element of the catalogue can ask for, and every topic of the main window, leads to a page
// that exists and an anchor that page holds; links and pictures between pages are whole.
#include "shell/help_topics.h"

#include "language/element_catalogue.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace kortie::shell {
namespace {

QString PageText(const QString& page)
{
    QFile file(HelpResourceFolder + page);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QSet<QString> Anchors(const QString& html)
{
    QSet<QString> anchors;
    static const QRegularExpression re(QStringLiteral(R"re((?:name|id)="([^"]+)")re"));
    for (const auto& m : re.globalMatch(html))
        anchors.insert(m.captured(1));
    return anchors;
}

// True when the place is a page of the help and, for a non-empty anchor, the page holds it.
::testing::AssertionResult PlaceExists(const QString& topic, const tHelpPlace& place)
{
    const QString html = PageText(place.page);
    if (html.isEmpty())
        return ::testing::AssertionFailure() << topic.toStdString() << ": no page " << place.page.toStdString();
    if (!place.anchor.isEmpty() && !Anchors(html).contains(place.anchor))
        return ::testing::AssertionFailure() << topic.toStdString() << ": " << place.page.toStdString()
                                             << " has no anchor " << place.anchor.toStdString();
    return ::testing::AssertionSuccess();
}

TEST(HelpTopicsTest, EveryElementTopicLeadsToAnExistingPageAndAnchor)
{
    using namespace kortie::language;
    const tTextStore noTexts;
    QList<tElementCode> codes;
    for (const tElementInfo& e : ElementCatalogue())
        codes << e.code;
    // Codes whose topic follows from their bank: items, keys, constants of both kinds,
    // drawers and baskets, comments, literals, and an uncatalogued bank-200 code.
    codes << 1 << 12150 << 201001 << 202001 << 202134 << 202150 << 203001 << 204150 << 208001 << 210150
          << 300000 << 310000 << 200999;
    QSet<QString> seen;
    for (tElementCode code : codes) {
        const QString topic = HelpTopic(code, noTexts);
        seen.insert(topic);
        EXPECT_TRUE(IsKnownHelpTopic(topic)) << code << " asks for " << topic.toStdString();
        EXPECT_TRUE(PlaceExists(topic, HelpPlace(topic))) << "code " << code;
    }
    // The bank rules really were reached, not only the catalogue's table.
    for (const char* t : {"Objects", "CmdKey", "Constants", "SystemConstants", "Variables", "Comment", "CmdLiteral"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(t))) << t;
}

TEST(HelpTopicsTest, EveryTopicOfTheTableExists)
{
    for (const QString& topic : HelpTopicNames())
        EXPECT_TRUE(PlaceExists(topic, HelpPlace(topic)));
}

TEST(HelpTopicsTest, MainWindowTopicsOpenTheirPages)
{
    struct tCase {
        QString topic;
        QString page;
    };
    const tCase cases[] = {
        {HelpContents, QStringLiteral("index.html")},
        {HelpAbout, QStringLiteral("about.html")},
        {HelpBuilding, QStringLiteral("building.html")},
        {HelpConjuring, QStringLiteral("conjuring.html")},
        {HelpProgramming, QStringLiteral("programming.html")},
        // Unknown topics, an empty one and one in the wrong case open the contents.
        {QString(), QStringLiteral("index.html")},
        {QStringLiteral("NoSuchTopic"), QStringLiteral("index.html")},
        {QStringLiteral("buildscene"), QStringLiteral("index.html")},
    };
    for (const tCase& c : cases) {
        const tHelpPlace place = HelpPlace(c.topic);
        EXPECT_EQ(place.page, c.page) << c.topic.toStdString();
        EXPECT_TRUE(place.anchor.isEmpty()) << c.topic.toStdString();
        EXPECT_TRUE(PlaceExists(c.topic, place));
    }
    EXPECT_FALSE(IsKnownHelpTopic(QStringLiteral("NoSuchTopic")));
}

TEST(HelpTopicsTest, TopicUrlsNameTheCompiledPageAndAnchor)
{
    EXPECT_EQ(HelpTopicUrl(QStringLiteral("CmdStep")).toString(), QStringLiteral("qrc:/help/wizard.html#idz"));
    EXPECT_EQ(HelpTopicUrl(HelpBuilding).toString(), QStringLiteral("qrc:/help/building.html"));
    EXPECT_EQ(HelpTopicUrl(QStringLiteral("???")).toString(), QStringLiteral("qrc:/help/index.html"));
}

// Every page is reachable from the contents, and every link and picture of every page
// leads to something the help holds.
TEST(HelpTopicsTest, LinksAndPicturesOfEveryPageAreWhole)
{
    static const QRegularExpression href(QStringLiteral(R"re(href="([^"]*)")re"));
    static const QRegularExpression img(QStringLiteral(R"re(<img src="([^"]*)")re"));
    QSet<QString> linkedFromContents;
    for (const QString& page : HelpPages()) {
        const QString html = PageText(page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        for (const auto& m : href.globalMatch(html)) {
            const QString link = m.captured(1);
            const qsizetype hash = link.indexOf(u'#');
            const QString target = hash < 0 ? link : link.left(hash);
            const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
            EXPECT_FALSE(target.contains(u':')) << page.toStdString() << " leaves the help: " << link.toStdString();
            const tHelpPlace place{target.isEmpty() ? page : target, anchor};
            EXPECT_TRUE(PlaceExists(link, place)) << "in " << page.toStdString();
            if (page == QLatin1String("index.html"))
                linkedFromContents.insert(target);
        }
        for (const auto& m : img.globalMatch(html))
            EXPECT_TRUE(QFile::exists(HelpResourceFolder + m.captured(1))) << m.captured(1).toStdString();
    }
    for (const QString& page : HelpPages()) {
        if (page != QLatin1String("index.html")) {
            EXPECT_TRUE(linkedFromContents.contains(page)) << page.toStdString() << " is not in the contents";
        }
    }
}

}  // namespace
}  // namespace kortie::shell
