// run and check: a program run without a window, summarised as one JSON object, and a
// program's statements checked without running it. Programs are program files (.bpr) or
// the program text form.
#include "cli.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/safe_save.h"
#include "base/text.h"
#include "formats/bank_file.h"
#include "formats/program_file.h"
#include "formats/scene_file.h"
#include "language/program_text.h"
#include "language/run_errors.h"
#include "runtime/headless_host.h"
#include "runtime/program_check.h"
#include "runtime/run_engine.h"
#include "runtime/run_summary.h"
#include "runtime/statement_description.h"
#include "runtime/statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kortie::cli {

// A program file, or the program text form (anything that does not end in .bpr).
bool LoadAnyProgram(const QString& path, language::tProgram& program, QString* error)
{
    // Errors from loading or assembling are caught and their message is stored through error, so
    // the caller has to pass a non-null pointer.
    try {
        // The extension test ignores case, so "GRA.BPR" is also loaded as a program file.
        if (path.endsWith(QStringLiteral(".bpr"), Qt::CaseInsensitive)) {
            formats::LoadProgram(path, program);
        } else {
            // The text form is read up to 16 MiB and assembled as UTF-8.
            const QByteArray bytes = ReadWholeFile(path, 16 * 1024 * 1024);
            program = language::AssembleProgram(QString::fromUtf8(bytes));
        }
    } catch (const tError& e) {
        *error = e.Message();
        return false;
    }
    return true;
}

// The document prefix of a program: its folder and base name.
QString DocumentPrefix(const QString& path)
{
    const QFileInfo info(path);
    // Produces an absolute path with only the last extension removed: "dir/gra.bpr" becomes
    // "<absolute dir>/gra", and "a.b.bpr" becomes ".../a.b".
    return QDir(info.absolutePath()).filePath(info.completeBaseName());
}

