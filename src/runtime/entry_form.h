// What the text of an entry of the table of areas and files must look like, checked when
// the user types it: an area is up to four integers between commas; a sound, music or video
// entry a file name and up to two times in milliseconds, the start before the end; a
// picture a file name and up to four pixel coordinates. A file entry's parameters are free.
// The run reads a text that breaks these rules as best it can, so a bad text is kept and
// only hinted at; and a file entry tells by its record format whether its file is text.
#pragma once

#include "runtime/file_table.h"

#include <QString>
#include <optional>

namespace kortie::runtime {

// The number of the Polish hint for what is wrong with `text` in `category`; nothing when
// the text is well formed (an empty text is).
std::optional<int> EntryFormProblem(tTableCategory category, const QString& text);

// Whether a file entry marks its file as text: its record format (what follows the file
// name) is empty or made of text-line fields ("T") only.
bool EntryMarkedAsText(const QString& fileEntry);

}  // namespace kortie::runtime
