// kortie-cli: the headless tool. Each sub-command registers itself in one table; main()
// picks it by name. Commands print results on standard output and problems, in Polish,
// on standard error, and exit non-zero on any problem.
#pragma once

#include "base/safe_save.h"

#include <QString>
#include <QStringList>
#include <functional>

class QImage;

namespace kortie::language {
class tProgram;
}

namespace kortie::cli {

struct tCommand {
    const char* name;
    const char* usage;    // the arguments, for the help text
    const char* summary;  // one line
    std::function<int(const QStringList& args)> run;
};

// Registers a command at start-up (a static tRegistration in the command's file).
struct tRegistration {
    explicit tRegistration(tCommand command);
};
const QList<tCommand>& Commands();

// Prints a problem on standard error; returns the exit code to use (1).
int Fail(const QString& message);
void Print(const QString& text);

// Writes an image as a PNG file through the one save path (the message names the reason).
tSaveResult SavePngFile(const QString& path, const QImage& image);

// A program file, or the program text form (anything that does not end in .bpr); false
// with the reason in `error` when it cannot be read.
bool LoadAnyProgram(const QString& path, language::tProgram& program, QString* error);
// The document prefix of a program: its folder and base name (where its own banks lie).
QString DocumentPrefix(const QString& path);

// "--name VALUE" from an argument list; empty when absent.
QString OptionValue(const QStringList& args, const QString& name);
// The arguments that are neither options nor option values.
QStringList Positional(const QStringList& args, const QStringList& optionsWithValues);

}  // namespace kortie::cli
