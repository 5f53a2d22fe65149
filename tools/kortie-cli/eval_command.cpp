// eval: the value of one expression written in the program text form, as JSON.
#include "cli.h"

#include "base/error.h"
#include "language/program_text.h"
#include "language/run_errors.h"
#include "language/static_expression.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace kortie::cli {

namespace {

using namespace kortie::language;

int Eval(const QStringList& args)
{
    if (args.size() != 1)
        return Fail(QStringLiteral("użycie: kortie-cli eval \"WYRAŻENIE W POSTACI TEKSTOWEJ\""));
    QString text = args[0];
    if (!text.trimmed().startsWith(QStringLiteral("kortie-program")))
        text = QStringLiteral("kortie-program 1\n") + text;
    tProgram program;
    try {
        program = AssembleProgram(text);
    } catch (const tError& e) {
        return Fail(e.Message());
    }
    tStaticResult r;
    try {
        r = EvaluateStatic(program, 0);
    } catch (const tError& e) {
        return Fail(e.Message());
    }
    QJsonObject out;
    out[QStringLiteral("kind")] = r.value.kind;
    if (std::isfinite(r.value.number))
        out[QStringLiteral("value")] = r.value.number;
    out[QStringLiteral("code")] = r.errors.code;
    out[QStringLiteral("lastError")] = r.errors.lastNumber;
    out[QStringLiteral("end")] = r.end;
    if (r.value.kind == ValueError) {
        const tShownError shown = ShowError(tError(tErrorKind::Syntax, TextWrongExpression), r.errors);
        out[QStringLiteral("caption")] = shown.caption;
        out[QStringLiteral("message")] = shown.text;
    } else {
        out[QStringLiteral("text")] = QString::fromLatin1(FormatNumber(r.value));
    }
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    return r.value.kind == ValueError ? 3 : 0;
}

const tRegistration eval({"eval", "\"WYRAŻENIE\"",
                          "Oblicza jedno wyrażenie zapisane w postaci tekstowej programu i wypisuje wynik jako JSON.",
                          Eval});

}  // namespace

}  // namespace kortie::cli
