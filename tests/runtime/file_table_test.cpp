// The table of areas and files without a window: entry texts in Windows-1250, area records
// kept beside their texts, names of chosen files, and the area editor's geometry (parts
// under the mouse, drags, clicks, copies).
#include "runtime/file_table.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::runtime;
using language::AreaUnset;
using language::tArea;
using language::tFileTableText;

namespace {

tArea Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    tArea a;
    a.defined = true;
    a.coordinates = {x1, y1, x2, y2};
    return a;
}

}  // namespace

// Entry numbers are counted from one, so entry 3 of the Wave group is stored at index 2 of that
// group. Setting it pads the group with empty entries up to that number, which is why the group's
// size becomes 3. The expected bytes are the Windows-1250 form of the Polish text, so the table
// keeps encoded bytes and EntryText converts them back to the same QString.
TEST(FileTable, EntryTextsAreNumberedFromOneAndStoredInWindows1250)
{
    tFileTableText table;
    const QString polish = QString::fromUtf8("\"gęsi łąka.wav\", 10, 20");
    ASSERT_TRUE(SetEntryText(table, tTableCategory::Wave, 3, polish));
    EXPECT_EQ(table.groups[2].size(), 3u);
    EXPECT_EQ(table.groups[2][2], QByteArray("\"g\xea" "si \xb3\xb9ka.wav\", 10, 20"));
    EXPECT_EQ(EntryText(table, tTableCategory::Wave, 3), polish);
    // Entry 1 exists only as padding and entry 200 lies past the group's end. Both read back as an
    // empty string rather than failing.
    EXPECT_TRUE(EntryText(table, tTableCategory::Wave, 1).isEmpty());
    EXPECT_TRUE(EntryText(table, tTableCategory::Wave, 200).isEmpty());

    // Outside the table nothing is read or written.
    for (int n : {0, 201, -1}) {
        // 0, 201 and -1 fall outside the range 1..200. SetEntryText returns false and leaves the
        // table as it was, and EntryText returns an empty string.
        EXPECT_FALSE(SetEntryText(table, tTableCategory::Files, n, QStringLiteral("x"))) << n;
        EXPECT_TRUE(EntryText(table, tTableCategory::Files, n).isEmpty()) << n;
    }
    // A category value outside the enumeration is refused in the same way as a bad entry number.
    EXPECT_FALSE(SetEntryText(table, tTableCategory(6), 1, QStringLiteral("x")));

    // A text longer than a short string is cut to 255 bytes.
    ASSERT_TRUE(SetEntryText(table, tTableCategory::Files, 200, QString(300, u'a')));
    // Writing entry 200 grows the Files group, which is index 1, to 200 entries. The 300 'a'
    // characters are stored as only 255 bytes.
    EXPECT_EQ(table.groups[1].size(), 200u);
    EXPECT_EQ(table.groups[1][199].size(), 255);

    // Emptying the last entries leaves the same table as never having set them.
    const tFileTableText before = [] {
        tFileTableText t;
        SetEntryText(t, tTableCategory::Wave, 3, QString::fromUtf8("\"gęsi łąka.wav\", 10, 20"));
        return t;
    }();
    // Clearing the last Files entry and clearing Avi entry 150, which was never set, must leave a
    // table equal to the reference. So trailing empty entries are dropped and an empty write past
    // the end adds nothing.
    SetEntryText(table, tTableCategory::Files, 200, QString());
    SetEntryText(table, tTableCategory::Avi, 150, QString());
    EXPECT_EQ(table, before);
}

TEST(FileTable, AreaRecordsComeFromTheTextsAndGoBack)
{
    tFileTableText table;
    // Empty fields between commas parse as AreaUnset. For example, "0,,585," gives y1 and y2 unset
    // while x1 and x2 are set.
    SetEntryText(table, tTableCategory::Areas, 1, QStringLiteral("0,,585,"));
    SetEntryText(table, tTableCategory::Areas, 7, QStringLiteral("-5, 10, 20, 30"));
    tAreaRecords areas = ParseAreas(table);
    EXPECT_EQ(areas[0], (tArea{true, {0, AreaUnset, 585, AreaUnset}}));
    EXPECT_EQ(areas[6], Area(-5, 10, 20, 30));
    // Area entries that were never given text come back as records that are not defined.
    for (size_t i : {1u, 5u, 7u, 199u})
        EXPECT_FALSE(areas[i].defined) << i;

    // FormatAreas writes each defined record back as "x1,y1,x2,y2". An unset coordinate is written
    // as a single space, which gives "0, ,585, ". A record cleared to tArea() leaves its entry
    // empty.
    areas[199] = Area(0, 0, 584, 289);
    areas[6] = tArea();
    FormatAreas(areas, table);
    EXPECT_EQ(EntryText(table, tTableCategory::Areas, 1), QStringLiteral("0, ,585, "));
    EXPECT_TRUE(EntryText(table, tTableCategory::Areas, 7).isEmpty());
    EXPECT_EQ(EntryText(table, tTableCategory::Areas, 200), QStringLiteral("0,0,584,289"));
    // Parsing the formatted text gives back exactly the edited records, so the space written for
    // an unset coordinate reads again as AreaUnset.
    EXPECT_EQ(ParseAreas(table), areas);
}

