// Snapshots of a folder tree, to show that something changed nothing it should not: every
// entry below a root by its relative path, links as links, files by a hash of their bytes.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kortie::test {

// Every file, folder and link below `root` (hidden ones too, links not followed), relative to
// it, with what it holds: a file's bytes as a hash, a link's target.
inline QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            out.insert(relative, "link " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            out.insert(relative, "folder");
        } else {
            QFile f(info.filePath());
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
            out.insert(relative, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        }
    }
    return out;
}

// The entries of `after` that `before` lacks or holds otherwise, and those it lost.
inline QStringList Changes(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed << QStringLiteral("+") + it.key();
        else if (before.value(it.key()) != it.value())
            changed << QStringLiteral("~") + it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed << QStringLiteral("-") + it.key();
    }
    return changed;
}

}  // namespace kortie::test
