// Paint scripts: the painter's mouse and key events written as lines of text, replayed
// through the tool engine exactly as the painter window drives it. One command a line:
//   tool NAME [FACTOR]      colour N      background N      width N      density N
//   press X Y left|right    move X Y      release X Y [left|right]      key NAME
//   tick [N]   frame on|off   transparent on|off   undo   erase-all
//   flip-h   flip-v   rotate-left   rotate-right   rotate-180   select-all   put-down
// Blank lines and lines starting with # are skipped.
#pragma once

#include "painter/paint_engine.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace kortie::painter {

// The tool of a script's tool name ("pixels", "filled-rectangle", ...).
std::optional<tTool> ToolFromName(QStringView name);
QString ToolName(tTool tool);

// Runs a script on the engine, with `origin` added to every mouse position (a script
// written for one item). Returns an empty string on success, else a message naming the
// line; the engine then holds what the lines before it did.
QString RunPaintScript(tPaintEngine& engine, QStringView script, QPoint origin = QPoint());

}  // namespace kortie::painter
