// Outside programs that tests hand files to (ImageMagick, Python, unzip, zip): where one
// is installed, and a run of it with its exit code and output. A run that does not end
// within a minute reports exit code −1.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace kortie::test {

struct tToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline tToolRun RunTool(const QString& program, const QStringList& args, const QString& workingFolder = {})
{
    QProcess p;
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(program, args);
    tToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The installed program of that name, empty when there is none.
inline QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

}  // namespace kortie::test
