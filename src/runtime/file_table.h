// The table of areas and files as its window and the area editor see it: six categories of
// entries numbered 1..200, each a text of at most 255 Windows-1250 bytes. The areas keep a
// record beside their texts (ParseAreas, FormatAreas); the geometry of the area editor
// (which part of an area lies under the mouse, what a drag does to it, which area a click
// selects and where a copy goes) is here so that it holds without a window.
#pragma once

#include "base/text_ids.h"
#include "language/area.h"
#include "language/program.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kortie::runtime {

enum class tTableCategory { Areas = 0, Files = 1, Wave = 2, Midi = 3, Pictures = 4, Avi = 5 };
inline constexpr int TableCategories = language::FileTableGroups;
inline constexpr int TableEntries = language::FileTableEntries;

// The caption of a button text ("&OK|Przyjmij zmiany") and its hint.
QString ButtonCaption(const QString& text);
QString ButtonHint(const QString& text);
// A file dialog text turned into a title and a filter the toolkit's dialog takes
// ("Dźwięki WAVE (*.wav);;Wszystkie pliki (*)").
struct tFileDialogText {
    QString title;
    QString filter;
};
tFileDialogText FileDialogText(const QString& text);

// The element codes that refer to an entry of each category (the grab icons).
int CategoryElement(tTableCategory category);
// The category whose entries an element refers to; nothing for any other element.
std::optional<tTableCategory> CategoryOfElement(language::tElementCode code);

// A reference to an entry as a program writes it: the category's element, for a picture
// drawn leaving out its own transparent colour a minus, then the entry's number in digits.
struct tTableReference {
    tTableCategory category = tTableCategory::Areas;
    int entry = 0;             // 1..200; 0 when no number follows the element
    bool transparent = false;  // pictures only: the minus before the number
    int length = 1;            // the elements it takes, from the category element on
    bool operator==(const tTableReference&) const = default;
};
// The reference that starts at `index`; nothing when no category element stands there. A
// number of more digits than an entry has is not a number of this reference.
std::optional<tTableReference> ReadTableReference(std::span<const language::tElementCode> elements, int index);
// Where the reference that element `index` belongs to starts (its category element, or a
// minus or digit of its number); nothing when it belongs to none.
std::optional<int> TableReferenceAround(std::span<const language::tElementCode> elements, int index);
// The elements of a reference to entry `entry` (1..200); the minus only for a picture.
std::vector<language::tElementCode> TableReferenceElements(tTableCategory category, int entry, bool transparent);

// Entry `n` (1..200) of a category; empty outside the table.
QString EntryText(const language::tFileTableText& table, tTableCategory category, int n);
// Stores a text, cut to 255 bytes in Windows-1250; false (nothing changed) outside the table.
bool SetEntryText(language::tFileTableText& table, tTableCategory category, int n, const QString& text);

// The 200 area records, index 0 for area 1.
using tAreaRecords = std::array<language::tArea, TableEntries>;
tAreaRecords ParseAreas(const language::tFileTableText& table);
void FormatAreas(const tAreaRecords& areas, language::tFileTableText& table);

// What a chosen file is stored as: the bare name when it lies directly in the project
// folder, the full path otherwise.
QString StoredEntryName(const QString& chosenPath, const QString& projectFolder);

// ---- Area editor geometry (scene pixels) ----

// An area as a rectangle; unset coordinates stand for the scene's edges. Empty for an
// undefined area.
QRect AreaRect(const language::tArea& area);

enum class tAreaPart { Outside, Inside, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
// The part of `area` at `p`: a corner or edge within `grip` pixels of it, else inside or outside.
tAreaPart PartAt(const language::tArea& area, QPoint p, int grip = 3);
// The area after the part grabbed at the start of a drag was moved by `delta`; moving keeps
// the size, an edge or corner keeps the opposite side, and the result is normalised
// (x1 <= x2, y1 <= y2). Every coordinate of the result is set.
language::tArea DraggedArea(const language::tArea& start, tAreaPart part, QPoint delta);
// A press and release further apart than this many pixels is a drag, not a click.
inline constexpr int DragThreshold = 4;
bool IsDrag(QPoint from, QPoint to);

// The next area after `current` (1..200, wrapping) whose rectangle contains `p`; `current`
// itself comes last; 0 when none does.
int NextAreaAt(const tAreaRecords& areas, int current, QPoint p);
// The first undefined area after `current`, wrapping after 200; 0 when all are defined.
int NextFreeArea(const tAreaRecords& areas, int current);

}  // namespace kortie::runtime
