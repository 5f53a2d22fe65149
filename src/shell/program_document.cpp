/*
 * Implements the program document: the folder and base name give the file path and the prefix, and
 * opening and saving change the document only once reading or writing has worked. Open reads into
 * a local program and commits it at the end. SaveAs either packs a project or writes a program
 * file. Both name the document after the program file through SetName, which emits NameChanged.
 */
#include "shell/program_document.h"

#include "base/error.h"
#include "base/paths.h"
#include "formats/program_file.h"
#include "formats/project_archive.h"
#include "language/program_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kortie::shell {

namespace {

// Largest text form read, 16 MiB; a larger file fails as a file error before anything is read.
constexpr qint64 MaxProgramText = 16 * 1024 * 1024;

}  // namespace

tProgramDocument::tProgramDocument(const QString& folder, QObject* parent) : QObject(parent), mFolder(folder) {}

QString tProgramDocument::FilePath() const
{
    return mBase.isEmpty() ? QString() : QDir(mFolder).filePath(mBase + QStringLiteral(".bpr"));
}

QString tProgramDocument::Prefix() const
{
    return mBase.isEmpty() ? QString() : QDir(mFolder).filePath(mBase);
}

void tProgramDocument::SetModified(bool modified)
{
    // Emits only on a real change, so listeners never see a repeated state.
    if (modified == mModified)
        return;
    mModified = modified;
    Q_EMIT ModifiedChanged(modified);
}

void tProgramDocument::SetName(const QString& programFile)
{
    const QFileInfo info(programFile);
    mFolder = info.absolutePath();
    // Keeps everything before the first point: "prog.v2.bpr" gives base "prog", and FilePath then
    // gives "prog.bpr" in the same absolute folder.
    mBase = info.fileName().section(QLatin1Char('.'), 0, 0);
    Q_EMIT NameChanged();
}

void tProgramDocument::New()
{
    mProgram = language::tProgram();
    mBase.clear();
    SetModified(false);
    Q_EMIT NameChanged();
}

bool tProgramDocument::Open(const QString& path, QString* error)
{
    QString programFile;
    language::tProgram program;
    // Reads into a local program so a throw on any step leaves mProgram, the name and the modified
    // flag untouched.
    try {
        if (path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
            programFile = QFileInfo(path).absoluteFilePath();
            QFile file(programFile);
            if (!file.open(QIODevice::ReadOnly) || file.size() > MaxProgramText)
                throw tError::WithMessage(tErrorKind::File, programFile);
            program = language::AssembleProgram(QString::fromUtf8(file.readAll()));
        } else {
            programFile = formats::OpenProjectFile(QFileInfo(path).absoluteFilePath(), false);
            // When the program file is not there, the program stays empty but still takes that
            // file's name below.
            if (ExistsCaseInsensitive(programFile))
                formats::LoadProgram(programFile, program);
        }
    } catch (const tError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    mProgram = std::move(program);
    SetModified(false);
    // For a ".txt" file the base drops the extension, so the next save goes to the ".bpr" of the
    // same name.
    SetName(programFile);
    return true;
}

bool tProgramDocument::IsPacked(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("bzip") || suffix == QStringLiteral("zip");
}

QString tProgramDocument::ProgramFileFor(const QString& path)
{
    // "prog" becomes "prog.bpr"; "prog.txt" stays as given.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".bpr") : path;
}

bool tProgramDocument::SaveAs(const QString& path, QString* error)
{
    QString written;
    try {
        if (IsPacked(path)) {
            // The archive takes the project where it lies; the program keeps its own name.
            written = formats::SavePackedProject(mProgram, FilePath(), path, mModified).programFile;
        } else {
            const QString target = ProgramFileFor(path);
            const tSaveResult result = formats::SaveProgram(mProgram, target);
            if (!result.ok)
                throw tError::WithMessage(tErrorKind::File, result.error);
            // Falls back to the requested target when the save reports no path of its own.
            written = result.path.isEmpty() ? target : result.path;
        }
    } catch (const tError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
    // Reached only on success; a throw above returns with the name and the modified flag as they
    // were.
    SetModified(false);
    SetName(written);
    return true;
}

}  // namespace kortie::shell
