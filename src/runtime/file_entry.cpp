#include "runtime/file_entry.h"

#include "base/error.h"
#include "base/paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace kortie::runtime {

namespace {

bool IsAbsoluteName(const QString& name)
{
    return name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() >= 2 && name[1] == u':' && name[0].isLetter());
}

QString Resolve(const QString& name, const QString& projectFolder)
{
    QString n = name;
    n.replace(u'\\', u'/');
    if (!IsAbsoluteName(name))
        n = QDir(projectFolder).filePath(n);
    const QString existing = FindPathCaseInsensitive(n);
    return existing.isEmpty() ? n : existing;
}

// The name (in double quotes, or up to the first space) and what follows it.
std::pair<QString, QString> SplitName(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'"')) {
        const qsizetype close = t.indexOf(u'"', 1);
        if (close > 0)
            return {t.mid(1, close - 1), t.mid(close + 1).trimmed()};
        return {t.mid(1), QString()};
    }
    const qsizetype space = t.indexOf(u' ');
    return space < 0 ? std::pair{t, QString()} : std::pair{t.left(space), t.mid(space + 1).trimmed()};
}

// Words of a parameter text; double quotes group words and are removed.
QStringList SplitArguments(const QString& text)
{
    QStringList args;
    QString current;
    bool quoted = false, any = false;
    for (QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any)
                args << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        args << current;
    return args;
}

QString ReplacePlaceholders(const QString& text, const QString& projectFolder, const QString& tempFolder)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'*' || c == u'?') {
            if (i + 2 < text.size() && text[i + 1] == c && text[i + 2] == u'\\') {
                out += c;
                out += u'\\';
                i += 2;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == u'\\') {
                out += QDir(c == u'*' ? projectFolder : tempFolder).absolutePath() + u'/';
                i += 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace

tEntryFile ResolveEntryFile(const QString& text, const QString& projectFolder)
{
    tEntryFile entry;
    auto [name, rest] = SplitName(text);
    // A name written without quotes ends at a comma as well.
    if (!text.trimmed().startsWith(u'"')) {
        const qsizetype comma = name.indexOf(u',');
        if (comma >= 0) {
            rest = name.mid(comma) + u' ' + rest;
            name = name.left(comma);
        }
    }
    if (name.isEmpty())
        return entry;
    entry.file = Resolve(name, projectFolder);
    const QStringList parts = rest.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (int i = 0; i < 2 && i < parts.size(); ++i) {
        bool ok = false;
        const qint64 v = parts[i].toLongLong(&ok);
        if (ok)
            entry.numbers[i] = v;
    }
    return entry;
}

std::optional<int> FileSlot(int64_t n, int currentSlot)
{
    if (n == 0)
        return currentSlot;
    if (n < -(NamedFileSlot + 1) || n > NamedFileSlot + 1)
        return std::nullopt;
    return int(n < 0 ? -n : n) - 1;
}

std::optional<tLaunch> PrepareLaunch(const QString& text, const QString& projectFolder, const QString& tempFolder)
{
    const auto [name, parameters] = SplitName(text);
    if (name.isEmpty())
        return std::nullopt;
    tLaunch launch;
    static const QRegularExpression address(QStringLiteral("^[A-Za-z0-9]+://"));
    launch.target = address.match(name).hasMatch() ? name : Resolve(name, projectFolder);
    launch.arguments = SplitArguments(ReplacePlaceholders(parameters, projectFolder, tempFolder));
    return launch;
}

void Launch(const tLaunch& launch)
{
    const QFileInfo info(launch.target);
    bool started = false;
    if (info.exists() && info.isFile() && info.isExecutable())
        started = QProcess::startDetached(info.absoluteFilePath(), launch.arguments, info.absolutePath());
    else if (info.exists())
        started = QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    else if (launch.target.contains(QStringLiteral("://")))
        started = QDesktopServices::openUrl(QUrl(launch.target));
    if (!started)
        throw tError(tErrorKind::Program, TextCannotStartApplication);
}

}  // namespace kortie::runtime
