// The questions a new font, colour or parameters element asks before it goes in: the
// system's font dialog, a menu of the palette's colours (with any other colour through the
// system's chooser) and the format dialog. Each gives nothing when the user cancels.
#pragma once

#include "editor/chosen_elements.h"

#include <optional>

class QWidget;

namespace kortie::ui {

std::optional<editor::tFontChoice> AskFont(QWidget* parent);
// The menu opens at the mouse.
std::optional<editor::tColourChoice> AskColour(QWidget* parent);
std::optional<QByteArray> AskFormat(QWidget* parent);

}  // namespace kortie::ui
