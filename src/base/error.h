// Errors of the system are exceptions that carry a string-table number and a kind.
// One function, Message(), turns any of them into the Polish text a user reads, so the
// message box, evaluation mode and kortie-cli all say the same thing.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace kortie {

enum class tErrorKind {
    Syntax,    // a program that cannot be read; ends a run
    Program,   // a program error found while running; ends a run
    Question,  // a run-time problem; the user may continue
    Stop,      // a silent request to end the run
    File,      // a file that cannot be read or written
    Resource,  // a missing built-in resource
};

// One error: a string-table text, optionally followed by a detail (a file name, a number).
class tError : public std::exception {
public:
    tError(tErrorKind kind, int textNo, QString detail = {});
    // An error whose message is given directly (for texts assembled from several parts).
    static tError WithMessage(tErrorKind kind, QString message);

    tErrorKind Kind() const { return mKind; }
    int TextNo() const { return mTextNo; }
    const QString& Detail() const { return mDetail; }
    // The text a user reads.
    QString Message() const;
    const char* what() const noexcept override;

private:
    tErrorKind mKind;
    int mTextNo;
    QString mDetail;
    QString mMessage;  // set when the message does not come from the table
    mutable std::string mWhat;
};

}  // namespace kortie
