// Programs that try to write outside their project: by an absolute name, by "..", through a
// link that leads out (to a folder, to a file, to nowhere yet, and a link followed by ".."),
// into the home folder, or to a hidden name. Each asks the question of the file it could not
// write and changes nothing anywhere; the same statements inside the project, and "?\" in
// the run's own temporary folder, write as before. A program never saved writes only there.
#include "formats/scene_file.h"
#include "support/run_fixture.h"
#include "support/tree_snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using runtime::tRunStatus;

// A project folder "projekt" beside a folder "poza" that is not the program's, with links
// out of the project planted in it.
class tSandbox {
public:
    tSandbox()
    {
        QDir root(mDir.path());
        root.mkpath(QStringLiteral("projekt/podfolder"));
        root.mkpath(QStringLiteral("poza"));
        QFile old(Outside(QStringLiteral("stary.bmp")));
        old.open(QIODevice::WriteOnly);
        old.write("stary");
        old.close();
        QFile::link(Outside(QString()), Project(QStringLiteral("wyjscie")));
        QFile::link(Outside(QStringLiteral("stary.bmp")), Project(QStringLiteral("link.bmp")));
        QFile::link(Outside(QStringLiteral("nowy.bmp")), Project(QStringLiteral("wisi.bmp")));
        formats::SaveSceneFile(world::tScene{}, Outside(QStringLiteral("scena")));
        QFile::link(Outside(QStringLiteral("scena")), Project(QStringLiteral("proj.S07")));
        QFile::link(Outside(QStringLiteral("bank")), Project(QStringLiteral("proj.B05")));
        QFile::link(Outside(QStringLiteral("stos")), Project(QStringLiteral("proj.V01")));
    }
    QString Root() const { return mDir.path(); }
    QString Project(const QString& name) const { return mDir.filePath(QStringLiteral("projekt/") + name); }
    QString Outside(const QString& name) const { return mDir.filePath(QStringLiteral("poza/") + name); }

private:
    QTemporaryDir mDir;
};

struct tWriteCase {
    const char* what;
    QString statement;
    const char* question;  // the start of the question asked; "" when the write is allowed
};

void RunCase(const tSandbox& box, const tWriteCase& c, bool saved, const QString& expectWritten = QString())
{
    SCOPED_TRACE(c.what);
    runtime::tRunOptions options;
    if (saved)
        options.documentPrefix = box.Project(QStringLiteral("proj"));
    const QMap<QString, QByteArray> before = test::Snapshot(box.Root());
    tRunFixture run(QStringLiteral("speed infinity nl ") + c.statement + QStringLiteral(" nl step"), options);
    const runtime::tRunOutcome& outcome = run.Run();
    // The question is answered "no": the run goes on after the refused statement.
    EXPECT_EQ(outcome.status, tRunStatus::Normal) << outcome.message.toStdString();
    EXPECT_EQ(run.engine->Context().scene.wizardX, 2);
    QMap<QString, QByteArray> after = test::Snapshot(box.Root());
    if (*c.question) {
        ASSERT_EQ(run.host.Messages().size(), 1) << run.host.Messages().join('|').toStdString();
        EXPECT_TRUE(run.host.Messages()[0].startsWith(QString::fromUtf8(c.question)))
            << run.host.Messages()[0].toStdString();
    } else {
        EXPECT_TRUE(run.host.Messages().isEmpty()) << run.host.Messages().join('|').toStdString();
        if (!expectWritten.isEmpty()) {
            const QString written = QDir(box.Root()).relativeFilePath(expectWritten);
            EXPECT_TRUE(after.contains(written)) << written.toStdString();
            after.remove(written);
        }
    }
    EXPECT_EQ(after, before);
}

