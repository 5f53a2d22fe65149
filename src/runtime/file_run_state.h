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
    // Where the last record reached in each data file begins: its index and byte offset.
    QHash<QString, std::pair<int64_t, int64_t>> recordStarts;
};

tFileRunState& FileState(tRunContext& ctx);

}  // namespace kortie::runtime
