// The painter's tool pictures and mouse cursors, drawn rather than loaded in the style of
// the main window's tool buttons: simple shapes in clear colours. Every drawing cursor is
// a cross with its hot spot in the middle and a small sign of its tool beside it.
#pragma once

#include "painter/paint_engine.h"

#include <QCursor>
#include <QIcon>

namespace kortie::ui {

// A tool's picture; the zoom tool shows `factor` (1 for the 100 % entry).
QIcon PaintToolIcon(painter::tTool tool, int factor = 0);

enum class tPaintTurn { FlipHorizontally, FlipVertically, RotateLeft, Rotate180, RotateRight };
QIcon PaintTurnIcon(tPaintTurn turn);
// The select tool's put-down buttons: opaque, or leaving out the background colour.
QIcon PaintPlacingIcon(bool transparent);

// The cursor over the picture for a tool; `picking` while the right button picks a colour,
// `dragging` while the items tool moves (left) or copies (right) an item.
QCursor PaintCursor(painter::tTool tool, bool picking, bool dragging = false, bool copying = false);

}  // namespace kortie::ui