TEST(WriteGuard, ProgramsCannotWriteOutsideTheirProject)
{
    const tSandbox box;
    const QString probe = QDir::home().filePath(QStringLiteral("kortie-probe-%1.bmp").arg(QUuid::createUuid().toString(QUuid::Id128)));
    const tWriteCase cases[] = {
        {"absolute name", QStringLiteral("picture \"%1\" assign screen").arg(box.Outside("x.bmp")), "Nie można zapisać obrazu"},
        {"parent folder", QStringLiteral("picture \"../poza/x.bmp\" assign screen"), "Nie można zapisać obrazu"},
        {"backslashes", QStringLiteral("picture \"..\\\\poza\\\\x.bmp\" assign screen"), "Nie można zapisać obrazu"},
        {"link to a folder", QStringLiteral("picture \"wyjscie/x.bmp\" assign screen"), "Nie można zapisać obrazu"},
        {"link followed by ..", QStringLiteral("picture \"wyjscie/../x.bmp\" assign screen"), "Nie można zapisać obrazu"},
        {"link to a file", QStringLiteral("picture \"link.bmp\" assign screen"), "Nie można zapisać obrazu"},
        {"link to nothing yet", QStringLiteral("picture \"wisi.bmp\" assign screen"), "Nie można zapisać obrazu"},
        {"text into a linked picture", QStringLiteral("picture \"link.bmp\" assign \"tekst\""), "Nie można zapisać obrazu"},
        {"home folder", QStringLiteral("picture \"%1\" assign screen").arg(probe), "Nie można zapisać obrazu"},
        {"hidden name", QStringLiteral("picture \".ukryty.bmp\" assign screen"), "Nie można zapisać obrazu"},
        {"bank file named as a picture", QStringLiteral("picture \"../poza/x.b03\" assign screen"),
         "Nie można zapisać banku"},
        {"the project's bank is a link", QStringLiteral("sceneitems 5 assign screen"), "Nie można zapisać banku"},
        {"the project's scene is a link", QStringLiteral("buildscene 7 assign screen"), " Nie można utworzyć pliku"},
        {"the project's store is a link", QStringLiteral("store 1 assign store 0"), "Nie można zapisać stosu"},
    };
    for (const tWriteCase& c : cases)
        RunCase(box, c, true);
    EXPECT_FALSE(QFile::exists(probe));
    QFile::remove(probe);
}

TEST(WriteGuard, TheProjectAndTheRunsTemporaryFolderStayWritable)
{
    const tSandbox box;
    RunCase(box, {"a subfolder", QStringLiteral("picture \"podfolder/x.bmp\" assign screen"), ""}, true,
            box.Project(QStringLiteral("podfolder/x.bmp")));
    RunCase(box, {"own scene", QStringLiteral("buildscene 8 assign screen"), ""}, true,
            box.Project(QStringLiteral("proj.S08")));
    // "?\" lies outside the sandbox's tree: nothing in it changes.
    RunCase(box, {"temporary folder", QStringLiteral("picture \"?\\\\x.bmp\" assign screen"), ""}, true);

    // A program never saved: only its temporary folder.
    RunCase(box, {"unsaved, absolute", QStringLiteral("picture \"%1\" assign screen").arg(box.Project("y.bmp")),
                  "Nie można zapisać obrazu"},
            false);
    RunCase(box, {"unsaved, temporary", QStringLiteral("picture \"?\\\\y.bmp\" assign screen"), ""}, false);
}

TEST(WriteGuard, TheTemporaryFolderHoldsWhatTheRunWroteUntilTheRunGoes)
{
    QString written;
    {
        tRunFixture run(QStringLiteral("speed infinity nl picture \"?\\\\obraz.bmp\" assign screen nl "
                                       "screen assign picture \"?\\\\obraz.bmp\""));
        ASSERT_EQ(run.Run().status, tRunStatus::Normal);
        EXPECT_TRUE(run.host.Messages().isEmpty()) << run.host.Messages().join('|').toStdString();
        written = QDir(run.engine->Context().writeGuard.TempFolder()).filePath(QStringLiteral("obraz.bmp"));
        EXPECT_TRUE(QFile::exists(written));
    }
    EXPECT_FALSE(QFile::exists(written));
}

}  // namespace
}  // namespace kortie::test
