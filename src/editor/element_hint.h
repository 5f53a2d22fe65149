// The hint the grid shows under the mouse for an element of a program: the element's
// description from the catalogue; for an item, its number and bank; for a comment or a
// literal, what it is. Codes that describe nothing give an empty hint.
#pragma once

#include "world/element_code.h"

#include <QString>

namespace kortie::editor {

QString ElementHint(world::tElementCode code);

}  // namespace kortie::editor
