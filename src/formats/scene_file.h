// Scene files (".S00" to ".S99"): the 619-byte scene record, byte for byte. One scene name
// (folder and base name) owns scenes 0..99 and the item banks of the same base name. A
// file that is too short is refused and the scene stays as it was; codes no item can have
// are read as empty fields, and a wizard outside the scene or facing no direction is read
// where a new scene has him (column 1, row 10, facing east), each part on its own.
#pragma once

#include "base/safe_save.h"
#include "world/scene.h"

#include <QString>
#include <array>

namespace kortie::formats {

// folder + base + ".S0n" for 0..9, ".Snn" for 10..99.
QString SceneFileName(const QString& folder, const QString& base, int number);

struct tSceneName {
    QString folder;  // everything up to the last separator (empty when none)
    QString base;    // the file name up to its first point
    int number = 0;  // from the two characters after ".S", 0..99
};
// Splits a chosen file name: PARK.S07 is base PARK, scene 7; a name without a point is
// scene 0; text that is no number, or a negative one, is 0; above 99 is 99.
tSceneName SplitSceneFileName(const QString& path);

// Reads a scene file into `scene`, its field codes validated and its wizard brought into
// the scene; raises a tError of kind File (and leaves `scene` as it was) when the file
// cannot be read or is shorter than a record.
void LoadSceneFile(const QString& path, world::tScene& scene);
tSaveResult SaveSceneFile(const world::tScene& scene, const QString& path);

// The 100 scenes of one program, kept for the program to switch between while it runs.
// A scene whose file is missing, short or unreadable is a new scene and is not present.
struct tSceneTable {
    static constexpr int Count = 100;
    std::array<world::tScene, Count> scenes;
    std::array<bool, Count> present{};
};
// Fills the table from the files prefix + ".S00" .. ".S99"; an empty prefix loads nothing.
void LoadSceneTable(const QString& documentPrefix, tSceneTable& table);

// The file of scene `number` for a scene name, looked for as the scene's own name, then,
// for a scene never saved (empty base), under the program's base name and then KORTIE in
// the scene folder; empty when none exists.
QString ExistingSceneFile(const QString& folder, const QString& base, const QString& programBase, int number);

}  // namespace kortie::formats
