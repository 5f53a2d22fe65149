// The pictures on the main window's tool buttons, drawn rather than loaded so that they
// stay sharp at any screen scale: big, simple shapes in clear colours that a child can
// tell apart without reading.
#pragma once

#include <QIcon>

namespace kortie::ui {

enum class tToolIcon {
    Open, Save, Clear, Previous, Next, Choose, Draw, Help, Exit, Transfer, Accept,
    Step, TurnLeft, TurnRight, Conjure, ConjureAgain, Start, Table, Areas, Items, Keys,
};

QIcon ToolIcon(tToolIcon icon);

}  // namespace kortie::ui
