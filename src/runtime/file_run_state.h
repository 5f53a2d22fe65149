// What the files and folders commands keep between statements of one run: the program's
// current folder (a string of the run: the process never changes its own working folder),
// whether the questions before destructive steps are switched off, the text that named the
// file of the named-file slot, and the data files' record-start cache. A run starts without
// it; it is made at first use with the current folder at the project's folder.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <utility>

namespace kortie::runtime {

class tRunContext;

struct tFileRunState {
    QString folder;
    bool questionsOff = false;
    QByteArray namedText;
    // Each data file as last read: its bytes while its size and date stay, and where the
    // last record reached (by its format) begins, so reading record after record does not
    // walk the file from its start every time.
    struct tDataFile {
        QByteArray bytes;
        int64_t size = -1;
        int64_t modifiedNs = -1;
        QByteArray format;
        int64_t record = 1;
        int64_t offset = 0;
    };
    QHash<QString, tDataFile> dataFiles;
};

tFileRunState& FileState(tRunContext& ctx);

}  // namespace kortie::runtime