TEST(FileTable, ChosenFilesOfTheProjectFolderAreStoredBare)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("las"));
    // Only a file lying directly in the project folder is stored as a bare name. A "/./" step or a
    // trailing slash on the folder does not change this. A file in a subfolder or beside the
    // folder keeps its whole path.
    EXPECT_EQ(StoredEntryName(project + QStringLiteral("/ptak.wav"), project), QStringLiteral("ptak.wav"));
    EXPECT_EQ(StoredEntryName(project + QStringLiteral("/./ptak.wav"), project + QStringLiteral("/")),
              QStringLiteral("ptak.wav"));
    EXPECT_EQ(StoredEntryName(project + QStringLiteral("/dzwieki/ptak.wav"), project),
              project + QStringLiteral("/dzwieki/ptak.wav"));
    EXPECT_EQ(StoredEntryName(dir.filePath(QStringLiteral("ptak.wav")), project), dir.filePath(QStringLiteral("ptak.wav")));
}

TEST(FileTable, FileDialogTextsBecomeTitleAndFilters)
{
    // The text is split at '|': the first part becomes the title, and the remaining parts pair a
    // description with patterns. Patterns separated by ';' become space-separated inside
    // parentheses, "*.*" becomes "*", and pairs are joined with ";;".
    const tFileDialogText d =
        FileDialogText(QString::fromUtf8("Wybierz muzykę MIDI|muzyka MIDI|*.mid;*.rmi|Wszystkie pliki|*.*"));
    EXPECT_EQ(d.title, QString::fromUtf8("Wybierz muzykę MIDI"));
    EXPECT_EQ(d.filter, QStringLiteral("muzyka MIDI (*.mid *.rmi);;Wszystkie pliki (*)"));
    // The caption is the part before '|' and the hint is the part after it. With no '|' there is
    // no hint.
    EXPECT_EQ(ButtonCaption(QStringLiteral("&OK|Przyjmij zmiany")), QStringLiteral("&OK"));
    EXPECT_EQ(ButtonHint(QStringLiteral("Usuń|Usuń blok wybrany")), QStringLiteral("Usuń blok wybrany"));
    EXPECT_TRUE(ButtonHint(QStringLiteral("&Uruchom")).isEmpty());
}

TEST(AreaGeometry, PartsUnderTheMouse)
{
    // The edges of this area are at 100 and 200 across and at 50 and 150 down.
    const tArea a = Area(100, 50, 200, 150);
    const struct {
        QPoint p;
        tAreaPart part;
    } cases[] = {
        {{100, 50}, tAreaPart::TopLeft},    {{203, 47}, tAreaPart::TopRight},  {{98, 152}, tAreaPart::BottomLeft},
        {{200, 150}, tAreaPart::BottomRight}, {{150, 52}, tAreaPart::Top},   {{150, 149}, tAreaPart::Bottom},
        {{101, 100}, tAreaPart::Left},      {{197, 100}, tAreaPart::Right},    {{150, 100}, tAreaPart::Inside},
        {{96, 100}, tAreaPart::Outside},    {{150, 154}, tAreaPart::Outside},  {{0, 0}, tAreaPart::Outside},
    };
    // A point counts for a corner or edge within 3 pixels on either side. For example, (203, 47)
    // is 3 pixels beyond both edges and is still TopRight, and (197, 100) is Right. At 4 pixels
    // away, (96, 100) and (150, 154) are Outside.
    for (const auto& c : cases)
        EXPECT_EQ(PartAt(a, c.p), c.part) << c.p.x() << "," << c.p.y();
    // An area that is not defined has no parts, so any point is Outside.
    EXPECT_EQ(PartAt(tArea(), QPoint(0, 0)), tAreaPart::Outside);
    // Unset coordinates stand for the scene's edges.
    EXPECT_EQ(AreaRect(tArea{true, {0, AreaUnset, 585, AreaUnset}}), QRect(QPoint(0, 0), QPoint(585, 289)));
    // Corners given in reverse order are swapped into a normal rectangle.
    EXPECT_EQ(AreaRect(Area(50, 60, 10, 20)), QRect(QPoint(10, 20), QPoint(50, 60)));
}

