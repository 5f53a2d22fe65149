// render-bank and render-scene: pictures of banks and scenes as PNG files, so that the
// built-in artwork and any scene can be looked at without opening a window.
#include "cli.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "formats/bank_file.h"
#include "formats/scene_file.h"
#include "world/element_pictures.h"
#include "world/sample_scene.h"
#include "world/wizard.h"

#include <QFileInfo>

namespace kortie::cli {

namespace {

using namespace kortie::world;

// A number is resolved in this order: first the sprite bank, then a built-in element picture, then
// a bank file in the program folder. Any argument that is not a number is read as a bank file
// path.
int RenderBank(const QStringList& args)
{
    const QString out = OptionValue(args, QStringLiteral("--png"));
    const QStringList pos = Positional(args, {QStringLiteral("--png")});
    if (pos.size() != 1 || out.isEmpty())
        return Fail(QStringLiteral("użycie: kortie-cli render-bank (NUMER | PLIK) --png WYJŚCIE.png"));
    tItemBank bank;
    bool isNumber = false;
    const int number = pos[0].toInt(&isNumber);
    try {
        if (isNumber && number == SpriteBankNumber) {
            bank = SpriteBank();
        } else if (isNumber && BuiltInElementPicture(number)) {
            // Reset prepares the bank for this number before its picture is replaced with the
            // built-in icons.
            bank.Reset(number);
            bank.picture = BuiltInElementPicture(number);  // the icons of an element bank
        } else if (isNumber) {
            // A numbered bank with no file is reported as missing, instead of being shown as a
            // blank picture.
            if (!formats::FastLoadBank(QString(), number, bank, ProgramFolder()).loaded)
                return Fail(Text(TextNoSuchBank).arg(pos[0]));
        } else {
            formats::ReadBankFile(pos[0], bank);
        }
    } catch (const tError& e) {
        return Fail(e.Message());
    }
    // The bank's indexed picture is converted to an image and saved as PNG; a failed save is
    // reported through its error text.
    if (const tSaveResult saved = SavePngFile(out, bank.picture->ToImage()); !saved.ok)
        return Fail(saved.error);
    return 0;
}

int RenderScene(const QStringList& args)
{
    const QString out = OptionValue(args, QStringLiteral("--png"));
    const QStringList pos = Positional(args, {QStringLiteral("--png")});
    const bool sample = args.contains(QStringLiteral("--sample"));
    // --sample takes no positional argument; without it exactly one scene file is required, and
    // --png is required in both cases.
    if (out.isEmpty() || (sample ? !pos.isEmpty() : pos.size() != 1))
        return Fail(QStringLiteral("użycie: kortie-cli render-scene (PLIK | --sample) --png WYJŚCIE.png"));
    tScene scene;
    QString prefix;
    if (sample) {
        scene = SampleScene();
    } else {
        try {
            formats::LoadSceneFile(pos[0], scene);
        } catch (const tError& e) {
            return Fail(e.Message());
        }
        const formats::tSceneName name = formats::SplitSceneFileName(pos[0]);
        // Banks are then looked up beside the scene file, under its folder and base name. The
        // sample scene keeps an empty prefix, so only the program folder is searched.
        prefix = name.folder + name.base;
    }
    formats::tBankFileLoader loader(prefix, ProgramFolder());
    // The table uses EditingLastBank as its last bank, unlike the run commands, which use
    // RunTimeLastBank.
    tBankTable banks(tBankTable::EditingLastBank, &loader);
    tDrawSettings settings;
    tSceneSurfaces surfaces(scene, banks, settings);
    // The manual clock is never advanced here, so the picture shows the scene as it is at the
    // start.
    tManualClock clock;
    tSchedule schedule(clock);
    tKorSounds sounds(nullptr, ProgramFolder());
    tWizard wizard(surfaces, schedule, sounds);
    // The figure painter draws the wizard's figures into the buffer. It must be set before
    // DrawScene so that figures appear in the drawn scene.
    surfaces.SetFigurePainter([&](gfx::tSurface& buffer, const QRect&) { wizard.DrawFigures(buffer, false); });
    surfaces.DrawScene();
    // The scene is drawn first and then repainted into the buffer whose image is saved.
    surfaces.Repaint();
    if (const tSaveResult saved = SavePngFile(out, surfaces.Buffer().Image()); !saved.ok)
        return Fail(saved.error);
    return 0;
}

const tRegistration renderBank({"render-bank", "(NUMER | PLIK) --png WYJŚCIE.png",
                                "Zapisuje obraz banku przedmiotów (numer 0..199 lub 1000, albo plik banku) jako PNG.",
                                RenderBank});
const tRegistration renderScene({"render-scene", "(PLIK | --sample) --png WYJŚCIE.png",
                                 "Zapisuje obraz sceny z Kortiem (plik sceny albo scena przykładowa) jako PNG.",
                                 RenderScene});

}  // namespace

}  // namespace kortie::cli
