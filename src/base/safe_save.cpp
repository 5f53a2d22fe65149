/*
 * Wraps tSaveFile and a bounded read into single calls; both find files without regard to case.
 */
#include "base/safe_save.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"

#include <QFile>

namespace kortie {

tSaveResult SaveFileAtomically(const QString& path, QByteArrayView data, tSaveName name)
{
    tSaveFile file;
    // When Open fails, the write is skipped and Commit returns the failure that Open recorded.
    if (file.Open(path, name))
        file.Write(data);
    return file.Commit();
}

QByteArray ReadWholeFile(const QString& path, qsizetype maxBytes)
{
    QString found = FindPathCaseInsensitive(path);
    // A path with no case-insensitive match is opened as given, so the error names it.
    QFile file(found.isEmpty() ? path : found);
    if (!file.open(QIODevice::ReadOnly))
        throw tError::WithMessage(tErrorKind::File, Text(TextCannotOpen).arg(path));
    if (file.size() > maxBytes)
        throw tError::WithMessage(tErrorKind::File, Text(TextFileTooLarge).arg(path));
    QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw tError::WithMessage(tErrorKind::File, Text(TextCannotRead).arg(path));
    return data;
}

}  // namespace kortie
