/*
 * Keeps the table of areas and files and the area editor's geometry. It maps the six categories to
 * the element codes that refer to them, and reads and writes references to entries in a program's
 * element stream. It splits button and file dialog texts at '|', and stores entry texts as
 * Windows-1250 bytes in per-category groups. In each group, index n-1 holds entry n, and trailing
 * empty entries are trimmed, so every reader must treat a short group as empty entries. Area
 * records are parsed from and formatted back into the Areas group, and every geometry function
 * starts from AreaRect.
 */
#include "runtime/file_table.h"

#include "base/cp1250.h"
#include "world/scene.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kortie::runtime {

using language::AreaUnset;
using language::tArea;
using language::tFileTableText;
using namespace language::codes;

namespace {

// Guards every table access: a category cast from an int may lie outside the enum, and entries
// count from 1, so 0 and anything above TableEntries are refused.
bool Inside(tTableCategory category, int n)
{
    const int c = int(category);
    return c >= 0 && c < TableCategories && n >= 1 && n <= TableEntries;
}

}  // namespace

// Each category has its own element, so CategoryOfElement can invert this mapping by scanning; the
// final 0 is reached only for a value outside the enum.
int CategoryElement(tTableCategory category)
{
    switch (category) {
    case tTableCategory::Areas:
        return CmdArea;
    case tTableCategory::Files:
        return ElFile;
    case tTableCategory::Wave:
        return CmdWave;
    case tTableCategory::Midi:
        return CmdMidi;
    case tTableCategory::Pictures:
        return CmdPicture;
    case tTableCategory::Avi:
        return CmdVideo;
    }
    return 0;
}

std::optional<tTableCategory> CategoryOfElement(language::tElementCode code)
{
    // The element is masked with CodeBits before the comparison, so extra bits on an element do
    // not stop it from matching its category.
    for (int c = 0; c < TableCategories; ++c) {
        if (CategoryElement(tTableCategory(c)) == language::CodeBits(code))
            return tTableCategory(c);
    }
    return std::nullopt;
}

std::optional<tTableReference> ReadTableReference(std::span<const language::tElementCode> elements, int index)
{
    if (index < 0 || index >= int(elements.size()))
        return std::nullopt;
    const std::optional<tTableCategory> category = CategoryOfElement(elements[size_t(index)]);
    if (!category)
        return std::nullopt;
    tTableReference ref;
    ref.category = *category;
    // Positions past the end read as 0, which is neither a digit nor a minus, so a reference at
    // the program's end simply stops there.
    const auto codeAt = [&](int i) { return i < int(elements.size()) ? language::CodeBits(elements[size_t(i)]) : 0; };
    const auto isDigit = [](language::tElementCode c) { return c >= ElDigit0 && c <= ElDigit9; };
    int at = index + 1;
    // Only a picture takes the minus, and only when a digit follows it; any other minus is left to
    // the expression, and the reference then has no number.
    const bool minus = *category == tTableCategory::Pictures && codeAt(at) == OpMinus && isDigit(codeAt(at + 1));
    if (minus)
        ++at;
    int entry = 0;
    int end = at;
    // The loop stops once the value exceeds TableEntries, so a long run of digits cannot overflow.
    // Digits 2,5,0 give 250, which is too large, so the reference keeps entry 0 and length 1.
    while (isDigit(codeAt(end)) && entry <= TableEntries) {
        entry = entry * 10 + (codeAt(end) - ElDigit0);
        ++end;
    }
    // A longer number, or one followed by a decimal point, is not an entry's number.
    if (isDigit(codeAt(end)) || codeAt(end) == ElDecimalPoint || entry > TableEntries)
        return ref;
    // Only when at least one digit was read. The length counts the element, the minus and the
    // digits: picture, minus, 1, 2 gives length 4.
    if (end > at) {
        ref.entry = entry;
        ref.transparent = minus;
        ref.length = end - index;
    }
    return ref;
}

// The first category element met going back decides the answer: if its reference reaches `index`,
// that element is the start, otherwise none is. Any element that is neither a digit nor a minus
// ends the search. For picture, -, 1, 2 and index 3, starts 3, 2 and 1 are not category elements;
// start 0 has length 4, and 0+4 > 3, so the result is 0.
std::optional<int> TableReferenceAround(std::span<const language::tElementCode> elements, int index)
{
    // A reference is at most the element, a minus and three digits long.
    for (int start = index; start >= 0 && start >= index - 4 && start < int(elements.size()); --start) {
        const language::tElementCode code = language::CodeBits(elements[size_t(start)]);
        if (const std::optional<tTableReference> ref = ReadTableReference(elements, start))
            return start + ref->length > index ? std::optional<int>(start) : std::nullopt;
        if (!(code >= ElDigit0 && code <= ElDigit9) && code != OpMinus)
            return std::nullopt;
    }
    return std::nullopt;
}

