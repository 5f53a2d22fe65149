// Kortie's entry point. It opens the main window, with the program, project or scene named
// on the command line. "kortie PROGRAM /R" opens the program and runs it at once; the window
// closes with the run, writing no settings: status 0, or 1 after a program error.
// "PROGRAM /R /E RESULT" is evaluation mode, in the run window alone: the result file is
// emptied at once, then receives the run's messages instead of message boxes; a packed
// project is unpacked as the open dialog does and its program is run. "/T SECONDS" (or
// "--max-seconds SECONDS") ends an evaluation run that lasts longer, with a message in the
// result file; "--allow-start" lets it start other programs, which it otherwise refuses.
// Status 2: a program that cannot be read, or a project that cannot be unpacked (the reason goes into
// the result file too); 1 also for a run ended by its time limit.
#include "base/error.h"
#include "base/paths.h"
#include "base/safe_save.h"
#include "editor/options.h"
#include "formats/bank_file.h"
#include "formats/program_file.h"
#include "formats/project_archive.h"
#include "formats/scene_file.h"
#include "language/program_text.h"
#include "platform/single_instance.h"
#include "platform/sound_player.h"
#include "shell/app_settings.h"
#include "ui/main_window.h"
#include "ui/run_window.h"
#include "ui/toolkit_translation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>

namespace {

using namespace kortie;

constexpr int ExitNormal = 0;
constexpr int ExitProgramError = 1;
constexpr int ExitCannotStart = 2;
constexpr qsizetype MaxProgramText = 16 * 1024 * 1024;

struct tCommandLine {
    QString program;
    bool run = false;
    bool evaluate = false;
    QString resultFile;
    QString evaluationExtra;  // the second argument after /E: kept, not used
    int64_t timeLimitMs = -1;
    bool allowStart = false;
    bool badTimeLimit = false;
};

// "/R", "/e", "--run": a switch. A path such as "/home/ala/zadanie.txt" is none.
bool IsSwitch(const QString& arg)
{
    if (arg.startsWith(QStringLiteral("--")))
        return true;
    if (arg.size() < 2 || arg[0] != QLatin1Char('/'))
        return false;
    for (qsizetype i = 1; i < arg.size(); ++i) {
        if (!arg[i].isLetter())
            return false;
    }
    return true;
}

// The first argument that is no switch names the program ("/C" or "--no-open": none);
// "/R…" runs it; "/E" takes the result file and one more stored argument; "--run" and
// "--eval RESULT" are the long forms.
tCommandLine ParseCommandLine(const QStringList& args)
{
    tCommandLine cl;
    bool named = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool shortEval = arg.compare(QStringLiteral("/E"), Qt::CaseInsensitive) == 0;
        if (shortEval || arg == QStringLiteral("--eval")) {
            cl.evaluate = true;
            if (i + 1 < args.size())
                cl.resultFile = args[++i];
            if (shortEval && i + 1 < args.size() && !IsSwitch(args[i + 1]))
                cl.evaluationExtra = args[++i];
        } else if (arg.compare(QStringLiteral("/T"), Qt::CaseInsensitive) == 0 || arg == QStringLiteral("--max-seconds")) {
            bool ok = false;
            const double seconds = i + 1 < args.size() ? args[++i].toDouble(&ok) : 0.0;
            cl.badTimeLimit = !ok || !(seconds > 0) || seconds > 1e9;
            cl.timeLimitMs = cl.badTimeLimit ? -1 : int64_t(seconds * 1000.0);
        } else if (arg == QStringLiteral("--allow-start")) {
            cl.allowStart = true;
        } else if (IsSwitch(arg)) {
            if (arg.startsWith(QStringLiteral("/R"), Qt::CaseInsensitive) || arg == QStringLiteral("--run"))
                cl.run = true;
            else if (arg.compare(QStringLiteral("/C"), Qt::CaseInsensitive) == 0 || arg == QStringLiteral("--no-open"))
                named = true;
        } else if (!named) {
            cl.program = arg;
            named = true;
        }
    }
    return cl;
}

