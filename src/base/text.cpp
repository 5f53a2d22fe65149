/*
 * Loads the string table once, on first use, from every .txt file under the :/strings resource
 * folder and parses each with ParseStringTable. Text, TextOr and HasText all read that one table.
 * Files are read in name order, and a later entry for a number replaces an earlier one.
 */
#include "base/text.h"

#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace kortie {

namespace {

QString Unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        // A backslash that is the last character has nothing to escape and is kept as it is. Any
        // escaped character other than n, t or r stands for itself.
        if (c == u'\\' && i + 1 < s.size()) {
            QChar n = s[++i];
            if (n == u'n')
                out += u'\n';
            else if (n == u't')
                out += u'\t';
            else if (n == u'r')
                out += u'\r';
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

const QHash<int, QString>& Table()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        const QStringList files = QDir(QStringLiteral(":/strings")).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile f(QStringLiteral(":/strings/") + name);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const auto& e : ParseStringTable(QString::fromUtf8(f.readAll())))
                t.insert(e.number, e.text);
        }
        return t;
    }();
    return table;
}

}  // namespace

QList<tStringTableEntry> ParseStringTable(const QString& source)
{
    QList<tStringTableEntry> entries;
    for (QStringView line : QStringView(source).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        qsizetype i = 0;
        while (i < line.size() && line[i].isDigit())
            ++i;
        // Allowing at most nine digits keeps the number inside int. Lines that do not start with a
        // number are skipped.
        if (i == 0 || i > 9)
            continue;
        int number = line.left(i).toInt();
        // "NUMBER:Name text": the name is the code's, the text the user's.
        if (i < line.size() && line[i] == u':') {
            ++i;
            while (i < line.size() && line[i].isLetterOrNumber())
                ++i;
        }
        // Any character other than a blank right after the number or name drops the line, so "12x"
        // is ignored, while "12" alone gives an empty text.
        if (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        else if (i < line.size())
            continue;
        entries.append({number, Unescape(line.mid(i))});
    }
    return entries;
}

QString MissingTextMessage(int n)
{
    return QStringLiteral("Missing resource text no. %1").arg(n);
}

bool HasText(int n)
{
    return Table().contains(n);
}

QString TextOr(int n, const QString& fallback)
{
    auto it = Table().constFind(n);
    return it == Table().cend() ? fallback : *it;
}

QString Text(int n)
{
    auto it = Table().constFind(n);
    // Unlike TextOr, a missing number raises an error of kind Resource, and its Message names the
    // number.
    if (it == Table().cend())
        throw tError(tErrorKind::Resource, n);
    return *it;
}

}  // namespace kortie
