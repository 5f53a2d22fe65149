/*
 * Keeps one scene record together with its drawn surfaces, its file name and its modified state,
 * and routes each change through methods that keep the three in step. Single edits (SetField,
 * SetWizard) store the change, redraw only the touched fields, flush and call SetModified;
 * wholesale changes (Clear, New, Load, LoadNumber via Adopt) replace the record and redraw
 * everything through Redraw. Each method that can change the folder or base name calls
 * UpdateBankSet, which for a document with its own loader moves the loader's document prefix and
 * discards the user banks, so the next draw reads the banks of the new name. NameChanged and
 * ModifiedChanged tell listeners what moved.
 */
#include "shell/scene_document.h"

#include "base/error.h"
#include "base/text.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kortie::shell {

// Borrows a bank table: mOwnLoader stays null here, so UpdateBankSet always returns false and the
// banks never follow the scene's name.
tSceneDocument::tSceneDocument(world::tBankTable& banks, QObject* parent)
    : QObject(parent), mBanks(banks), mSurfaces(mScene, banks, mSettings)
{
    // The record is cleared before the first DrawScene so the surfaces start out matching an empty
    // scene.
    mScene.Clear();
    mSurfaces.DrawScene();
}

// The loader starts with an empty document prefix; mOwnBanks must be built before mBanks binds to
// it, which the member order guarantees.
tSceneDocument::tSceneDocument(const QString& defaultBankFolder, QObject* parent)
    : QObject(parent), mOwnLoader(std::make_unique<formats::tBankFileLoader>(QString(), defaultBankFolder)),
      mOwnBanks(std::make_unique<world::tBankTable>(world::tBankTable::EditingLastBank, mOwnLoader.get())),
      mBanks(*mOwnBanks), mSurfaces(mScene, mBanks, mSettings)
{
    mScene.Clear();
    mSurfaces.DrawScene();
}

QString tSceneDocument::BankSetPrefix() const
{
    const auto prefix = [](const QString& folder, const QString& base) {
        // Joins the two only when both are set: an empty base gives an empty prefix (defaults
        // only), an empty folder leaves the bare base; folder "games" and base "maze" give
        // "games/maze".
        return base.isEmpty() || folder.isEmpty() ? base : QDir(folder).filePath(base);
    };
    return IsNew() ? prefix(mProgramFolder, mProgramBase) : prefix(mName.folder, mName.base);
}

bool tSceneDocument::UpdateBankSet(bool reload)
{
    if (!mOwnLoader)
        return false;
    const QString prefix = BankSetPrefix();
    // The prefix ignores the scene number, so a change of number alone never discards the banks
    // unless a reload is asked for.
    if (!reload && prefix == mOwnLoader->DocumentPrefix())
        return false;
    mOwnLoader->SetDocumentPrefix(prefix);
    // Discarding makes the table read the user banks again under the new prefix; the true result
    // tells the caller a Redraw is due.
    mBanks.DiscardUserBanks();
    return true;
}

QString tSceneDocument::FilePath() const
{
    return IsNew() ? QString() : formats::SceneFileName(mName.folder, mName.base, mName.number);
}

void tSceneDocument::SetNumber(int number)
{
    // Out-of-range numbers are pulled to the nearest end, e.g. -3 becomes 0.
    mName.number = std::clamp(number, 0, formats::tSceneTable::Count - 1);
    Q_EMIT NameChanged();
}

void tSceneDocument::SetName(const formats::tSceneName& name)
{
    mName = name;
    mName.number = std::clamp(mName.number, 0, formats::tSceneTable::Count - 1);
    if (UpdateBankSet())
        Redraw();
    Q_EMIT NameChanged();
}

void tSceneDocument::SetProgramName(const QString& folder, const QString& base)
{
    mProgramFolder = folder;
    mProgramBase = base;
    if (UpdateBankSet())
        Redraw();
}

void tSceneDocument::SetModified(bool modified)
{
    // Every modifying call counts, even while the flag is already set, so Edits moves on each
    // change although ModifiedChanged fires only on the first.
    if (modified)
        ++mEdits;
    if (mModified == modified)
        return;
    mModified = modified;
    Q_EMIT ModifiedChanged(modified);
}

