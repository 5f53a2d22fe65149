// The sample scene: a small village drawn from the built-in standard items, shown when
// there is no scene of the user's yet.
#pragma once

#include "world/scene.h"

namespace kortie::world {

tScene SampleScene();

}  // namespace kortie::world
