#include "world/sample_scene.h"

#include <QHash>

namespace kortie::world {

namespace {

// One character a field, row by row; the legend gives each character's item of bank 0
// (item numbers as a program writes them, 1..150).
constexpr const char* Map[SceneRows] = {
    "FFgtgg(=)gtgAaF",
    "FAgxgboDobgyagF",
    "nnnnnngGgnnnnnn",
    "gtgfggg|ggtgbgg",
    "gcgtggg|ggfgghg",
    "-------+-------",
    "ggAgtgg|g1ssss2",
    "gbggygg|g<wwww>",
    "ggtggfgug3vvvv4",
    "FgxgyggtggfgAgF",
};

const QHash<char, int>& Legend()
{
    static const QHash<char, int> legend = {
        {'g', 1},  {'t', 2},  {'f', 3},  {'-', 5},  {'|', 6},  {'+', 11}, {'w', 16},
        {'s', 18}, {'v', 19}, {'<', 20}, {'>', 21}, {'1', 22}, {'2', 23}, {'3', 24}, {'4', 25},
        {'A', 31}, {'F', 32}, {'a', 33}, {'b', 36}, {'x', 38}, {'y', 39}, {'(', 48}, {'=', 51},
        {')', 50}, {'o', 53}, {'D', 54}, {'n', 57}, {'G', 58}, {'u', 59}, {'c', 66}, {'h', 63},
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
