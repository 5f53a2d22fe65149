// eval: the value of one expression written in the program text form, as JSON.
#include "cli.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "language/program_text.h"
#include "language/run_errors.h"
#include "runtime/headless_host.h"
#include "runtime/readers.h"
#include "runtime/run_engine.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace kortie::cli {

namespace {

using namespace kortie::language;

// Assembles the argument as a program, starts a fresh run engine on it and evaluates the
// expression at the program's start, printing one JSON line. The exit code is 0 for a value and 3
// for an error, whether the error was thrown or returned as a ValueError.
int Eval(const QStringList& args)
{
    if (args.size() != 1)
        return Fail(QStringLiteral("użycie: kortie-cli eval \"WYRAŻENIE W POSTACI TEKSTOWEJ\""));
    QString text = args[0];
    // Text without the kortie-program header gets a header line added, so a bare expression can be
    // passed.
    if (!text.trimmed().startsWith(QStringLiteral("kortie-program")))
        text = QStringLiteral("kortie-program 1\n") + text;
    tProgram program;
    try {
        program = AssembleProgram(text);
    } catch (const tError& e) {
        return Fail(e.Message());
    }
    // The expression is read as a running program reads it, at the start of a new run:
    // the wizard in his corner, the drawers at their start values, random numbers seeded.
    runtime::tHeadlessHost host(1, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    runtime::tRunEngine engine(host, program, banks, {});
    engine.Start();
    runtime::tRunContext& ctx = engine.Context();
    QJsonObject out;
    tValue value;
    try {
        // A string expression is read with ReadString; an empty optional from it is printed as an
        // empty text.
        if (runtime::StartsString(ctx)) {
            const QByteArray s = runtime::ReadString(ctx).value_or(QByteArray());
            value.kind = ValueText;
            out[QStringLiteral("string")] = FromCp1250(s);
        } else {
            value = runtime::EvaluateNumber(ctx, false);
        }
    } catch (const tError& e) {
        const tShownError shown = ShowError(e, ctx.errors);
        out[QStringLiteral("kind")] = ValueError;
        out[QStringLiteral("code")] = ctx.errors.code;
        out[QStringLiteral("caption")] = shown.caption;
        out[QStringLiteral("message")] = shown.text;
        Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
        return 3;
    }
    out[QStringLiteral("kind")] = value.kind;
    // Infinite and NaN results are left out of value because JSON cannot write them; the formatted
    // text below still carries them.
    if (value.kind != ValueText && std::isfinite(value.number))
        out[QStringLiteral("value")] = value.number;
    out[QStringLiteral("code")] = ctx.errors.code;
    out[QStringLiteral("lastError")] = ctx.errors.lastNumber;
    // end is the position where reading stopped, which shows how much of the program the
    // expression used.
    out[QStringLiteral("end")] = ctx.pos;
    // A ValueError returned without an exception is shown as the wrong-expression syntax error.
    if (value.kind == ValueError) {
        const tShownError shown = ShowError(tError(tErrorKind::Syntax, TextWrongExpression), ctx.errors);
        out[QStringLiteral("caption")] = shown.caption;
        out[QStringLiteral("message")] = shown.text;
    } else if (value.kind != ValueText) {
        out[QStringLiteral("text")] = QString::fromLatin1(FormatNumber(value));
    }
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    return value.kind == ValueError ? 3 : 0;
}

const tRegistration eval({"eval", "\"WYRAŻENIE\"",
                          "Oblicza jedno wyrażenie zapisane w postaci tekstowej programu i wypisuje wynik jako JSON.",
                          Eval});

}  // namespace

}  // namespace kortie::cli
