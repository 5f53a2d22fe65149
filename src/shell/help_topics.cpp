// The help's table of topics: one row per topic name, pointing at a page of resources/help
// and an anchor in it. Several topics may share a place; each topic has exactly one row.
#include "shell/help_topics.h"

#include <QHash>

namespace kortie::shell {

namespace {

// One topic row: three Latin-1 string literals, turned into QStrings only when the index or a list
// is built.
struct tTopicRow {
    const char* topic;
    // A file name relative to HelpResourceFolder, not a path.
    const char* page;
    const char* anchor;  // "" for the top of the page
};

// Pages first by the main window's own topics, then the element topics by page and section.
constexpr tTopicRow TopicRows[] = {
    {"Contents", "index.html", ""},
    {"About", "about.html", ""},
    {"BuildScene", "building.html", ""},
    {"ConjureScene", "conjuring.html", ""},
    {"Programming", "programming.html", ""},
    {"Painter", "painter.html", ""},
    {"CmdEnter", "programming.html", "wiersze"},
    {"CmdSpace", "programming.html", "wiersze"},
    {"LogicalRow", "programming.html", "wiersze"},
    {"Digits", "programming.html", "liczby"},
    {"TypeReal", "programming.html", "liczby"},
    {"CommaPopup", "programming.html", "liczby"},
    {"Literal", "programming.html", "literaly"},
    {"CmdLiteral", "programming.html", "literaly"},
    {"LineComment", "programming.html", "komentarze"},
    {"BlockComment", "programming.html", "komentarze"},
    {"TxtComment", "programming.html", "komentarze"},
    {"Comment", "programming.html", "komentarze"},
    {"Properties", "programming.html", "nowy-element"},
    {"UnderConstruction", "programming.html", "w-budowie"},
    {"CmdStep", "wizard.html", "idz"},
    {"CmdLeft", "wizard.html", "zwroty"},
    {"CmdRight", "wizard.html", "zwroty"},
    {"CmdTurn", "wizard.html", "zwroty"},
    {"KortiesDirection", "wizard.html", "zwroty"},
    {"CmdHide", "wizard.html", "niewidzialny"},
    {"CmdUnhide", "wizard.html", "niewidzialny"},
    {"CmdSpeed", "wizard.html", "szybkosc"},
    {"Objects", "wizard.html", "czarowanie"},
    {"AnyObject", "wizard.html", "czarowanie"},
    {"CmdMrak", "wizard.html", "czarowanie"},
    {"CmdNeMrak", "wizard.html", "czarowanie"},
    {"CmdTransparent", "wizard.html", "czarowanie"},
    {"NumberOfObject", "wizard.html", "numer-przedmiotu"},
    {"Coordinates", "wizard.html", "wspolrzedne"},
    {"AdvancedCoordinates", "wizard.html", "wspolrzedne"},
    {"KortiesCoordinates", "wizard.html", "wspolrzedne"},
    {"CmdBlueXY", "wizard.html", "wspolrzedne"},
    {"CmdKortie", "wizard.html", "wspolrzedne"},
    {"CmdDelta", "wizard.html", "wspolrzedne"},
    {"Screen", "wizard.html", "ekran"},
    {"CmdInfinity", "control.html", "powtorzenia"},
    {"BlockMark", "control.html", "bloki"},
    {"Selection", "control.html", "jesli"},
    {"WhileCycle", "control.html", "dopoki"},
    {"ForCycle", "control.html", "dla"},
    {"CmdBreak", "control.html", "przerwij"},
    {"Variables", "variables.html", "szuflady"},
    {"Constants", "variables.html", "stale"},
    {"SystemConstants", "variables.html", "stale"},
    {"AssignmentOperator", "variables.html", "przydziel"},
    {"CmdInterval", "variables.html", "przydziel"},
    {"ExprBinarOp", "variables.html", "rachunki"},
    {"ExprUnarOp", "variables.html", "rachunki"},
    {"Parentheses", "variables.html", "rachunki"},
    {"ExprBitOp", "variables.html", "rachunki"},
    {"CmdEqual", "variables.html", "porownania"},
    {"CmdNot", "variables.html", "porownania"},
    {"RandomNumber", "variables.html", "losowe"},
    {"FceSin", "variables.html", "funkcje"},
    {"FceCos", "variables.html", "funkcje"},
    {"FceTan", "variables.html", "funkcje"},
    {"FceAbsValue", "variables.html", "funkcje"},
    {"FceFunctionSet", "variables.html", "funkcje"},
    {"FceInt", "variables.html", "funkcje"},
    {"FceLn", "variables.html", "funkcje"},
    {"FcePower", "variables.html", "funkcje"},
    {"FceReal", "variables.html", "funkcje"},
    {"MathFunctions", "variables.html", "funkcje"},
    {"StrLen", "variables.html", "napisy"},
    {"StrPos", "variables.html", "napisy"},
    {"StrToUpper", "variables.html", "napisy"},
    {"Num2Str", "variables.html", "napisy"},
    {"KbdCode2Char", "variables.html", "napisy"},
    {"IndexedVariable", "variables.html", "tablice"},
    {"Time", "variables.html", "daty"},
    {"Date", "variables.html", "daty"},
    {"DateTime", "variables.html", "daty"},
    {"Num2DateTime", "variables.html", "daty"},
    {"Heap", "variables.html", "stos"},
    {"SystemError", "variables.html", "bledy"},
    {"Procedures", "helpers.html", "pomocnik"},
    {"CmdCallHelper", "helpers.html", "wolanie"},
    {"CmdExit", "helpers.html", "zakoncz"},
    {"Graphic", "drawing.html", "ksztalty"},
    {"Colors", "drawing.html", "kolory"},
    {"Color", "drawing.html", "kolory"},
    {"CmdXor", "drawing.html", "xor"},
    {"OutText", "drawing.html", "tekst"},
    {"OTFont", "drawing.html", "tekst"},
    {"Format", "drawing.html", "tekst"},
    {"CmdPicture", "drawing.html", "obrazki"},
    {"PaintObject", "drawing.html", "obrazki"},
    {"Freeze", "drawing.html", "zamrozenie"},
    {"Area", "drawing.html", "obszary"},
    {"CmdKey", "keys.html", "klawisze"},
    {"KbdInputChar", "keys.html", "klawisze"},
    {"KbdReadChar", "keys.html", "klawisze"},
    {"CmdPressed", "keys.html", "klawisze"},
    {"CmdWaitKeyTime", "keys.html", "klawisze"},
    {"KbdEmptyQueue", "keys.html", "bufor"},
    {"KbdNoKey", "keys.html", "bufor"},
    {"KbdEsc", "keys.html", "bufor"},
    {"KbdChar", "keys.html", "znaki"},
    {"KbdScanCode", "keys.html", "znaki"},
    {"KbdAscii", "keys.html", "znaki"},
    {"CmdKbdInput", "keys.html", "znaki"},
    {"Mouse", "keys.html", "mysz"},
    {"MouseCoordinates", "keys.html", "mysz"},
    {"Events", "keys.html", "zdarzenia"},
    {"CmdWaitTime", "keys.html", "czekanie"},
    {"Stopwatch", "keys.html", "czekanie"},
    {"AniIDDef", "animation.html", "animowany"},
    {"CmdAniPlay", "animation.html", "graj"},
    {"CmdAniHidePlay", "animation.html", "graj"},
    {"CmdAniNumber", "animation.html", "liczba"},
    {"CmdAniTime", "animation.html", "czas"},
    {"CmdAniVisibility", "animation.html", "widzialnosc"},
    {"CmdAniTrail", "animation.html", "widzialnosc"},
    {"CmdAniStartEnd", "animation.html", "automatyczna"},
    {"CmdAniStyle", "animation.html", "styl"},
    {"CmdAniPhase", "animation.html", "styl"},
    {"CmdBeep", "sounds.html", "pik"},
    {"MultimediaCommands", "sounds.html", "muzyka"},
    {"CDSong", "sounds.html", "cd"},
    {"AVIFiles", "sounds.html", "filmy"},
    {"MultimediaTable", "sounds.html", "tablica"},
    {"Files", "files.html", "pliki"},
    {"FileLength", "files.html", "wielkosc"},
    {"Folders", "files.html", "foldery"},
    {"FFAtributes", "files.html", "wlasciwosci"},
};

// The fallback page for unknown topics, and the first entry of HelpPages even though the table's
// first row names it too.
const QString ContentsPage = QStringLiteral("index.html");

const QHash<QString, tHelpPlace>& TopicIndex()
{
    // A function-local static, built on the first call and shared by HelpPlace and
    // IsKnownHelpTopic, so the table is turned into a hash only once; C++ guarantees the
    // initialiser runs once even with concurrent first calls.
    static const QHash<QString, tHelpPlace> index = [] {
        QHash<QString, tHelpPlace> h;
        for (const tTopicRow& row : TopicRows)
            h.insert(QString::fromLatin1(row.topic),
                     {QString::fromLatin1(row.page), QString::fromLatin1(row.anchor)});
        return h;
    }();
    return index;
}

}  // namespace

tHelpPlace HelpPlace(const QString& topic)
{
    // Lookup is by exact, case-sensitive QString key, so "objects" does not find "Objects".
    const auto it = TopicIndex().constFind(topic);
    if (it == TopicIndex().constEnd())
        return {ContentsPage, QString()};
    return *it;
}

bool IsKnownHelpTopic(const QString& topic)
{
    // Asks the same index as HelpPlace, so it agrees with it on what counts as known.
    return TopicIndex().contains(topic);
}

QStringList HelpTopicNames()
{
    QStringList names;
    // Walks the array rather than the hash, whose iteration order is unspecified, so the names
    // come out in table order.
    for (const tTopicRow& row : TopicRows)
        names << QString::fromLatin1(row.topic);
    return names;
}

QStringList HelpPages()
{
    // The contents page is put in first; the rest follow in order of first appearance, so
    // index.html, about.html, building.html and so on each appear once. The linear contains check
    // suits a list of a dozen pages.
    QStringList pages{ContentsPage};
    for (const tTopicRow& row : TopicRows) {
        const QString page = QString::fromLatin1(row.page);
        if (!pages.contains(page))
            pages << page;
    }
    return pages;
}

QUrl HelpUrl(const tHelpPlace& place)
{
    // "qrc" + ":/help/" + "wizard.html" gives "qrc:/help/wizard.html", which QUrl parses as the
    // qrc scheme with path /help/wizard.html.
    QUrl url(QStringLiteral("qrc") + HelpResourceFolder + place.page);
    // A fragment is set only for a non-empty anchor, so {"wizard.html", "idz"} gives
    // qrc:/help/wizard.html#idz and top-of-page places carry no "#".
    if (!place.anchor.isEmpty())
        url.setFragment(place.anchor);
    return url;
}

QUrl HelpTopicUrl(const QString& topic)
{
    // Unknown topics therefore give the contents page's URL.
    return HelpUrl(HelpPlace(topic));
}

}  // namespace kortie::shell