void Complain(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

bool IsPackedProject(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QStringLiteral("bzip"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0;
}

// Reads the program named on the command line into `program` and returns its file. A packed
// project is opened as the open dialog opens it, and its program file is the one read.
QString LoadAnyProgram(const QString& path, language::tProgram& program)
{
    QString file = QFileInfo(path).absoluteFilePath();
    if (IsPackedProject(file))
        file = formats::OpenProjectFile(file, false);
    if (file.endsWith(QStringLiteral(".bpr"), Qt::CaseInsensitive))
        formats::LoadProgram(file, program);
    else
        program = language::AssembleProgram(QString::fromUtf8(ReadWholeFile(file, MaxProgramText)));
    return file;
}

int RunProgramFile(QApplication& app, const tCommandLine& cl)
{
    if (cl.badTimeLimit) {
        Complain(QStringLiteral("/T: oczekiwano liczby sekund większej od zera"));
        return ExitCannotStart;
    }
    if (cl.evaluate && !cl.resultFile.isEmpty()) {
        QString error;
        if (!ui::tQtRunHost::StartResultFile(cl.resultFile, &error)) {
            Complain(error);
            return ExitCannotStart;
        }
    }
    language::tProgram program;
    QString programFile;
    try {
        programFile = LoadAnyProgram(cl.program, program);
    } catch (const tError& e) {
        Complain(e.Message());
        if (cl.evaluate && !cl.resultFile.isEmpty()) {
            const tSaveResult saved = SaveFileAtomically(cl.resultFile, e.Message().toUtf8(), tSaveName::Exact);
            if (!saved.ok)
                Complain(saved.error);
        }
        return ExitCannotStart;
    }

    const QFileInfo info(programFile);
    runtime::tRunOptions options;
    options.soundFolder = ProgramFolder();
    options.documentPrefix = QDir(info.absolutePath()).filePath(info.completeBaseName());
    options.timeLimitMs = cl.timeLimitMs;
    // The user's "ProgramSounds" option holds for these runs too; the settings are only read.
    QString settingsError;
    options.programSounds =
        editor::ReadOptions(shell::LoadSettingsFile(shell::SettingsFilePath(), &settingsError)).programSounds;
    formats::tBankFileLoader loader(options.documentPrefix, ProgramFolder());
    world::tBankTable banks(world::tBankTable::RunTimeLastBank, &loader);

    // The run window is the only window: the application ends with its run, not when
    // the last window closes (a message box closing after the window would end it early).
    QApplication::setQuitOnLastWindowClosed(false);
    ui::tRunWindow window(info.completeBaseName(), program, banks, std::move(options));
    if (cl.evaluate) {
        window.Host().SetEvaluationMode(cl.resultFile);
        window.Host().SetAllowStart(cl.allowStart);
    }
    const auto status = [](const runtime::tRunOutcome& outcome) {
        const bool failed = outcome.status == runtime::tRunStatus::Error || outcome.status == runtime::tRunStatus::Limit;
        return failed ? ExitProgramError : ExitNormal;
    };
    QObject::connect(&window, &ui::tRunWindow::RunFinished, &app,
                     [status](const runtime::tRunOutcome& outcome) { QCoreApplication::exit(status(outcome)); });
    window.Start();
    if (window.Finished())
        return status(window.Engine().Outcome());
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kortie"));
    if (!ui::InstallToolkitTranslation(app))
        Complain(QStringLiteral("kortie: the toolkit's Polish translation (qtbase_pl) is not installed"));
    const tCommandLine cl = ParseCommandLine(app.arguments().mid(1));
    // Evaluation runs stand alone: a test harness never hands its program to a user's window.
    if (!cl.program.isEmpty() && cl.evaluate)
        return RunProgramFile(app, cl);
    QString settingsError;
    tIniFile ini = shell::LoadSettingsFile(shell::SettingsFilePath(), &settingsError);
    const QScreen* screen = QGuiApplication::primaryScreen();
    shell::tAppSettings settings = shell::ReadAppSettings(ini, screen ? screen->availableGeometry().size() : QSize());

    // One window for the user: a second start hands its file over and ends.
    platform::tSingleInstance instance;
    if (!settings.options.allowMultipleInstances) {
        // The request in the short forms whatever the user typed: the file, then "/R".
        QStringList arguments;
        if (!cl.program.isEmpty())
            arguments << cl.program << (cl.run ? QStringLiteral("/R") : QString());
        const platform::tHandOver request = platform::HandOverFromArguments(arguments, QDir::currentPath());
        if (instance.Start(request) == platform::tSingleInstance::tStartResult::HandedOver)
            return ExitNormal;
    }

    ui::tMainWindow window(platform::CreateSoundPlayer());
    window.ApplySettings(settings);
    window.SetSingleInstance(&instance);
    QObject::connect(&instance, &platform::tSingleInstance::HandOverReceived, &window,
                     [&window](const platform::tHandOver& request) { window.HandOver(request); });
    if (!cl.program.isEmpty()) {
        if (!window.OpenFile(QFileInfo(cl.program).absoluteFilePath()) && cl.run)
            return ExitCannotStart;
        // "/R": the program runs as soon as the window is up, and the window closes with it.
        window.SetRunAtStart(cl.run);
    } else if (settings.options.autoOpenLast) {
        const QString program =
            settings.program.isEmpty() ? QString() : FindPathCaseInsensitive(settings.program + QStringLiteral(".bpr"));
        if (!program.isEmpty() && window.OpenProgramFile(program))
            window.ScrollProgramTo(settings.programTop, settings.programLeft);
        if (!settings.scene.base.isEmpty()) {
            const QString scene = FindPathCaseInsensitive(
                formats::SceneFileName(settings.scene.folder, settings.scene.base, settings.scene.number));
            if (!scene.isEmpty())
                window.OpenSceneFile(scene);
        }
        window.SetPage(settings.page);
    }
    const auto saveSettings = [&] {
        window.StoreSettings(settings);
        shell::WriteAppSettings(settings, ini, window.isMinimized());
        const tSaveResult saved = shell::SaveSettingsFile(ini);
        if (!saved.ok)
            Complain(saved.error);
    };
    window.SetSettingsSaver(saveSettings);
    window.show();
    if (!settingsError.isEmpty())
        Complain(settingsError);
    const int status = app.exec();
    if (window.RunAtStart())
        return window.LastOutcome() == runtime::tRunStatus::Error ? ExitProgramError : ExitNormal;

    saveSettings();
    return status;
}
