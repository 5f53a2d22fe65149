#include "base/safe_save.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace kortie {

namespace {

void Fail(tSaveResult& r, const QString& systemText)
{
    r.reason = SaveFailureReason(systemText);
    r.error = Text(TextCannotSave).arg(r.path, r.reason);
}

}  // namespace

QString SaveFailureReason(const QString& systemText)
{
    // Qt reports a failed call with the C library's text for its errno; comparing with
    // those texts (in whatever language the library speaks) recovers the errno.
    struct tReason {
        int code;
        int text;
    };
    static const tReason Reasons[] = {
        {ENOSPC, TextReasonNoSpace},    {EDQUOT, TextReasonNoSpace},  {EACCES, TextReasonNoPermission},
        {EPERM, TextReasonNoPermission}, {ENOENT, TextReasonNoFolder}, {ENOTDIR, TextReasonNoFolder},
        {EROFS, TextReasonReadOnly},
    };
    for (const tReason& r : Reasons) {
        const QString system = qt_error_string(r.code);
        if (!system.isEmpty() && systemText.contains(system, Qt::CaseInsensitive))
            return Text(r.text);
    }
    return systemText;
}

tSaveResult SaveFileAtomically(const QString& path, QByteArrayView data)
{
    tSaveResult r;
    r.path = SpellingForSave(path);
    QSaveFile file(r.path);
    if (!file.open(QIODevice::WriteOnly)) {
        Fail(r, file.errorString());
        return r;
    }
    // The flush before the commit: a write cut short when the last buffer goes out (a full
    // disk, a size limit) must fail here, not replace the old file with part of the new one.
    if (file.write(data.data(), data.size()) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        Fail(r, file.errorString());
        file.cancelWriting();
        return r;
    }
    if (!file.commit()) {
        Fail(r, file.errorString());
        return r;
    }
    r.ok = true;
    return r;
}

QByteArray ReadWholeFile(const QString& path, qsizetype maxBytes)
{
    QString found = FindPathCaseInsensitive(path);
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
