/*
 * Builds and splits scene file names, reads and writes single scene files, and loads a program's
 * 100 scenes. Loads go through LoadSceneFile, which reads into a fresh scene and hands it over
 * only once decoding, validation and normalising are done. LoadSceneTable and ExistingSceneFile
 * look files up without regard to case.
 */
#include "formats/scene_file.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"

#include <QDir>

namespace kortie::formats {

QString SceneFileName(const QString& folder, const QString& base, int number)
{
    // The number is clamped to 0..99 and padded to two digits, so 7 gives ".S07" and 123 gives
    // ".S99".
    const QString name = base + QStringLiteral(".S%1").arg(std::clamp(number, 0, 99), 2, 10, QLatin1Char('0'));
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

tSceneName SplitSceneFileName(const QString& path)
{
    tSceneName n;
    // Both separators are accepted, and the folder keeps its trailing separator.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    n.folder = slash >= 0 ? path.left(slash + 1) : QString();
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.indexOf(u'.');
    if (dot < 0) {
        n.base = file;
        return n;
    }
    n.base = file.left(dot);
    bool ok = false;
    // dot + 2 steps over the point and the next character without checking that it is an S, so
    // "PARK.X07" is scene 7 too. Only two characters are read, so "PARK.S123" is scene 12.
    const int value = file.mid(dot + 2, 2).toInt(&ok);
    n.number = !ok || value < 0 ? 0 : std::min(value, 99);
    return n;
}

void LoadSceneFile(const QString& path, world::tScene& scene)
{
    const QByteArray data = ReadWholeFile(path, 1024 * 1024);
    // Because decoding goes into this fresh scene and `scene` is assigned only at the end, a
    // failed FromBytes leaves the caller's scene untouched.
    world::tScene loaded;
    if (!loaded.FromBytes(data))
        throw tError::WithMessage(tErrorKind::File, Text(TextShortSceneFile).arg(path).arg(data.size()));
    loaded.ValidateFieldCodes();
    loaded.NormaliseWizard();
    scene = loaded;
}

tSaveResult SaveSceneFile(const world::tScene& scene, const QString& path)
{
    return SaveFileAtomically(path, scene.ToBytes());
}

void LoadSceneTable(const QString& documentPrefix, tSceneTable& table)
{
    for (int n = 0; n < tSceneTable::Count; ++n) {
        // Every entry is reset before the lookup, so an empty prefix or a missing file leaves a
        // new scene instead of one from an earlier load.
        table.scenes[size_t(n)] = world::tScene();
        table.present[size_t(n)] = false;
        if (documentPrefix.isEmpty())
            continue;
        const QString file = FindPathCaseInsensitive(SceneFileName(QString(), documentPrefix, n));
        if (file.isEmpty())
            continue;
        try {
            LoadSceneFile(file, table.scenes[size_t(n)]);
            table.present[size_t(n)] = true;
        } catch (const tError&) {
            // One unreadable scene leaves its entry new; the others still load.
        }
    }
}

QString ExistingSceneFile(const QString& folder, const QString& base, const QString& programBase, int number)
{
    QStringList bases{base};
    if (base.isEmpty())
        bases = {programBase, QStringLiteral("KORTIE")};
    for (const QString& b : bases) {
        if (b.isEmpty())
            continue;
        const QString found = FindPathCaseInsensitive(SceneFileName(folder, b, number));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

}  // namespace kortie::formats
