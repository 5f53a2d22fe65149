// The built-in pictures of the element banks 200..210 and the icons composed from them.
// Bank 200 holds the commands (numbers 1..150; numbers 151..300 are the editor's own
// icons on a second page), bank 201 the keys, banks 202..210 the constants, drawers and
// baskets of the three types. Symbol pictures carry only their type frame and kind mark:
// the symbol's name is written at composition time with the small font, never past the
// cell, so one picture serves every program.
#pragma once

#include "gfx/indexed_picture.h"
#include "world/element_code.h"

#include <QByteArrayView>
#include <QImage>
#include <memory>

namespace kortie::world {

// Highest bank-200 number with an icon: 1..150 on the bank picture, 151..300 on the
// editor's page.
inline constexpr int LastEditorIconNumber = 300;

// The built-in picture of element bank `bank` (200..210), loaded once; nullptr for any
// other bank. The bank table hands these out for banks 200..210.
std::shared_ptr<const gfx::tIndexedPicture> BuiltInElementPicture(int bank);
// The editor's own icons: bank-200 number n (151..300) at index n - 151.
std::shared_ptr<const gfx::tIndexedPicture> BuiltInEditorIcons();

// True when the code has an icon of its own (banks 200..210 and their number ranges).
bool HasElementIcon(tElementCode code);
// True when the icon of `code` is a blank that gets the symbol's name written on it: all
// constants, drawers and baskets, and the keys that have no fixed key picture.
bool ShowsSymbolName(tElementCode code);

// The 39 × 29 icon of an element code (RGB32). For symbols and free keys the name
// (Windows-1250 bytes, as the symbol table keeps it) is written in the small font, over
// two lines when one is too short, clipped to the cell. A code without an icon gives a
// black cell, as a missing bank draws on the scene.
QImage ElementIcon(tElementCode code, QByteArrayView name = {});

}  // namespace kortie::world
