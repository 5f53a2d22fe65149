/*
 * Resolves paths whose case differs from what is on disk. It walks the path one component at a
 * time and asks FindInFolder for each part, and FindInFolder tries the exact name before scanning
 * the folder. SpellingForSave uses the same lookup to choose the name that a new or replaced file
 * is written under.
 */
#include "base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kortie {

namespace {

// The entry of `folder` named `name` up to case; exact spelling first.
QString FindInFolder(const QString& folder, const QString& name)
{
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return {};
}

}  // namespace

QString FindPathCaseInsensitive(const QString& path)
{
    if (path.isEmpty())
        return {};
    // A path that exists as written is returned unchanged, with no folder scans.
    if (QFileInfo::exists(path))
        return path;
    QString cleaned = QDir::cleanPath(path);
    QStringList parts = cleaned.split(u'/');
    QString current;
    int first = 0;
    if (cleaned.startsWith(u'/')) {
        current = QStringLiteral("/");
        first = 1;
    }
    for (int i = first; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == u'.')
            continue;
        if (part == QStringLiteral("..")) {
            // ".." is kept as written, without a lookup.
            current = current.isEmpty() ? QStringLiteral("..") : QDir(current).filePath(part);
            continue;
        }
        QString found = FindInFolder(current, part);
        if (found.isEmpty())
            return {};
        // In a relative path the first lookup runs in "." and yields "./banks", so that prefix is
        // cut. For example, "Banks/PARK.B05" with "banks/park.b05" on disk becomes
        // "banks/park.b05".
        current = current.isEmpty() && found.startsWith(QStringLiteral("./")) ? found.mid(2) : found;
    }
    return QDir::cleanPath(current);
}

bool ExistsCaseInsensitive(const QString& path)
{
    return !FindPathCaseInsensitive(path).isEmpty();
}

QString SpellingForSave(const QString& path)
{
    QString existing = FindPathCaseInsensitive(path);
    if (!existing.isEmpty())
        return existing;
    // A new file in an existing folder of another spelling goes into that folder.
    QFileInfo info(path);
    QString folder = FindPathCaseInsensitive(info.path());
    return folder.isEmpty() ? path : QDir(folder).filePath(info.fileName());
}

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, the current folder is used instead.
    return QDir::currentPath();
}

}  // namespace kortie
