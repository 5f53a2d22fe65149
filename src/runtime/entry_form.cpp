#include "runtime/entry_form.h"

#include <QRegularExpression>
#include <QStringList>

namespace kortie::runtime {

namespace {

// The name of a media or picture entry and what follows it, as the run splits them: a
// quoted name, or one that ends at a space or a comma. `closed` is false for a quote that
// is never closed.
struct tNameAndRest {
    QString name;
    QString rest;
    bool closed = true;
};

tNameAndRest SplitNameAndRest(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'"')) {
        const qsizetype close = t.indexOf(u'"', 1);
        if (close < 0)
            return {t.mid(1), QString(), false};
        return {t.mid(1, close - 1).trimmed(), t.mid(close + 1).trimmed()};
    }
    static const QRegularExpression end(QStringLiteral("[\\s,]"));
    const qsizetype at = t.indexOf(end);
    return at < 0 ? tNameAndRest{t, QString()} : tNameAndRest{t.left(at), t.mid(at).trimmed()};
}

// The numbers after a name: separated by commas or spaces, an empty place between two
// commas standing for a number not given. False for a word that is not an integer.
bool SplitNumbers(QString rest, std::vector<std::optional<qint64>>& numbers)
{
    if (rest.startsWith(u','))
        rest.remove(0, 1);
    if (rest.trimmed().isEmpty())
        return true;
    for (const QString& field : rest.split(u',')) {
        const QStringList words = field.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty())
            numbers.emplace_back();
        for (const QString& word : words) {
            bool ok = false;
            const qint64 v = word.toLongLong(&ok);
            if (!ok)
                return false;
            numbers.emplace_back(v);
        }
    }
    return true;
}

std::optional<int> AreaProblem(const QString& text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    const QStringList parts = t.split(u',');
    if (parts.size() > 4)
        return TextFormArea;
    for (const QString& part : parts) {
        bool ok = part.isEmpty();
        if (!ok)
            part.toInt(&ok);
        if (!ok)
            return TextFormArea;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> EntryFormProblem(tTableCategory category, const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (category == tTableCategory::Areas)
        return AreaProblem(text);
    const tNameAndRest split = SplitNameAndRest(text);
    if (!split.closed)
        return TextFormQuote;
    if (category == tTableCategory::Files)
        return std::nullopt;
    if (split.name.isEmpty() || split.name.startsWith(u','))
        return TextFormNoName;
    std::vector<std::optional<qint64>> numbers;
    const bool picture = category == tTableCategory::Pictures;
    const int TimesProblem = TextFormTimes;
    if (!SplitNumbers(split.rest, numbers) || numbers.size() > (picture ? 4u : 2u))
        return picture ? TextFormPicture : TimesProblem;
    if (!picture) {
        for (const std::optional<qint64>& n : numbers) {
            if (n && *n < 0)
                return TimesProblem;
        }
        if (numbers.size() == 2 && numbers[0] && numbers[1] && *numbers[0] >= *numbers[1])
            return TextFormTimesOrder;
    }
    return std::nullopt;
}

bool EntryMarkedAsText(const QString& fileEntry)
{
    const tNameAndRest split = SplitNameAndRest(fileEntry);
    // A file entry's name ends at a space only; a comma belongs to it.
    QString format = fileEntry.trimmed().startsWith(u'"') ? split.rest : fileEntry.trimmed().section(u' ', 1);
    format = format.trimmed().left(30);
    for (const QChar c : format) {
        if (c.isLetter() && c.toUpper() != u'T')
            return false;
    }
    return true;
}

}  // namespace kortie::runtime
