// animate: the animated-item statement that the animator's "Użyj" would put into a program
// for a description (JSON, the record's field names), printed in the program text form
// through the animator's own generator.
#include "cli.h"

#include "base/error.h"
#include "base/safe_save.h"
#include "language/program_text.h"
#include "painter/animation_plan.h"

#include <QTextStream>

namespace kortie::cli {

namespace {

int Animate(const QStringList& args)
{
    const QString bankText = OptionValue(args, QStringLiteral("--bank"));
    const QStringList pos = Positional(args, {QStringLiteral("--bank")});
    bool bankOk = true;
    const int bank = bankText.isEmpty() ? 0 : bankText.toInt(&bankOk);
    if (pos.size() != 1 || !bankOk || bank < 0 || bank > world::LastUserBank)
        return Fail(QStringLiteral("użycie: kortie-cli animate OPIS.json [--bank 0..199]"));
    QString error;
    std::optional<painter::tAnimationPlan> plan;
    try {
        plan = painter::AnimationPlanFromJson(ReadWholeFile(pos[0]), &error);
    } catch (const tError& e) {
        return Fail(e.Message());
    }
    if (!plan)
        return Fail(pos[0] + QStringLiteral(": ") + error);
    language::tProgram program;
    if (!program.SetElements(painter::AnimationElements(*plan, bank, true)))
        return Fail(QStringLiteral("Polecenie nie mieści się w programie."));
    QTextStream(stdout) << language::DisassembleProgram(program);
    return 0;
}

const tRegistration animate({"animate", "OPIS.json [--bank 0..199]",
                             "Wypisuje polecenie przedmiotu animowanego, które animator wstawiłby dla opisu animacji.",
                             Animate});

}  // namespace

}  // namespace kortie::cli
