// paint: a bank edited by a file of painter events (tool choices, colours, mouse presses,
// moves and releases, keys) replayed through the painter's own tool engine, then saved as
// a bank file. With --item the positions are within that item (1..150) and every action
// is clipped to it, as in the painter opened at the item.
#include "cli.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/safe_save.h"
#include "base/text.h"
#include "formats/bank_file.h"
#include "painter/paint_engine.h"
#include "painter/paint_script.h"

namespace kortie::cli {

namespace {

using namespace kortie::world;

int Paint(const QStringList& args)
{
    const QStringList withValues = {QStringLiteral("--item"), QStringLiteral("--events"), QStringLiteral("-o")};
    const QString eventsPath = OptionValue(args, QStringLiteral("--events"));
    const QString out = OptionValue(args, QStringLiteral("-o"));
    const QString itemText = OptionValue(args, QStringLiteral("--item"));
    const QStringList pos = Positional(args, withValues);
    bool itemOk = true;
    const int item = itemText.isEmpty() ? 0 : itemText.toInt(&itemOk);
    if (pos.size() != 1 || eventsPath.isEmpty() || out.isEmpty() || !itemOk || item < 0 || item > ItemsPerBank)
        return Fail(QStringLiteral("użycie: kortie-cli paint (NUMER | PLIK) [--item 1..150] --events ZDARZENIA -o WYJŚCIE.Bnn"));

    tItemBank bank;
    bool isNumber = false;
    const int number = pos[0].toInt(&isNumber);
    QString script;
    try {
        if (isNumber) {
            if (number < 0 || number > LastUserBank)
                return Fail(Text(TextNoSuchBank).arg(pos[0]));
            // A bank without any file starts black, as the painter shows a new bank.
            if (!formats::FastLoadBank(QString(), number, bank, ProgramFolder()).loaded)
                bank.picture = std::make_shared<const gfx::tIndexedPicture>(BlankBankPicture());
        } else {
            formats::LoadBankFile(bank, pos[0], formats::tPaletteMatching::Match, {});
        }
        script = QString::fromUtf8(ReadWholeFile(eventsPath, 4 * 1024 * 1024));
    } catch (const tError& e) {
        return Fail(e.Message());
    }

    painter::tPaintEngine engine;
    engine.SetRandomSource(std::make_shared<tSeededRandom>(1));
    engine.Open(*bank.picture, bank.transparent);
    QPoint origin;
    if (item > 0) {
        origin = painter::tPaintEngine::ItemRect(item - 1).topLeft();
        engine.SetItemFrame(true);
    }
    if (const QString problem = painter::RunPaintScript(engine, script, origin); !problem.isEmpty())
        return Fail(problem);
    engine.PutDown();
    tItemBank edited = engine.Bank();
    edited.attribute = bank.attribute;
    if (const tSaveResult saved = formats::SaveBankFile(edited, out); !saved.ok)
        return Fail(saved.error);
    return 0;
}

const tRegistration paint({"paint", "(NUMER | PLIK) [--item 1..150] --events ZDARZENIA -o WYJŚCIE.Bnn",
                           "Maluje w banku przedmiotów zdarzeniami myszy i klawiatury z pliku (narzędzia malarza) i "
                           "zapisuje bank.",
                           Paint});

}  // namespace

}  // namespace kortie::cli
