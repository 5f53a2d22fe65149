#include "world/sample_scene.h"

#include <QHash>

namespace kortie::world {

namespace {

// One character a field, row by row; the legend gives each character's item of bank 0
// (item numbers as a program writes them, 1..150).
constexpr const char* Map[SceneRows] = {
    "ggggggggggggggg",
    "ggggggggggggggg",
    "ggggggggggggggg",
    "ggggggggggggggg",
    "ggggggggggggggg",
    "ggggggggggggggg",
    "ggggggggggggggg",
    "ggggggggggggggg",
    "ggggggggggggggg",
    "ggggggggggggggg",
};

const QHash<char, int>& Legend()
{
    static const QHash<char, int> legend = {
        {'g', 1},
    };
    return legend;
}

}  // namespace

tScene SampleScene()
{
    tScene scene;
    for (int y = 0; y < SceneRows; ++y)
        for (int x = 0; x < SceneColumns; ++x)
            scene.SetField(x, y, Legend().value(Map[y][x], 0));
    scene.wizardX = 2;
    scene.wizardY = 7;
    return scene;
}

}  // namespace kortie::world
