// Whole files in one call: a save of bytes already in memory through tSaveFile, and a
// bounded read of a file found without regard to case.
#pragma once

#include "base/save_file.h"

#include <QByteArray>
#include <QString>

namespace kortie {

// Saves `data` as the whole content of `path` (see tSaveFile).
tSaveResult SaveFileAtomically(const QString& path, QByteArrayView data,
                               tSaveName name = tSaveName::ExistingSpelling);
// The whole content of a file, found without regard to case; an error of kind File when
// it cannot be read. Files larger than maxBytes are refused.
QByteArray ReadWholeFile(const QString& path, qsizetype maxBytes = 64 * 1024 * 1024);

}  // namespace kortie
