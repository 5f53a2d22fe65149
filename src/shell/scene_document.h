// The scene the building and conjuring pages work on: its record, its pictures, its name
// and number, and whether it holds changes not yet saved. Every change to a field goes
// through SetField, which redraws the field and marks the scene modified, so the pages
// never have to remember to do either. Loading never changes the scene unless the file is
// sound; saving goes through the safe save, and a failed save leaves the scene modified.
// A document with its own bank set draws with the banks of its own name (folder and base
// name, the program's while it has none): the set follows every change of name, and
// loading a scene file reads its banks afresh.
#pragma once

#include "formats/bank_file.h"
#include "formats/scene_file.h"
#include "world/bank_table.h"
#include "world/draw_item.h"
#include "world/scene.h"
#include "world/scene_surfaces.h"

#include <QObject>
#include <QString>
#include <memory>

namespace kortie::shell {

class tSceneDocument : public QObject {
    Q_OBJECT

public:
    // Draws with `banks` as they are, whatever the scene's name.
    explicit tSceneDocument(world::tBankTable& banks, QObject* parent = nullptr);
    // Draws with a bank set of its own (banks 0..199) that follows the scene's name; banks
    // the name has no file for come from KORTIE files in `defaultBankFolder`.
    explicit tSceneDocument(const QString& defaultBankFolder, QObject* parent = nullptr);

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
    // The current program's folder and base name (empty base: none). A scene without a name
    // draws with the program's banks, and reads a scene by number from the program's file,
    // or failing that KORTIE's, in the program's folder.
    void SetProgramName(const QString& folder, const QString& base);
    // Folder and base name of the banks the scene is drawn with (empty: the defaults only).
    QString BankSetPrefix() const;

    bool Modified() const { return mModified; }
    void SetModified(bool modified);
    // Counts every change made: a question answered about the changes holds until it moves.
    uint64_t Edits() const { return mEdits; }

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
    // Reads the scene of `number` under the current name, found without regard to case (a
    // missing file: an empty scene). A scene without a name reads the program's scene of
    // that number, or KORTIE's, and stays without a name, so a save asks for one.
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
    // Reads a scene file into `scene`; false with `error` set when it cannot be read.
    static bool ReadSceneFile(const QString& path, world::tScene& scene, QString* error);
    // Takes a scene read whole as the document's, under `name`: drawn, unmodified.
    void Adopt(const world::tScene& scene, const formats::tSceneName& name);

    // Set only for a document with its own bank set; declared before mBanks, which may
    // refer to mOwnBanks.
    std::unique_ptr<formats::tBankFileLoader> mOwnLoader;
    std::unique_ptr<world::tBankTable> mOwnBanks;
    world::tBankTable& mBanks;
    world::tScene mScene;
    world::tDrawSettings mSettings;
    world::tSceneSurfaces mSurfaces;
    formats::tSceneName mName;
    QString mProgramFolder;
    QString mProgramBase;
    bool mModified = false;
    uint64_t mEdits = 0;

    // Points the own bank set at the banks of the current name; `reload` forgets the loaded
    // banks even when the name stays. True when the banks were forgotten (a redraw is due).
    bool UpdateBankSet(bool reload = false);
};

}  // namespace kortie::shell
