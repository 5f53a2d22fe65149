// Saving that never loses the old file: data goes to a temporary file beside the target
// and replaces it only when all of it is written. A failed save leaves the old file and
// says why.
#pragma once

#include <QByteArray>
#include <QString>

namespace kortie {

struct tSaveResult {
    bool ok = false;
    QString path;   // where the data went (the existing spelling of the name, if any)
    QString error;  // why it failed, for the user
};

tSaveResult SaveFileAtomically(const QString& path, QByteArrayView data);
// The whole content of a file, found without regard to case; an error of kind File when
// it cannot be read. Files larger than maxBytes are refused.
QByteArray ReadWholeFile(const QString& path, qsizetype maxBytes = 64 * 1024 * 1024);

}  // namespace kortie
