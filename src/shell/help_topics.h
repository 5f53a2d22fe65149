// Where the help explains a topic: the help is a set of HTML pages compiled into the program
// under ":/help/", and every topic name the program opens (the pages' context help, the
// menu's contents and about entries, each element's help topic from the catalogue) leads to
// one page and, within it, to an anchor. Unknown topics lead to the contents page, so
// asking for help never ends on a missing page.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace kortie::shell {

// Topic names that the main window opens itself.
inline const QString HelpContents = QStringLiteral("Contents");
inline const QString HelpAbout = QStringLiteral("About");
inline const QString HelpBuilding = QStringLiteral("BuildScene");
inline const QString HelpConjuring = QStringLiteral("ConjureScene");
inline const QString HelpProgramming = QStringLiteral("Programming");
// The items help shown for an item dropped on the building page's help button.
inline const QString HelpItems = QStringLiteral("Objects");

// A place in the help: a page file name ("wizard.html") and an anchor in it (empty for the
// top of the page).
struct tHelpPlace {
    QString page;
    QString anchor;

    friend bool operator==(const tHelpPlace&, const tHelpPlace&) = default;
};

// The place of a topic; topics are matched exactly, an unknown or empty one gives the
// contents page.
tHelpPlace HelpPlace(const QString& topic);
bool IsKnownHelpTopic(const QString& topic);
// Every topic the help knows, in the order of its table.
QStringList HelpTopicNames();
// Every page of the help, contents first.
QStringList HelpPages();

// The folder of the pages among the program's resources, and a place as a URL that a
// text browser opens ("qrc:/help/wizard.html#idz").
inline const QString HelpResourceFolder = QStringLiteral(":/help/");
QUrl HelpUrl(const tHelpPlace& place);
QUrl HelpTopicUrl(const QString& topic);

}  // namespace kortie::shell
