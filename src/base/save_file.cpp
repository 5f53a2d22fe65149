#include "base/save_file.h"

#include "base/paths.h"
#include "base/text.h"

#include <QSaveFile>

#include <cerrno>

namespace kortie {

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

tSaveFile::tSaveFile() = default;

tSaveFile::~tSaveFile()
{
    if (mFile && mFile->isOpen())
        mFile->cancelWriting();
}

bool tSaveFile::Open(const QString& path, tSaveName name)
{
    if (mFile)
        mFile->cancelWriting();
    mFile.reset();
    mResult = {};
    mWriteCut = false;
    mResult.path = name == tSaveName::Exact ? path : SpellingForSave(path);
    mFile = std::make_unique<QSaveFile>(mResult.path);
    if (mFile->open(QIODevice::WriteOnly))
        return true;
    Failed(SaveFailureReason(mFile->errorString()));
    mFile.reset();
    return false;
}

QIODevice* tSaveFile::Device() const
{
    return mFile && mFile->isOpen() ? mFile.get() : nullptr;
}

bool tSaveFile::Write(QByteArrayView data)
{
    if (!Device())
        return false;
    // The system takes part of a write when only part fits (a full disk, a size limit);
    // writing the rest then fails with the reason that the message gives.
    qsizetype done = 0;
    while (done < data.size()) {
        const qint64 n = mFile->write(data.data() + done, data.size() - done);
        if (n <= 0) {
            mWriteCut = true;
            return false;
        }
        done += qsizetype(n);
    }
    return true;
}

tSaveResult tSaveFile::Commit()
{
    if (!Device())
        return mResult.ok || !mResult.error.isEmpty() ? mResult : Failed(QString());
    // The flush before the commit: a write cut short when the last buffer goes out (a full
    // disk, a size limit) must fail here, not replace the old file with part of the new one.
    if (mWriteCut || !mFile->flush() || mFile->error() != QFileDevice::NoError)
        return Cancel(SaveFailureReason(mFile->errorString()));
    if (!mFile->commit()) {
        Failed(SaveFailureReason(mFile->errorString()));
        mFile.reset();
        return mResult;
    }
    mFile.reset();
    mResult.ok = true;
    return mResult;
}

tSaveResult tSaveFile::Cancel(const QString& reason)
{
    if (!Device())
        return mResult;
    const bool deviceFailed = mFile->error() != QFileDevice::NoError;
    Failed(deviceFailed ? SaveFailureReason(mFile->errorString()) : reason);
    mFile->cancelWriting();
    mFile.reset();
    return mResult;
}

tSaveResult tSaveFile::Failed(const QString& reason)
{
    mResult.ok = false;
    mResult.reason = reason;
    mResult.error = Text(TextCannotSave).arg(mResult.path, reason);
    return mResult;
}

}  // namespace kortie
