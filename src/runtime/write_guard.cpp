#include "runtime/write_guard.h"

#include "base/paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kortie::runtime {

namespace {

// More links than this in a row, and the path is not followed further.
constexpr int MaxLinks = 40;

// An existing folder as the system names it: every link and ".." resolved; empty when it
// does not exist.
QString RealFolder(const QString& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), buffer))
        return QString();
    return QFile::decodeName(buffer);
}

QString Join(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A path a program gave, with its backslashes as slashes, made absolute from the current
// folder; empty stays empty.
QString AbsoluteWithSlashes(const QString& path)
{
    QString p = QString(path).replace(u'\\', u'/');
    if (!p.isEmpty() && !p.startsWith(u'/'))
        p = Join(QDir::currentPath(), p);
    return p;
}

struct tLinkCheck {
    bool readable = true;  // false: the entry could not be looked at
    bool link = false;
    QString target;        // as the link holds it, maybe relative to its folder
};

tLinkCheck CheckLink(const QString& path)
{
    tLinkCheck check;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        check.readable = errno == ENOENT;  // a new file
        return check;
    }
    if (!S_ISLNK(st.st_mode))
        return check;
    check.link = true;
    QByteArray target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(native.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size()) {
        check.readable = false;
        return check;
    }
    check.target = QFile::decodeName(target.left(n));
    return check;
}

// Whether `folder`/`name` lies in `root` or below it, with no hidden name on the way.
bool Within(const QString& root, const QString& folder, const QString& name)
{
    if (root.isEmpty() || name.startsWith(u'.'))
        return false;
    if (folder != root) {
        const QString prefix = root.endsWith(u'/') ? root : root + u'/';
        if (!folder.startsWith(prefix))
            return false;
        const QStringList below = folder.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
        for (const QString& part : below) {
            if (part.startsWith(u'.'))
                return false;
        }
    }
    return true;
}

}  // namespace

tWriteGuard::tWriteGuard() : mStartFolder(RealFolder(QDir::currentPath())) {}
tWriteGuard::~tWriteGuard() = default;

void tWriteGuard::SetProjectFolder(const QString& folder)
{
    mProject = folder.isEmpty() ? QString() : RealFolder(folder);
}

QString tWriteGuard::TempFolder()
{
    if (!mTemp) {
        mTemp = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("kortie-run-XXXXXX")));
        mTempPath = mTemp->isValid() ? RealFolder(mTemp->path()) : QString();
    }
    return mTempPath;
}

std::optional<QString> tWriteGuard::Resolve(const QString& path)
{
    QString p = AbsoluteWithSlashes(path);
    if (p.isEmpty())
        return std::nullopt;
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        while (p.size() > 1 && p.endsWith(u'/'))
            p.chop(1);
        const qsizetype slash = p.lastIndexOf(u'/');
        const QString name = p.mid(slash + 1);
        if (name.isEmpty() || name == u"." || name == u"..")
            return std::nullopt;
        // The folder as the system reaches it: "a/link/../b" goes wherever "link" leads.
        const QString folder = RealFolder(slash == 0 ? QStringLiteral("/") : p.left(slash));
        // A folder that is not there cannot be written into (a run's writers never make
        // folders): the write goes ahead and fails with its own reason, "no such folder".
        if (folder.isEmpty())
            return p;
        QString candidate = SpellingForSave(Join(folder, name));
        if (candidate.lastIndexOf(u'/') != folder.size() - (folder.endsWith(u'/') ? 1 : 0) ||
            !candidate.startsWith(folder))
            candidate = Join(folder, name);
        const tLinkCheck link = CheckLink(candidate);
        if (!link.readable)
            return std::nullopt;
        if (link.link) {
            // A save writes through a link: what counts is where it leads, even to nothing yet.
            p = link.target.startsWith(u'/') ? link.target : Join(folder, link.target);
            continue;
        }
        const QString spelled = candidate.mid(candidate.lastIndexOf(u'/') + 1);
        if (Within(mProject, folder, spelled) || (mTemp && Within(mTempPath, folder, spelled)))
            return candidate;
        return std::nullopt;
    }
    return std::nullopt;
}

bool tWriteGuard::Protected(const QString& realPath) const
{
    if (realPath.isEmpty() || realPath == u"/")
        return true;
    const QString home = RealFolder(QDir::homePath());
    if (realPath == home || realPath == mStartFolder)
        return true;
    for (const char* system : {"/proc", "/sys", "/dev"}) {
        const QString s = QString::fromLatin1(system);
        if (realPath == s || realPath.startsWith(s + u'/'))
            return true;
    }
    // The project's and the run's own folders, and every folder above them.
    for (const QString& own : {mProject, mTempPath}) {
        if (!own.isEmpty() && (own == realPath || own.startsWith(realPath + u'/')))
            return true;
    }
    return false;
}

std::optional<QString> tWriteGuard::ResolveEntry(const QString& path)
{
    QString p = AbsoluteWithSlashes(path);
    if (p.isEmpty())
        return std::nullopt;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(u'/');
    const QString name = p.mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return std::nullopt;
    const QString folder = RealFolder(slash == 0 ? QStringLiteral("/") : p.left(slash));
    if (folder.isEmpty())
        return std::nullopt;
    QString candidate = Join(folder, name);
    struct stat st;
    if (::lstat(QFile::encodeName(candidate).constData(), &st) != 0) {
        // A new name, or the existing entry under another case of it.
        const QString found = FindPathCaseInsensitive(candidate);
        if (!found.isEmpty() && found.lastIndexOf(u'/') == candidate.lastIndexOf(u'/') && found.startsWith(folder))
            candidate = found;
    }
    const QString spelled = candidate.mid(candidate.lastIndexOf(u'/') + 1);
    if (Protected(candidate))
        return std::nullopt;
    if (Within(mProject, folder, spelled) || (mTemp && Within(mTempPath, folder, spelled)))
        return candidate;
    return std::nullopt;
}

}  // namespace kortie::runtime
