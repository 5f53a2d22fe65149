/*
 * Holds the command table that static registrations fill at start-up, helpers for output, PNG
 * saving and argument splitting, and main(). main() prepares a windowless GUI application and
 * hands the remaining arguments to the command named by the first one. That command's return value
 * becomes the process exit code.
 */
#include "cli.h"

#include "base/text.h"
#include "formats/picture_file.h"
#include "language/run_errors.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>
#include <cstdio>
#include <new>
#include <unistd.h>

namespace kortie::cli {

namespace {

// A function-local static is built on first use. Registrations constructed during static
// initialisation in other files therefore never append to a list that does not exist yet. Commands
// keep the order in which their registrations were constructed.
QList<tCommand>& Table()
{
    static QList<tCommand> table;
    return table;
}

}  // namespace

tRegistration::tRegistration(tCommand command)
{
    Table().append(std::move(command));
}

const QList<tCommand>& Commands()
{
    return Table();
}

int Fail(const QString& message)
{
    QTextStream err(stderr);
    err << "kortie-cli: " << message << Qt::endl;
    return 1;
}

tSaveResult SavePngFile(const QString& path, const QImage& image)
{
    return formats::SavePictureFile(path, image, "PNG");
}

void Print(const QString& text)
{
    QTextStream out(stdout);
    out << text << Qt::endl;
}

QString OptionValue(const QStringList& args, const QString& name)
{
    // When the option is the last argument there is no value to take, so the result is empty, just
    // as when the option is absent.
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

QStringList Positional(const QStringList& args, const QStringList& optionsWithValues)
{
    QStringList out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An option that takes a value is skipped together with the argument after it; other
        // arguments starting with -- are dropped on their own.
        if (optionsWithValues.contains(args[i])) {
            ++i;
            continue;
        }
        if (args[i].startsWith(QStringLiteral("--")))
            continue;
        out << args[i];
    }
    return out;
}

}  // namespace kortie::cli

int main(int argc, char** argv)
{
    // Text is drawn with fonts, which need the GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session (a console, a build machine) the GUI application would warn that it
    // has no runtime folder; it gets a private one as it would anyway, but silently.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The folder name includes the user id so that users on one machine get separate folders.
        // The folder is limited to its owner before it is used, and it is only set when creating
        // it succeeds.
        const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/runtime-kortie-" + QByteArray::number(getuid());
        if (QDir().mkpath(QString::fromLocal8Bit(folder))) {
            QFile::setPermissions(QString::fromLocal8Bit(folder),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", folder);
        }
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    using kortie::cli::Commands;
    // With no arguments the help is printed with exit code 2, marking a misuse; an explicit help
    // request exits with 0.
    if (args.isEmpty() || args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("help")) {
        QString help = QStringLiteral("Użycie: kortie-cli POLECENIE [ARGUMENTY]\n\nPolecenia:\n");
        for (const auto& c : Commands())
            help += QStringLiteral("  %1 %2\n      %3\n").arg(QLatin1String(c.name), QString::fromUtf8(c.usage),
                                                          QString::fromUtf8(c.summary));
        kortie::cli::Print(help.trimmed());
        return args.isEmpty() ? 2 : 0;
    }
    for (const auto& c : Commands()) {
        if (args[0] != QLatin1String(c.name))
            continue;
        try {
            // Only std::bad_alloc is caught here; each command turns its own errors into messages
            // and exit codes.
            return c.run(args.mid(1));
        } catch (const std::bad_alloc&) {
            // Whatever a command was doing, running out of memory ends it with a message.
            return kortie::cli::Fail(kortie::Text(kortie::TextOutOfMemory));
        }
    }
    return kortie::cli::Fail(QStringLiteral("nieznane polecenie \"%1\" (kortie-cli --help pokazuje polecenia)").arg(args[0]));
}
