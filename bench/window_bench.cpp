// The run window at top speed against the headless run of the same program. Each program
// runs without a window on the virtual clock, and in a shown run window (offscreen unless
// QT_QPA_PLATFORM says otherwise), both timed as wall clock from the start of the run to
// its end; the window may take at most twice as long. Both runs must end normally with the
// same statements executed, the wizard in the same place and state, the same fields and the
// same drawers, or the program counts as failed and the exit status is 1.
// scripts/run-bench runs this after the interpreter's table, with the same options.
#include "language/program_text.h"
#include "language/variables.h"
#include "platform/sound_player.h"
#include "runtime/headless_host.h"
#include "runtime/run_engine.h"
#include "runtime/run_summary.h"
#include "ui/run_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace kortie;
using runtime::tRunStatus;

namespace {

constexpr double TargetRatio = 2.0;
// Runs that go on for ever end at these limits and count as failed: a headless run after so
// many statements or so much virtual time, a window run after so much wall-clock time.
constexpr int64_t StatementLimit = 50'000'000;
constexpr int64_t HeadlessLimitMs = 600'000;
constexpr int WindowRunLimitMs = 120'000;

// One program of the comparison: its key (the benchmark is "Window/<key>") and text form.
struct tWindowProgram {
    const char* key;
    const char* text;
};

const tWindowProgram WindowPrograms[] = {
    // A step, a turn and an item in front: he circles a square of four fields and
    // conjures over them again and again, so four fields change in every round.
    {"walk",
     R"(speed infinity nl
        drawer.int#1 assign 0 nl
        2000 begin step right item:0:12 drawer.int#1 inc 1 end nl)"},
    // Along the bottom row, where he starts, and back, replacing every field with the
    // other item on each pass.
    {"rows",
     R"(speed infinity nl
        drawer.int#1 assign 0 nl
        300 begin nl
            east 14 begin item:0:3 step end nl
            west 14 begin item:0:4 step end nl
            drawer.int#1 inc 1 nl
        end nl)"},
    // Items all round him, then a step east, until he bumps into the scene's east edge;
    // the items he conjures facing south fall outside the scene.
    {"around",
     R"(speed infinity nl
        drawer.str#1 assign "" nl
        2000 begin nl
            item:0:21 right item:0:22 right item:0:23 right item:0:24 right step nl
            drawer.str#1 inc "x" nl
            if strlen drawer.str#1 > 200 begin drawer.str#1 assign "" end nl
        end nl)"},
    // Nothing to show: the interpreter alone, as in the interpreter benchmark.
    {"count",
     R"(speed infinity nl
        drawer.int#1 assign 0 nl
        while drawer.int#1 < 300000 begin drawer.int#1 inc 1 end nl)"},
};

// How a run ended and the world it left, one line for each thing the two runs must share.
struct tEndState {
    tRunStatus status = tRunStatus::Running;
    QString message;
    int64_t statements = 0;
    QStringList lines;
};

tEndState CaptureEnd(const runtime::tRunEngine& engine)
{
    const runtime::tRunContext& ctx = engine.Context();
    tEndState end;
    end.status = engine.Outcome().status;
    end.message = engine.Outcome().message;
    end.statements = ctx.statements;
    end.lines << QStringLiteral("status %1").arg(runtime::StatusName(end.status));
    end.lines << QStringLiteral("statements %1").arg(ctx.statements);
    end.lines << QStringLiteral("wizard column %1 row %2 direction %3 %4")
                     .arg(ctx.scene.wizardX - 1)
                     .arg(ctx.scene.wizardY - 1)
                     .arg(ctx.scene.direction)
                     .arg(ctx.wizard.Visible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
    for (int x = 0; x < world::SceneColumns; ++x) {
        for (int y = 0; y < world::SceneRows; ++y)
            end.lines << QStringLiteral("field %1,%2 %3").arg(x).arg(y).arg(ctx.scene.Field(x, y));
    }
    language::tRunErrors errors;
    using language::tSymbolType;
    using language::tVariableBlock;
    for (tSymbolType type : {tSymbolType::Integer, tSymbolType::Real, tSymbolType::String}) {
        const int bank = language::SymbolBank(type, language::tSymbolKind::Drawer);
        for (int number = 1; number <= tVariableBlock::Numbers; ++number) {
            if (tVariableBlock::IsKeyedList(number) || tVariableBlock::IsArray(number) ||
                tVariableBlock::PartsOf(number) > 1)
                continue;
            language::tVariableRef ref;
            ref.type = type;
            ref.number = number;
            const QString value = type == tSymbolType::String
                                      ? QString::fromLatin1(ctx.drawers.ReadString(ref, errors).toHex())
                                      : QString::number(ctx.drawers.Read(ref, errors).number, 'g', 17);
            end.lines << QStringLiteral("drawer %1 %2 %3")
                             .arg(world::ItemCode(bank, number - 1))
                             .arg(ctx.drawers.IsSet(ref) ? QStringLiteral("set") : QStringLiteral("unset"))
                             .arg(value);
        }
    }
    return end;
}

struct tTimedRun {
    int64_t nanoseconds = 0;
    tEndState end;
    QString failure;  // empty when the run ended normally
};

QString Failure(const char* side, const tEndState& end)
{
    if (end.status == tRunStatus::Normal)
        return {};
    return QStringLiteral("%1 run ended %2%3")
        .arg(QLatin1String(side), runtime::StatusName(end.status),
             end.message.isEmpty() ? QString() : QStringLiteral(": ") + end.message);
}

runtime::tRunOptions LimitedOptions()
{
    runtime::tRunOptions options;
    options.maxStatements = StatementLimit;
    return options;
}

tTimedRun RunHeadless(const language::tProgram& program)
{
    runtime::tHeadlessHost host(1, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    runtime::tRunEngine engine(host, program, banks, LimitedOptions());
    host.SetEngine(&engine);
    tTimedRun run;
    QElapsedTimer timer;
    timer.start();
    host.Run(engine, HeadlessLimitMs);
    run.nanoseconds = timer.nsecsElapsed();
    run.end = CaptureEnd(engine);
    run.failure = Failure("headless", run.end);
    return run;
}

// A shown window, from Start() to RunFinished. Evaluation mode without a result file keeps
// message boxes away and answers every question "no", as the headless host does.
tTimedRun RunInWindow(const language::tProgram& program)
{
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    ui::tRunWindow window(QStringLiteral("Kortie"), program, banks, LimitedOptions(),
                          std::make_unique<platform::tRecordingSoundPlayer>());
    window.Host().SetEvaluationMode(QString());
    QEventLoop loop;
    bool finished = false;
    bool overtime = false;
    QObject::connect(&window, &ui::tRunWindow::RunFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &window, [&] {
        overtime = true;
        window.close();
    });

    tTimedRun run;
    QElapsedTimer timer;
    timer.start();
    limit.start(WindowRunLimitMs);
    window.Start();
    if (!finished)
        loop.exec();
    run.nanoseconds = timer.nsecsElapsed();
    limit.stop();
    run.end = CaptureEnd(window.Engine());
    run.failure = overtime ? QStringLiteral("window run did not end within %1 s").arg(WindowRunLimitMs / 1000)
                           : Failure("window", run.end);
    return run;
}

// The first line where the two runs' worlds differ, or nothing.
std::optional<QString> FirstDifference(const tEndState& headless, const tEndState& window)
{
    const qsizetype n = std::max(headless.lines.size(), window.lines.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString a = headless.lines.value(i), b = window.lines.value(i);
        if (a != b)
            return QStringLiteral("headless \"%1\", window \"%2\"").arg(a, b);
    }
    return std::nullopt;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct tRow {
    QString cells[6];
    bool failed = false;
};

tRow Measure(const tWindowProgram& entry, int repetitions)
{
    tRow row;
    row.cells[0] = QLatin1String(entry.key);
    auto fail = [&](const QString& why) {
        for (int i = 1; i < 5; ++i)
            row.cells[i] = QStringLiteral("-");
        row.cells[5] = QStringLiteral("FAILED: ") + why;
        row.failed = true;
        return row;
    };
    language::tProgram program;
    try {
        program = language::AssembleProgram(QStringLiteral("kortie-program 1\n") + QString::fromUtf8(entry.text));
    } catch (const tError& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    std::vector<double> headlessMs, windowMs;
    int64_t statements = 0;
    // The two sides take turns, so that a slow moment of the machine falls on both.
    for (int i = 0; i < repetitions; ++i) {
        const tTimedRun headless = RunHeadless(program);
        if (!headless.failure.isEmpty())
            return fail(headless.failure);
        const tTimedRun window = RunInWindow(program);
        if (!window.failure.isEmpty())
            return fail(window.failure);
        if (const auto difference = FirstDifference(headless.end, window.end))
            return fail(QStringLiteral("the runs differ: ") + *difference);
        headlessMs.push_back(double(headless.nanoseconds) / 1e6);
        windowMs.push_back(double(window.nanoseconds) / 1e6);
        statements = window.end.statements;
    }
    const double h = Median(headlessMs), w = Median(windowMs);
    const double ratio = h > 0 ? w / h : 0;
    row.cells[1] = QLocale(QLocale::English).toString(qlonglong(statements));
    row.cells[2] = QString::number(h, 'f', 1);
    row.cells[3] = QString::number(w, 'f', 1);
    row.cells[4] = QString::number(ratio, 'f', 2);
    row.cells[5] = ratio <= TargetRatio ? QStringLiteral("meets")
                                        : QStringLiteral("misses (%1x the target)").arg(ratio / TargetRatio, 0, 'f', 1);
    return row;
}

void PrintTable(const std::vector<tRow>& rows, int repetitions)
{
    std::printf("\nRun window against the headless run, QT_QPA_PLATFORM=%s (medians of %d; ratio = window time / "
                "headless time, target %g)\n",
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toUtf8().constData(), repetitions,
                TargetRatio);
    const QString header[6] = {QStringLiteral("program"),     QStringLiteral("statements"), QStringLiteral("headless ms"),
                               QStringLiteral("window ms"),   QStringLiteral("ratio"),
                               QStringLiteral("target ≤ %1").arg(TargetRatio)};
    qsizetype widths[6];
    for (int i = 0; i < 6; ++i) {
        widths[i] = header[i].size();
        for (const tRow& r : rows)
            widths[i] = std::max(widths[i], r.cells[i].size());
    }
    auto print = [&](const QString* cells) {
        QStringList parts;
        for (int i = 0; i < 6; ++i)
            parts << (i == 0 || i == 5 ? cells[i].leftJustified(widths[i]) : cells[i].rightJustified(widths[i]));
        std::printf("%s\n", parts.join(QStringLiteral("  ")).trimmed().toUtf8().constData());
    };
    QStringList dashes;
    for (qsizetype w : widths)
        dashes << QString(w, QLatin1Char('-'));
    const QByteArray line = dashes.join(QStringLiteral("  ")).toUtf8();
    std::printf("%s\n", line.constData());
    print(header);
    std::printf("%s\n", line.constData());
    for (const tRow& r : rows)
        print(r.cells);
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// The options: --repetitions=N or --benchmark_repetitions=N (default 5), and
// --benchmark_filter=REGEX, matched against "Window/<key>" as kortie_bench matches its
// names ("-REGEX" leaves the matching ones out). kortie_bench's other options are ignored.
struct tOptions {
    int repetitions = 5;
    QString filter;
};

std::optional<tOptions> ReadOptions(const QStringList& args)
{
    tOptions options;
    for (const QString& arg : args.mid(1)) {
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        const QString value = arg.section(QLatin1Char('='), 1);
        if (name == QLatin1String("--repetitions") || name == QLatin1String("--benchmark_repetitions")) {
            bool ok = false;
            options.repetitions = value.toInt(&ok);
            if (!ok || options.repetitions < 1) {
                std::fprintf(stderr, "kortie_window_bench: %s wants a whole number of at least 1\n",
                             name.toUtf8().constData());
                return std::nullopt;
            }
        } else if (name == QLatin1String("--benchmark_filter")) {
            options.filter = value;
        } else if (!name.startsWith(QLatin1String("--benchmark_"))) {
            std::fprintf(stderr,
                         "kortie_window_bench: unknown option %s\n"
                         "usage: kortie_window_bench [--repetitions=N] [--benchmark_filter=REGEX]\n",
                         arg.toUtf8().constData());
            return std::nullopt;
        }
    }
    return options;
}

bool Negated(const QString& filter)
{
    return filter.startsWith(QLatin1Char('-'));
}

QRegularExpression FilterPattern(const QString& filter)
{
    return QRegularExpression(Negated(filter) ? filter.mid(1) : filter);
}

bool Selected(const QString& filter, const QString& name)
{
    if (filter.isEmpty() || filter == QLatin1String("all"))
        return true;
    return FilterPattern(filter).match(name).hasMatch() != Negated(filter);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<tOptions> options = ReadOptions(QCoreApplication::arguments());
    if (!options)
        return 2;
    if (!FilterPattern(options->filter).isValid()) {
        std::fprintf(stderr, "kortie_window_bench: the filter is no regular expression\n");
        return 2;
    }

    std::vector<const tWindowProgram*> chosen;
    for (const tWindowProgram& entry : WindowPrograms) {
        if (Selected(options->filter, QStringLiteral("Window/") + QLatin1String(entry.key)))
            chosen.push_back(&entry);
    }
    if (chosen.empty()) {
        std::printf("\nNo Window/* benchmark matches the filter; no window comparison.\n");
        return 0;
    }

    // The first window of the process pays for fonts, the style and the platform's setup;
    // a short run not counted takes that out of the first program's times.
    RunInWindow(language::AssembleProgram(QStringLiteral("kortie-program 1\nspeed infinity step\n")));

    std::vector<tRow> rows;
    bool failed = false;
    for (const tWindowProgram* entry : chosen) {
        rows.push_back(Measure(*entry, options->repetitions));
        failed = failed || rows.back().failed;
    }
    PrintTable(rows, options->repetitions);
    return failed ? 1 : 0;
}