void tSceneDocument::SetField(int x, int y, world::tElementCode code)
{
    // Off-grid positions and writes of the code already there do nothing: no redraw, no modified
    // mark, no edit counted.
    if (!world::tScene::InGrid(x, y) || mScene.Field(x, y) == code)
        return;
    mScene.SetField(x, y, code);
    mSurfaces.DrawField(code, x, y);
    mSurfaces.Flush();
    SetModified(true);
}

void tSceneDocument::SetWizard(int column, int row, int direction)
{
    if (mScene.wizardX == column && mScene.wizardY == row && mScene.direction == direction)
        return;
    // The record is 1-based and the surfaces 0-based; the old place is marked before the move and
    // the new one after NormaliseWizard, which may change what was stored.
    mSurfaces.MarkDirty(mScene.wizardX - 1, mScene.wizardY - 1);
    mScene.wizardX = int16_t(column);
    mScene.wizardY = int16_t(row);
    mScene.direction = int16_t(direction);
    mScene.NormaliseWizard();
    mSurfaces.MarkDirty(mScene.wizardX - 1, mScene.wizardY - 1);
    mSurfaces.Flush();
    SetModified(true);
}

void tSceneDocument::Clear()
{
    // Whether any field held an item (code above zero) must be found before ClearFields wipes
    // them; an already empty scene stays unmodified.
    bool held = false;
    for (int x = 0; x < world::SceneColumns; ++x)
        for (int y = 0; y < world::SceneRows; ++y)
            held = held || mScene.Field(x, y) > 0;
    mScene.ClearFields();
    Redraw();
    if (held)
        SetModified(true);
}

void tSceneDocument::New()
{
    mScene.Clear();
    mName.folder.clear();
    mName.base.clear();
    // The result is ignored because Redraw follows in every case.
    UpdateBankSet();
    Redraw();
    SetModified(false);
    Q_EMIT NameChanged();
}

bool tSceneDocument::Load(const QString& path, QString* error)
{
    world::tScene loaded;
    // Reading into a local leaves mScene and the name untouched when the file fails.
    if (!ReadSceneFile(path, loaded, error))
        return false;
    Adopt(loaded, formats::SplitSceneFileName(QFileInfo(path).absoluteFilePath()));
    return true;
}

bool tSceneDocument::ReadSceneFile(const QString& path, world::tScene& scene, QString* error)
{
    try {
        formats::LoadSceneFile(path, scene);
    } catch (const tError& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void tSceneDocument::Adopt(const world::tScene& scene, const formats::tSceneName& name)
{
    mScene = scene;
    mName = name;
    // The banks may have changed on disk since they were read: the scene's are read afresh.
    UpdateBankSet(true);
    Redraw();
    SetModified(false);
    Q_EMIT NameChanged();
}

bool tSceneDocument::LoadNumber(int number, QString* error)
{
    formats::tSceneName name = mName;
    name.number = std::clamp(number, 0, formats::tSceneTable::Count - 1);
    // A scene without a name looks where the program's scenes are.
    const QString folder = IsNew() && name.folder.isEmpty() ? mProgramFolder : name.folder;
    const QString found = formats::ExistingSceneFile(folder, name.base, mProgramBase, name.number);
    // No file yet: an empty scene that will be saved under this number.
    world::tScene loaded;
    // When no file was found, the default-built record is adopted under this number and name.
    if (!found.isEmpty() && !ReadSceneFile(found, loaded, error))
        return false;
    Adopt(loaded, name);
    return true;
}

bool tSceneDocument::Save(QString* error)
{
    if (IsNew()) {
        if (error)
            *error = Text(TextSceneHasNoName);
        return false;
    }
    return SaveAs(FilePath(), error);
}

bool tSceneDocument::SaveAs(const QString& path, QString* error)
{
    const tSaveResult result = formats::SaveSceneFile(mScene, path);
    if (!result.ok) {
        if (error)
            *error = result.error;
        return false;
    }
    // The name comes from the path the save reports, or the requested path when it reports none,
    // made absolute so the folder is complete.
    mName = formats::SplitSceneFileName(QFileInfo(result.path.isEmpty() ? path : result.path).absoluteFilePath());
    if (UpdateBankSet())
        Redraw();
    // Reached only after a successful save; a failed save returns earlier and the modified state
    // stays as it was.
    SetModified(false);
    Q_EMIT NameChanged();
    return true;
}

void tSceneDocument::Redraw()
{
    mSurfaces.DrawScene();
    mSurfaces.Repaint();
}

}  // namespace kortie::shell