namespace {

using namespace kortie::language;
using namespace kortie::runtime;

// Exit codes: 0 for a normal end, 1 for a program error or a result that could not be saved, 2 for
// bad arguments or an unreadable program or input.
constexpr int ExitNormal = 0;
constexpr int ExitProgramError = 1;
constexpr int ExitBadArguments = 2;
constexpr qint64 DefaultMaxStatements = 100'000'000;

// Prints the message on standard error and returns the exit code for bad arguments.
int BadArguments(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return ExitBadArguments;
}

int Run(const QStringList& args)
{
    const QStringList valued = {QStringLiteral("--scene"),      QStringLiteral("--seed"),
                                QStringLiteral("--now"),        QStringLiteral("--input"),
                                QStringLiteral("--answer"),     QStringLiteral("--max-ms"),
                                QStringLiteral("--max-statements"), QStringLiteral("--save-scene"),
                                QStringLiteral("--png"),        QStringLiteral("--max-seconds"),
                                QStringLiteral("--cd")};
    const QStringList flags = {QStringLiteral("--allow-start"), QStringLiteral("--no-sounds"), QStringLiteral("--debug")};
    const QStringList pos = Positional(args, valued);
    // Any argument that starts with "--" and is neither a valued option nor a flag is refused
    // before anything is loaded.
    for (const QString& a : args) {
        if (a.startsWith(QStringLiteral("--")) && !valued.contains(a) && !flags.contains(a))
            return BadArguments(QStringLiteral("nieznana opcja: ") + a);
    }
    for (const QString& v : valued) {
        // A valued option that is present but has no value is refused, instead of being treated as
        // absent.
        if (args.contains(v) && OptionValue(args, v).isEmpty())
            return BadArguments(QStringLiteral("opcja %1 wymaga wartości").arg(v));
    }
    if (pos.size() != 1)
        return BadArguments(QStringLiteral(
            "użycie: kortie-cli run PROGRAM [--scene PLIK] [--seed N] [--now RRRR-MM-DDTGG:MM:SS] [--input PLIK] "
            "[--answer yes|no] [--max-ms N] [--max-statements N] [--max-seconds S] [--allow-start] [--no-sounds] "
            "[--cd MS,MS,...] [--debug] [--save-scene PLIK] [--png PLIK]"));

    bool ok = true;
    const QString seedText = OptionValue(args, QStringLiteral("--seed"));
    // The seed defaults to 1, so runs without --seed are repeatable.
    const quint64 seed = seedText.isEmpty() ? 1 : seedText.toULongLong(&ok);
    if (!ok)
        return BadArguments(QStringLiteral("--seed: oczekiwano liczby"));
    // Without --now, the virtual clock starts at noon on 2000-01-01.
    QDateTime start(QDate(2000, 1, 1), QTime(12, 0));
    if (const QString now = OptionValue(args, QStringLiteral("--now")); !now.isEmpty()) {
        start = QDateTime::fromString(now, Qt::ISODate);
        if (!start.isValid())
            return BadArguments(QStringLiteral("--now: oczekiwano RRRR-MM-DDTGG:MM:SS"));
    }
    // Stores -1 for an absent option and returns true. A value that is not a number or is negative
    // makes it return false.
    auto limit = [&](const QString& name, qint64* out) {
        const QString v = OptionValue(args, name);
        *out = -1;
        if (v.isEmpty())
            return true;
        bool good = false;
        *out = v.toLongLong(&good);
        return good && *out >= 0;
    };
    qint64 maxMs = -1, maxStatements = -1;
    if (!limit(QStringLiteral("--max-ms"), &maxMs) || !limit(QStringLiteral("--max-statements"), &maxStatements))
        return BadArguments(QStringLiteral("--max-ms i --max-statements: oczekiwano liczby nieujemnej"));
    // A loop of statements that take no time never moves the virtual clock, so without a
    // limit of its own such a run would never end.
    if (maxStatements < 0)
        maxStatements = DefaultMaxStatements;
    // A value of -1 means no time limit was given on the command line.
    int64_t timeLimitMs = -1;
    if (const QString v = OptionValue(args, QStringLiteral("--max-seconds")); !v.isEmpty()) {
        bool good = false;
        const double seconds = v.toDouble(&good);
        // Seconds must be a number greater than 0 and at most 1e9. The "!(seconds > 0)" form also
        // rejects NaN. For example, "2.5" becomes 2500 ms.
        if (!good || !(seconds > 0) || seconds > 1e9)
            return BadArguments(QStringLiteral("--max-seconds: oczekiwano liczby sekund większej od zera"));
        timeLimitMs = int64_t(seconds * 1000.0);
    }
    const QString answer = OptionValue(args, QStringLiteral("--answer"));
    if (!answer.isEmpty() && answer != QStringLiteral("yes") && answer != QStringLiteral("no"))
        return BadArguments(QStringLiteral("--answer: oczekiwano yes lub no"));

    std::optional<std::vector<int64_t>> cdDisc;
    if (const QString cd = OptionValue(args, QStringLiteral("--cd")); !cd.isEmpty()) {
        // When parsing fails, ParseCdDisc returns an empty optional, which is reported as a bad
        // argument.
        cdDisc = ParseCdDisc(cd);
        if (!cdDisc)
            return BadArguments(QStringLiteral("--cd: oczekiwano długości utworów w milisekundach, rozdzielonych przecinkami"));
    }

    tProgram program;
    QString error;
    // A program that cannot be loaded counts as a bad argument, exit code 2, not as a program
    // error.
    if (!LoadAnyProgram(pos[0], program, &error))
        return BadArguments(error);

    tRunOptions options;
    // Sounds are looked up in the application folder, and bank files in the program's own folder.
    options.soundFolder = QCoreApplication::applicationDirPath();
    options.documentPrefix = DocumentPrefix(pos[0]);
    options.maxStatements = maxStatements;
    options.timeLimitMs = timeLimitMs;
    options.programSounds = !args.contains(QStringLiteral("--no-sounds"));
    if (const QString scene = OptionValue(args, QStringLiteral("--scene")); !scene.isEmpty()) {
        world::tScene s;
        try {
            // A start scene that cannot be loaded also counts as a bad argument, before the host
            // is set up.
            formats::LoadSceneFile(scene, s);
        } catch (const tError& e) {
            return BadArguments(e.Message());
        }
        options.startScene = s;
    }
    // The host gets the seed and the start time, so randomness and the clock depend only on the
    // arguments.
    tHeadlessHost host(seed, start);
    if (const QString input = OptionValue(args, QStringLiteral("--input")); !input.isEmpty()) {
        std::optional<std::vector<tScriptedKey>> keys;
        try {
            // The key script is read up to 1 MiB. A read failure throws, while a syntax problem
            // makes ParseKeyScript return an empty optional and fill error.
            keys = ParseKeyScript(QString::fromUtf8(ReadWholeFile(input, 1024 * 1024)), &error);
        } catch (const tError& e) {
            return BadArguments(e.Message());
        }
        if (!keys)
            return BadArguments(input + QStringLiteral(": ") + error);
        host.SetKeys(std::move(*keys));
    }
    // One --answer drives both kinds of question. Without it both answers are false, that is "no",
    // as the help text says.
    host.SetAnswerStop(answer == QStringLiteral("yes"));
    host.SetAnswerConfirm(answer == QStringLiteral("yes"));
    host.SetAllowStart(args.contains(QStringLiteral("--allow-start")));
    // An empty optional here means no CD drive at all.
    host.SetCdDisc(cdDisc);

    formats::tBankFileLoader loader(options.documentPrefix, QCoreApplication::applicationDirPath());
    world::tBankTable banks(world::tBankTable::RunTimeLastBank, &loader);
    tRunEngine engine(host, program, banks, options);
    // The drawers' initial values are taken from the program's symbols before the run and passed
    // to RunSummary together with the finished engine.
    tVariableBlock startDrawers;
    startDrawers.LoadInitialValues(program.Symbols());
    // maxMs stays -1 when --max-ms is not given.
    host.Run(engine, maxMs);

    const tRunContext& ctx = engine.Context();
    const tRunOutcome& outcome = engine.Outcome();
    QJsonObject out = RunSummary(engine, host, startDrawers);
    if (args.contains(QStringLiteral("--debug")))
        out[QStringLiteral("debug")] = DebugSummary(engine);

    // The run has happened: a result that cannot be kept is a failure of the run, reported
    // beside its summary, not a mistake in the arguments.
    QString saveError;
    // The scene is saved from the run's final context. If that save fails, the PNG is skipped and
    // the first save error is kept.
    if (const QString path = OptionValue(args, QStringLiteral("--save-scene")); !path.isEmpty()) {
        const tSaveResult saved = formats::SaveSceneFile(ctx.scene, path);
        if (!saved.ok)
            saveError = saved.error;
    }
    if (const QString path = OptionValue(args, QStringLiteral("--png")); !path.isEmpty() && saveError.isEmpty()) {
        if (const tSaveResult saved = SavePngFile(path, ctx.surfaces.Buffer().Image()); !saved.ok)
            saveError = saved.error;
    }
    // The JSON summary is printed even when a save failed, and the save error follows it on
    // standard error with exit code 1.
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    if (!saveError.isEmpty()) {
        std::fprintf(stderr, "%s\n", saveError.toLocal8Bit().constData());
        return ExitProgramError;
    }
    // A run that stops for any reason other than an error, such as a limit, exits with 0.
    return outcome.status == tRunStatus::Error ? ExitProgramError : ExitNormal;
}

int Check(const QStringList& args)
{
    // No option takes a value here, so every argument that is not an option counts as a positional
    // one.
    const QStringList pos = Positional(args, {});
    if (pos.size() != 1)
        return BadArguments(QStringLiteral("użycie: kortie-cli check PROGRAM"));
    tProgram program;
    QString error;
    if (!LoadAnyProgram(pos[0], program, &error))
        return BadArguments(error);
    tCheckHost host;
    // The bank table has no loader, so no bank files are read while checking.
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    // The context gets an empty document prefix, since nothing is run and no document files are
    // needed.
    tRunContext ctx(host, program, banks, QString());
    QJsonObject out;
    // Every statement's first error, as the editor marks them; the first one is also
    // reported in full below.
    QJsonArray errors;
    for (int e : DescribeProgram(program).errors)
        errors.append(e);
    out[QStringLiteral("errors")] = errors;
    try {
        CheckProgram(ctx);
        out[QStringLiteral("status")] = QStringLiteral("ok");
    } catch (const tError& e) {
        // The exact error position is used when the check set one (0 or more); otherwise the start
        // of the failing statement is used.
        const int at = ctx.errorPosition >= 0 ? ctx.errorPosition : ctx.statementStart;
        const tShownError shown = ShowError(e, ctx.errors);
        out[QStringLiteral("status")] = QStringLiteral("error");
        out[QStringLiteral("caption")] = shown.caption;
        out[QStringLiteral("message")] = shown.text;
        // For TextWrongExpression, the number is taken from the run error code through
        // RunErrorMessage; any other error reports its own text number.
        out[QStringLiteral("text_no")] = e.TextNo() == TextWrongExpression ? RunErrorMessage(ctx.errors.code) : e.TextNo();
        // The position is converted to the element index the editor shows, so "element" matches
        // what the user sees.
        out[QStringLiteral("element")] = ctx.program.EditorIndex(at);
        Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
        return ExitProgramError;
    }
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    return ExitNormal;
}

// One line a statement: its first and last element, its error or -1, and its description.
int Describe(const QStringList& args)
{
    // No option takes a value, so exactly one positional argument, the program, is expected.
    const QStringList pos = Positional(args, {});
    if (pos.size() != 1)
        return BadArguments(QStringLiteral("użycie: kortie-cli describe PROGRAM"));
    tProgram program;
    QString error;
    if (!LoadAnyProgram(pos[0], program, &error))
        return BadArguments(error);
    const tProgramDescription walk = DescribeProgram(program);
    const tStatementDescriber describer(program, walk);
    std::vector<tStatementSpan> spans = walk.statements;
    // Spans are ordered by start, and for the same start the longer one comes first, so an
    // enclosing statement is printed before those nested in it: (3,10) comes before (3,5).
    std::sort(spans.begin(), spans.end(), [](const tStatementSpan& a, const tStatementSpan& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    for (const tStatementSpan& span : spans) {
        const int err = describer.ErrorIn(span.start, span.end);
        // A span's end is exclusive, so the second number is its last element: a span with start 3
        // and end 5 prints as "3 4".
        Print(QStringLiteral("%1 %2 %3 %4")
                  .arg(span.start)
                  .arg(span.end - 1)
                  .arg(err)
                  .arg(describer.DescribeSpan(span)));
    }
    return ExitNormal;
}

// The run command's registration, whose usage text repeats the option list that Run checks.
const tRegistration run({"run",
                         "PROGRAM [--scene PLIK] [--seed N] [--now RRRR-MM-DDTGG:MM:SS] [--input PLIK] [--answer yes|no] "
                         "[--max-ms N] [--max-statements N] [--max-seconds S] [--allow-start] [--no-sounds] [--cd MS,MS,...] "
                         "[--debug] [--save-scene PLIK] [--png PLIK]",
                         "Wykonuje program bez okna (z zegarem wirtualnym) i wypisuje podsumowanie jako JSON. "
                         "--answer odpowiada na pytania programu, także przed usunięciem, zmianą nazwy "
                         "lub zastąpieniem pliku (bez niej: nie). --no-sounds wycisza polecenia multimedialne programu. "
                         "--cd udaje napęd z płytą o utworach tej długości (bez niej: brak napędu CD). "
                         "--debug dodaje obiekt \"debug\": komórki pierwszej strony podglądu zmiennych na końcu wykonania.", Run});
// The check command's registration, run by Check above.
const tRegistration check({"check", "PROGRAM",
                           "Sprawdza polecenia programu bez wykonywania i wypisuje pierwszy błąd z numerem elementu.",
                           Check});

// The describe command's registration, run by Describe above.
const tRegistration describe({"describe", "PROGRAM",
                              "Wypisuje każde polecenie programu: pierwszy i ostatni element, element z błędem "
                              "(lub -1) i opis słowami.",
                              Describe});

}  // namespace

}  // namespace kortie::cli
