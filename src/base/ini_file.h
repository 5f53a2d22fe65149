// Settings files in the INI form: sections in square brackets, "key=value" lines, ";" or
// "#" comment lines. Sections and keys are matched without regard to case and keep the
// order they were read or added in, so a rewritten file reads like the old one. Files are
// read as UTF-8, or as Windows-1250 when they are not valid UTF-8, and written as UTF-8
// through a safe save.
#pragma once

#include "base/safe_save.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kortie {

class tIniFile {
public:
    // Parses text; lines that are neither sections, keys nor comments are ignored.
    static tIniFile FromText(const QString& text);
    // Reads a file (a missing file is an empty settings file); raises a tError of kind File
    // when it exists but cannot be read or is too large.
    static tIniFile Load(const QString& path);
    tSaveResult Save(const QString& path) const;
    QString ToText() const;

    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;
    QString Value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool BoolValue(const QString& section, const QString& key, bool fallback) const;
    qint64 IntValue(const QString& section, const QString& key, qint64 fallback) const;
    void SetValue(const QString& section, const QString& key, const QString& value);
    void SetBool(const QString& section, const QString& key, bool value) { SetValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0")); }
    void SetInt(const QString& section, const QString& key, qint64 value) { SetValue(section, key, QString::number(value)); }
    void EraseSection(const QString& section);
    QStringList Keys(const QString& section) const;

private:
    struct tEntry {
        QString key;
        QString value;
    };
    struct tSection {
        QString name;
        std::vector<tEntry> entries;
    };
    std::vector<tSection> mSections;

    tSection* Find(const QString& section);
    const tSection* Find(const QString& section) const;
};

}  // namespace kortie
