/*
 * Keeps settings as an ordered list of sections, each an ordered list of key and value pairs, and
 * finds everything by a linear, case-insensitive scan through Find. FromText and SetValue merge in
 * the same way: a repeated section or key updates the first one instead of adding another. Load
 * decodes a file and hands it to FromText, and ToText writes the list back in the same order for
 * Save.
 */
#include "base/ini_file.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/paths.h"

#include <QStringDecoder>

namespace kortie {

namespace {
// The largest settings file Load accepts; ReadWholeFile refuses anything bigger.
constexpr qsizetype MaxSettingsBytes = 4 * 1024 * 1024;
}

tIniFile tIniFile::FromText(const QString& text)
{
    tIniFile ini;
    tSection* current = nullptr;
    for (QString line : text.split(u'\n')) {
        // Trimming also removes the carriage return of Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A line "[ Colors ]" names the section "Colors".
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = ini.Find(name);
            if (!current) {
                ini.mSections.push_back({name, {}});
                current = &ini.mSections.back();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines without '=', lines with an empty key and lines before the first section header are
        // dropped. A value may itself hold '=', since only the first '=' splits the line.
        if (eq <= 0 || !current)
            continue;
        ini.SetValue(current->name, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        current = ini.Find(current->name);  // SetValue may have grown the section list
    }
    return ini;
}

tIniFile tIniFile::Load(const QString& path)
{
    if (!ExistsCaseInsensitive(path))
        return {};
    const QByteArray bytes = ReadWholeFile(path, MaxSettingsBytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = FromCp1250(bytes);
    // A leading byte-order mark would otherwise stick to the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return FromText(text);
}

QString tIniFile::ToText() const
{
    QString text;
    for (const tSection& s : mSections) {
        // Every section after the first is preceded by a blank line, and a section without keys is
        // still written as its header.
        if (!text.isEmpty())
            text += u'\n';
        text += u'[' + s.name + QStringLiteral("]\n");
        for (const tEntry& e : s.entries)
            text += e.key + u'=' + e.value + u'\n';
    }
    return text;
}

tSaveResult tIniFile::Save(const QString& path) const
{
    return SaveFileAtomically(path, ToText().toUtf8());
}

tIniFile::tSection* tIniFile::Find(const QString& section)
{
    for (tSection& s : mSections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const tIniFile::tSection* tIniFile::Find(const QString& section) const
{
    // The const lookup reuses the mutable one and changes nothing.
    return const_cast<tIniFile*>(this)->Find(section);
}

bool tIniFile::HasSection(const QString& section) const
{
    return Find(section) != nullptr;
}

bool tIniFile::HasKey(const QString& section, const QString& key) const
{
    if (const tSection* s = Find(section))
        for (const tEntry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString tIniFile::Value(const QString& section, const QString& key, const QString& fallback) const
{
    if (const tSection* s = Find(section))
        for (const tEntry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return fallback;
}

bool tIniFile::BoolValue(const QString& section, const QString& key, bool fallback) const
{
    const QString v = Value(section, key).trimmed().toLower();
    // Any other value, such as "on" or an empty string, gives the fallback.
    if (v == u'1' || v == QStringLiteral("true") || v == QStringLiteral("yes"))
        return true;
    if (v == u'0' || v == QStringLiteral("false") || v == QStringLiteral("no"))
        return false;
    return fallback;
}

qint64 tIniFile::IntValue(const QString& section, const QString& key, qint64 fallback) const
{
    bool ok = false;
    const qint64 v = Value(section, key).trimmed().toLongLong(&ok);
    // A value with trailing text, such as "12abc", does not parse and gives the fallback.
    return ok ? v : fallback;
}

void tIniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    tSection* s = Find(section);
    if (!s) {
        mSections.push_back({section, {}});
        s = &mSections.back();
    }
    // Values stay on one line.
    QString v = value;
    // Line breaks become spaces so that ToText writes one line, which FromText reads back as the
    // same key. For example, "a\nb" is stored as "a b".
    v.replace(u'\n', u' ').replace(u'\r', u' ');
    for (tEntry& e : s->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            // An existing key keeps the spelling it was first given; only its value changes.
            e.value = v;
            return;
        }
    }
    s->entries.push_back({key, v});
}

void tIniFile::EraseSection(const QString& section)
{
    std::erase_if(mSections, [&](const tSection& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

QStringList tIniFile::Keys(const QString& section) const
{
    QStringList keys;
    if (const tSection* s = Find(section))
        for (const tEntry& e : s->entries)
            keys << e.key;
    return keys;
}

}  // namespace kortie
