// The program the programming page edits: the program itself, its folder and base name
// (an empty base: a program never saved) and whether it holds changes not yet saved.
// Opening never changes the document unless the file could be read; a failed save leaves
// the name as it was and the document modified. Questions (save first? write over a
// write-protected file?) are the window's: the document only reads and writes.
#pragma once

#include "language/program.h"

#include <QObject>
#include <QString>

namespace kortie::shell {

class tProgramDocument : public QObject {
    Q_OBJECT

public:
    // A new program whose dialogs start in `folder`.
    explicit tProgramDocument(const QString& folder, QObject* parent = nullptr);

    language::tProgram& Program() { return mProgram; }
    const language::tProgram& Program() const { return mProgram; }
    const QString& Folder() const { return mFolder; }
    const QString& Base() const { return mBase; }
    bool IsNew() const { return mBase.isEmpty(); }
    // folder + base + ".bpr"; empty for a new program.
    QString FilePath() const;
    // folder + base, where the program's banks, scenes and data files are looked for;
    // empty for a new program.
    QString Prefix() const;

    bool Modified() const { return mModified; }
    void SetModified(bool modified);

    // An empty program without a name, unmodified; the folder stays.
    void New();
    // Opens a program file, a program in its text form (".txt", saved later as the ".bpr"
    // of the same name) or a packed project (unpacked beside it first). A program file that
    // does not exist yet opens as an empty program of that name. On failure nothing
    // changes and `error` says why.
    bool Open(const QString& path, QString* error);
    // Saves as a program file (".bpr" added to a name without extension) or, for a
    // ".bzip" or ".zip" name, packs the project with the program, saved first when it is
    // modified. Afterwards the document is named after the program file it wrote.
    bool SaveAs(const QString& path, QString* error);
    // Whether SaveAs(path) packs a project.
    static bool IsPacked(const QString& path);
    // The program file SaveAs(path) writes when it does not pack.
    static QString ProgramFileFor(const QString& path);

Q_SIGNALS:
    void ModifiedChanged(bool modified);
    void NameChanged();

private:
    language::tProgram mProgram;
    QString mFolder;
    QString mBase;
    bool mModified = false;

    void SetName(const QString& programFile);
};

}  // namespace kortie::shell