TEST(AreaGeometry, DragsMoveResizeAndStayNormalised)
{
    // Each case drags the same area, so every result is measured from 100, 50, 200, 150.
    const tArea a = Area(100, 50, 200, 150);
    const struct {
        tAreaPart part;
        QPoint delta;
        tArea result;
    } cases[] = {
        {tAreaPart::Inside, {20, -10}, Area(120, 40, 220, 140)},
        {tAreaPart::TopLeft, {-30, 5}, Area(70, 55, 200, 150)},
        {tAreaPart::Right, {7, 99}, Area(100, 50, 207, 150)},
        {tAreaPart::Bottom, {0, -20}, Area(100, 50, 200, 130)},
        {tAreaPart::Left, {150, 0}, Area(200, 50, 250, 150)},  // dragged past the other side
        {tAreaPart::TopRight, {-150, 150}, Area(50, 150, 100, 200)},
        {tAreaPart::Outside, {10, 10}, a},
    };
    // Inside moves both corners. An edge moves only its own coordinate: Right with (7, 99) sets x2
    // to 207 and ignores the 99. When an edge passes the opposite side the result is normalised.
    // For example, Left with +150 puts x1 at 250, beyond x2 at 200, which gives 200..250. Outside
    // returns the area unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(DraggedArea(a, c.part, c.delta), c.result) << int(c.part);
    // Moving an area with unset coordinates sets them.
    EXPECT_EQ(DraggedArea(tArea{true, {0, AreaUnset, 100, AreaUnset}}, tAreaPart::Inside, QPoint(5, 5)),
              Area(5, 5, 105, 294));
    // Each axis is tested on its own. (4, -4) is not a drag even though its distance is about 5.7,
    // while 5 pixels along one axis is a drag.
    EXPECT_FALSE(IsDrag(QPoint(10, 10), QPoint(14, 6)));
    EXPECT_TRUE(IsDrag(QPoint(10, 10), QPoint(15, 10)));
    EXPECT_TRUE(IsDrag(QPoint(10, 10), QPoint(10, 5)));
}

TEST(AreaGeometry, ClicksCycleThroughTheAreasAtAPointAndCopiesFindAFreeNumber)
{
    tAreaRecords areas;
    // Records are indexed from zero while area numbers start at one, as the trailing numbers show.
    areas[2] = Area(0, 0, 100, 100);     // 3
    areas[9] = Area(50, 50, 150, 150);   // 10
    areas[199] = Area(0, 0, 584, 289);   // 200
    const QPoint both(60, 60);
    // The point (60, 60) lies in areas 3, 10 and 200. Each click returns the next of these after
    // the current number, wrapping from 200 back to 3. The point (10, 10) lies only in areas 3 and
    // 200.
    EXPECT_EQ(NextAreaAt(areas, 3, both), 10);
    EXPECT_EQ(NextAreaAt(areas, 10, both), 200);
    EXPECT_EQ(NextAreaAt(areas, 200, both), 3);
    EXPECT_EQ(NextAreaAt(areas, 3, QPoint(10, 10)), 200);
    EXPECT_EQ(NextAreaAt(areas, 200, QPoint(10, 10)), 3);
    tAreaRecords lone;
    lone[4] = Area(0, 0, 10, 10);
    EXPECT_EQ(NextAreaAt(lone, 5, QPoint(5, 5)), 5) << "the current area comes last";
    // When no area holds the point, the result is 0.
    EXPECT_EQ(NextAreaAt(lone, 5, QPoint(50, 50)), 0);

    // The search starts after the given number. From 9 it finds 10 taken and returns 11. From 199
    // it finds 200 taken and wraps to 1.
    EXPECT_EQ(NextFreeArea(areas, 3), 4);
    EXPECT_EQ(NextFreeArea(areas, 9), 11);
    EXPECT_EQ(NextFreeArea(areas, 199), 1) << "after 200 the search wraps";
    tAreaRecords full;
    full.fill(Area(1, 1, 2, 2));
    // When every record is defined there is no free number, and the result is 0.
    EXPECT_EQ(NextFreeArea(full, 1), 0);
    full[0] = tArea();
    // The starting number itself is checked last, so with only record 0 free the search from 1
    // returns 1 after the wrap.
    EXPECT_EQ(NextFreeArea(full, 1), 1);
}
