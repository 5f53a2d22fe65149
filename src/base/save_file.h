// The one way a file is written: the data goes to a temporary file beside the target and
// replaces it only when all of it is written, flushed and free of errors. Until then, and
// whenever a save fails or is abandoned, the old file stays as it was. A failed save says
// why: the message names the file once and gives the reason in Polish, the system's own
// text only for failures that have no Polish reason of their own.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QIODevice;
class QSaveFile;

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

// Which file a save replaces.
enum class tSaveName {
    ExistingSpelling,  // a file that exists under another case of the name is replaced
    Exact,             // exactly the name given (a file someone else reads back by name)
};

// A file being saved: open it, write to its device, commit. Nothing replaces the old file
// before a successful Commit(); a save destroyed without one is abandoned.
class tSaveFile {
public:
    tSaveFile();
    ~tSaveFile();
    tSaveFile(const tSaveFile&) = delete;
    tSaveFile& operator=(const tSaveFile&) = delete;

    // Starts writing the new content of `path`; false (and Commit() reports why) when the
    // temporary file cannot be made.
    bool Open(const QString& path, tSaveName name = tSaveName::ExistingSpelling);
    // Where the content goes; null unless open.
    QIODevice* Device() const;
    // Appends `data`; false once anything has failed.
    bool Write(QByteArrayView data);
    // The name that the save replaces.
    const QString& Path() const { return mResult.path; }

    // Flushes, checks that every write went out and replaces the old file.
    tSaveResult Commit();
    // Abandons the save: the old file stays. The failure's reason is the device's own error
    // if it has one, else `reason` (what the writer found wrong with its data).
    tSaveResult Cancel(const QString& reason = {});

private:
    tSaveResult Failed(const QString& reason);

    std::unique_ptr<QSaveFile> mFile;
    tSaveResult mResult;
    bool mWriteCut = false;  // a Write() went out short
};

}  // namespace kortie