// The entry is clamped, so 0 is written as entry 1 and 999 as TableEntries. Each digit is added to
// ElDigit0, which is the form ReadTableReference reads back.
std::vector<language::tElementCode> TableReferenceElements(tTableCategory category, int entry, bool transparent)
{
    std::vector<language::tElementCode> codes = {CategoryElement(category)};
    if (transparent && category == tTableCategory::Pictures)
        codes.push_back(OpMinus);
    for (const QChar digit : QString::number(std::clamp(entry, 1, TableEntries)))
        codes.push_back(ElDigit0 + digit.digitValue());
    return codes;
}

// Only the first '|' splits the text: "&OK|Przyjmij zmiany" gives the caption "&OK". A text
// without '|' is all caption.
QString ButtonCaption(const QString& text)
{
    const qsizetype bar = text.indexOf(u'|');
    return bar < 0 ? text : text.left(bar);
}

// The hint is everything after the first '|', so it may hold further bars; a text without '|' has
// no hint.
QString ButtonHint(const QString& text)
{
    const qsizetype bar = text.indexOf(u'|');
    return bar < 0 ? QString() : text.mid(bar + 1);
}

// The text is title|name|patterns|name|patterns…; a final name without patterns is dropped. For
// example, "Dźwięki|WAVE|*.wav;*.wave|Wszystkie|*.*" gives the title "Dźwięki" and the filter
// "WAVE (*.wav *.wave);;Wszystkie (*)", because the toolkit separates patterns with spaces.
tFileDialogText FileDialogText(const QString& text)
{
    const QStringList parts = text.split(u'|');
    tFileDialogText d;
    d.title = parts.value(0);
    QStringList filters;
    for (qsizetype i = 1; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // "*.*" of the other system is every file, with or without a point.
        if (patterns == QStringLiteral("*.*"))
            patterns = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    d.filter = filters.join(QStringLiteral(";;"));
    return d;
}

// A group ends at its last non-empty entry, so any entry past the group's size reads as empty
// text.
QString EntryText(const tFileTableText& table, tTableCategory category, int n)
{
    if (!Inside(category, n))
        return {};
    const auto& group = table.groups[size_t(category)];
    return size_t(n) <= group.size() ? FromCp1250(group[size_t(n - 1)]) : QString();
}

// The 255 limit applies to the encoded bytes. Storing an empty text beyond the group's end leaves
// the group as it was and still reports success; any other text past the end first grows the group
// to n entries.
bool SetEntryText(tFileTableText& table, tTableCategory category, int n, const QString& text)
{
    if (!Inside(category, n))
        return false;
    auto& group = table.groups[size_t(category)];
    const QByteArray bytes = ToCp1250(text).left(255);
    if (size_t(n) > group.size()) {
        if (bytes.isEmpty())
            return true;
        group.resize(size_t(n));
    }
    group[size_t(n - 1)] = bytes;
    // Trailing empty entries are not kept, so that an unchanged table compares equal.
    while (!group.empty() && group.back().isEmpty())
        group.pop_back();
    return true;
}

// Raw bytes go to ParseAreaText without decoding. Areas past the stored group keep their
// default-constructed record.
tAreaRecords ParseAreas(const tFileTableText& table)
{
    tAreaRecords areas;
    const auto& group = table.groups[size_t(tTableCategory::Areas)];
    for (size_t i = 0; i < areas.size() && i < group.size(); ++i)
        areas[i] = language::ParseAreaText(group[i]);
    return areas;
}

// Every one of the TableEntries entries is rewritten through SetEntryText, so an area that formats
// to an empty text clears its entry, and trailing empties are trimmed again.
void FormatAreas(const tAreaRecords& areas, tFileTableText& table)
{
    for (int n = 1; n <= TableEntries; ++n)
        SetEntryText(table, tTableCategory::Areas, n,
                     FromCp1250(language::FormatAreaText(areas[size_t(n - 1)])));
}

// The chosen file's cleaned folder is compared with the cleaned project folder as strings. With
// the project at "/p", "/p/a.wav" is stored as "a.wav" but "/p/sub/a.wav" keeps its full path.
// Without a project folder the full path is always kept.
QString StoredEntryName(const QString& chosenPath, const QString& projectFolder)
{
    const QFileInfo chosen(chosenPath);
    if (!projectFolder.isEmpty()) {
        const QString folder = QFileInfo(projectFolder).absoluteFilePath();
        if (QDir::cleanPath(chosen.absolutePath()) == QDir::cleanPath(folder))
            return chosen.fileName();
    }
    return chosen.absoluteFilePath();
}

// Unset coordinates take the matching scene edge: x1 and y1 become 0, x2 and y2 the last column
// and row. Corners given in reverse order give the same rectangle. Only an undefined area yields a
// null QRect, because two points always span at least one pixel.
QRect AreaRect(const tArea& area)
{
    if (!area.defined)
        return {};
    const int edges[4] = {0, 0, world::SceneWidth - 1, world::SceneHeight - 1};
    int v[4];
    for (size_t i = 0; i < 4; ++i)
        v[i] = area.coordinates[i] == AreaUnset ? edges[i] : area.coordinates[i];
    return QRect(QPoint(std::min(v[0], v[2]), std::min(v[1], v[3])), QPoint(std::max(v[0], v[2]), std::max(v[1], v[3])));
}

// Left is tested before right and top before bottom, so in an area narrower than twice the grip
// the left and top edges win. With a rectangle from (10,10) to (50,50) and a grip of 3, the point
// (12,30) is Left and (52,8) is TopRight.
tAreaPart PartAt(const tArea& area, QPoint p, int grip)
{
    const QRect r = AreaRect(area);
    if (r.isNull())
        return tAreaPart::Outside;
    if (!r.adjusted(-grip, -grip, grip, grip).contains(p))
        return tAreaPart::Outside;
    const bool left = std::abs(p.x() - r.left()) <= grip;
    const bool right = !left && std::abs(p.x() - r.right()) <= grip;
    const bool top = std::abs(p.y() - r.top()) <= grip;
    const bool bottom = !top && std::abs(p.y() - r.bottom()) <= grip;
    if (top && left)
        return tAreaPart::TopLeft;
    if (top && right)
        return tAreaPart::TopRight;
    if (bottom && left)
        return tAreaPart::BottomLeft;
    if (bottom && right)
        return tAreaPart::BottomRight;
    if (top)
        return tAreaPart::Top;
    if (bottom)
        return tAreaPart::Bottom;
    if (left)
        return tAreaPart::Left;
    if (right)
        return tAreaPart::Right;
    return tAreaPart::Inside;
}

// The drag works on the resolved rectangle, so unset coordinates become concrete edges. Edges that
// cross are swapped at the end: dragging the Left edge of x 10..50 by +60 gives x1=70 and x2=50,
// which is stored as 50..70.
tArea DraggedArea(const tArea& start, tAreaPart part, QPoint delta)
{
    const QRect r = AreaRect(start);
    if (r.isNull() || part == tAreaPart::Outside)
        return start;
    int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int dx = delta.x(), dy = delta.y();
    switch (part) {
    case tAreaPart::Inside:
        x1 += dx, x2 += dx, y1 += dy, y2 += dy;
        break;
    case tAreaPart::TopLeft:
        x1 += dx, y1 += dy;
        break;
    case tAreaPart::Top:
        y1 += dy;
        break;
    case tAreaPart::TopRight:
        x2 += dx, y1 += dy;
        break;
    case tAreaPart::Right:
        x2 += dx;
        break;
    case tAreaPart::BottomRight:
        x2 += dx, y2 += dy;
        break;
    case tAreaPart::Bottom:
        y2 += dy;
        break;
    case tAreaPart::BottomLeft:
        x1 += dx, y2 += dy;
        break;
    case tAreaPart::Left:
        x1 += dx;
        break;
    case tAreaPart::Outside:
        break;
    }
    tArea out;
    out.defined = true;
    out.coordinates = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return out;
}

// Each axis is compared on its own and strictly, so a move of exactly DragThreshold pixels is
// still a click.
bool IsDrag(QPoint from, QPoint to)
{
    return std::abs(to.x() - from.x()) > DragThreshold || std::abs(to.y() - from.y()) > DragThreshold;
}

// The scan starts just after `current` and wraps, so repeated clicks at one point step through
// overlapping areas. For current=198 the order is 199, 200, 1, … and 198 comes last. A current
// outside 1..TableEntries starts the scan at area 1.
int NextAreaAt(const tAreaRecords& areas, int current, QPoint p)
{
    const int start = current >= 1 && current <= TableEntries ? current : 0;
    for (int step = 1; step <= TableEntries; ++step) {
        const int n = (start + step - 1) % TableEntries + 1;
        if (AreaRect(areas[size_t(n - 1)]).contains(p))
            return n;
    }
    return 0;
}

// The scan wraps the same way as NextAreaAt, so the search begins with current+1 and ends with
// current itself.
int NextFreeArea(const tAreaRecords& areas, int current)
{
    const int start = current >= 1 && current <= TableEntries ? current : 0;
    for (int step = 1; step <= TableEntries; ++step) {
        const int n = (start + step - 1) % TableEntries + 1;
        if (!areas[size_t(n - 1)].defined)
            return n;
    }
    return 0;
}

}  // namespace kortie::runtime
