// File names as the system's users know them: written on another system, a bank saved as
// PARK.B05 must be found when the disk holds park.b05. Lookups here match each part of a
// path without regard to case, and a save reuses the spelling that already exists.
#pragma once

#include <QString>

namespace kortie {

// The existing file or folder whose path equals `path` but for case, or an empty string.
// An exact match wins over others.
QString FindPathCaseInsensitive(const QString& path);
bool ExistsCaseInsensitive(const QString& path);
// The path to write to: the existing spelling when one exists, otherwise the path as given.
QString SpellingForSave(const QString& path);
// The folder of the running program (where its default banks and sound files lie).
QString ProgramFolder();

}  // namespace kortie
