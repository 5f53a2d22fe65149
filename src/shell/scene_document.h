// The scene the building and conjuring pages work on: its record, its pictures, its name
// and number, and whether it holds changes not yet saved. Every change to a field goes
// through SetField, which redraws the field and marks the scene modified, so the pages
// never have to remember to do either. Loading never changes the scene unless the file is
// sound; saving goes through the safe save, and a failed save leaves the scene modified.
#pragma once

#include "formats/scene_file.h"
#include "world/bank_table.h"
#include "world/draw_item.h"
#include "world/scene.h"
#include "world/scene_surfaces.h"

#include <QObject>
#include <QString>

namespace kortie::shell {

class tSceneDocument : public QObject {
    Q_OBJECT

public:
    explicit tSceneDocument(world::tBankTable& banks, QObject* parent = nullptr);

    world::tScene& Scene() { return mScene; }
    const world::tScene& Scene() const { return mScene; }
    world::tBankTable& Banks() { return mBanks; }
    world::tSceneSurfaces& Surfaces() { return mSurfaces; }

    // Folder and base name (empty base: a scene never saved) and the scene number 0..99.
    const formats::tSceneName& Name() const { return mName; }
    bool IsNew() const { return mName.base.isEmpty(); }
    // folder + base + ".S0n"/".Snn"; empty for a new scene.
    QString FilePath() const;
    // The number shown in the page's number box; a new scene keeps the number chosen for it.
    void SetNumber(int number);
    void SetName(const formats::tSceneName& name);

    bool Modified() const { return mModified; }
    void SetModified(bool modified);

    // A field changed by the user: stored, drawn and shown; the scene becomes modified.
    void SetField(int x, int y, world::tElementCode code);
    // The wizard placed on a field (1-based as the record keeps him) facing a direction.
    void SetWizard(int column, int row, int direction);
    // Every field empty, the wizard where a new scene has him; modified when it held items.
    void Clear();
    // A new, empty scene with no name that keeps the current number.
    void New();

    // Reads a scene file; on failure the scene stays as it was and `error` says why.
    bool Load(const QString& path, QString* error);
    // Reads the scene of `number` under the current name (a missing file: an empty scene).
    bool LoadNumber(int number, QString* error);
    // Saves under the current name; false with `error` set when there is none or it failed.
    bool Save(QString* error);
    bool SaveAs(const QString& path, QString* error);

    // Redraws everything from the record (after the record was changed wholesale).
    void Redraw();

Q_SIGNALS:
    void ModifiedChanged(bool modified);
    void NameChanged();

private:
    world::tBankTable& mBanks;
    world::tScene mScene;
    world::tDrawSettings mSettings;
    world::tSceneSurfaces mSurfaces;
    formats::tSceneName mName;
    bool mModified = false;
};

}  // namespace kortie::shell
