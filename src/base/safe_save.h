// Saving that never loses the old file: data goes to a temporary file beside the target
// and replaces it only when all of it is written. A failed save leaves the old file and
// says why: the message names the file once and gives the reason in Polish, the system's
// own text only for failures that have no Polish reason of their own.
#pragma once

#include <QByteArray>
#include <QString>

namespace kortie {

struct tSaveResult {
    bool ok = false;
    QString path;   // where the data went (the existing spelling of the name, if any)
    QString error;   // why it failed, for the user: the file and the reason
    QString reason;  // the reason alone, for messages that name the file themselves
};

// The reason for a failed write in Polish, from the system's error text (as Qt reports it):
// no space, no permission, no such folder and a read-only disk have their own words; any
// other reason is the system's text as it stands.
QString SaveFailureReason(const QString& systemText);

tSaveResult SaveFileAtomically(const QString& path, QByteArrayView data);
// The whole content of a file, found without regard to case; an error of kind File when
// it cannot be read. Files larger than maxBytes are refused.
QByteArray ReadWholeFile(const QString& path, qsizetype maxBytes = 64 * 1024 * 1024);

}  // namespace kortie
