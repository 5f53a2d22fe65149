/*
 * Runs kortie-cli `eval` on single expressions and checks the JSON it prints: the result kind, the
 * value, an error code, and on a run-time error a message and a caption. The exit status tells
 * success (0), a run-time error (3) and an expression that cannot be read (1) apart.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QJsonObject EvalCli(const QString& expression, int* exitCode)
{
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), {QStringLiteral("eval"), expression});
    p.waitForFinished(30000);
    *exitCode = p.exitCode();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace

TEST(CliEval, PrintsKindValueAndMessageAsJson)
{
    int exitCode = -1;
    QJsonObject r = EvalCli(QStringLiteral("2 + 3 * 4"), &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(r[QStringLiteral("kind")].toInt(), 0);
    // Multiplication binds first: 3 * 4 = 12, then 2 + 12 = 14.
    EXPECT_EQ(r[QStringLiteral("value")].toDouble(), 14);
    EXPECT_EQ(r[QStringLiteral("code")].toInt(), 0);

    // Dividing a real by zero is a run-time error. It still prints JSON, with kind 2 and code 1,
    // but exits with 3 instead of 0.
    r = EvalCli(QStringLiteral("real\"7\" / 0"), &exitCode);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(r[QStringLiteral("kind")].toInt(), 2);
    EXPECT_EQ(r[QStringLiteral("code")].toInt(), 1);
    EXPECT_EQ(r[QStringLiteral("message")].toString(), QStringLiteral("Dzielenie przez zero."));
    EXPECT_EQ(r[QStringLiteral("caption")].toString(), QStringLiteral("Błąd wykonania programu"));

    r = EvalCli(QStringLiteral("krok"), &exitCode);  // not a word of the text form
    EXPECT_EQ(exitCode, 1);
}
