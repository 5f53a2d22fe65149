// Files that tests write and read back: a write that cannot be made fails the test (its
// folder is made first), and a file that is missing reads as "<missing>". Pictures saved
// for a look go into the build's test output folder, never a shared one.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace kortie::test {

inline void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The path of `name` in the build's test output folder (tests/test-output beside the test
// programs), the folder made when missing.
inline QString OutputPath(const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

}  // namespace kortie::test
