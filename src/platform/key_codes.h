// Keys as programs know them: the toolkit's keys turned into the key codes that the key
// bank and the programs' events use (letters 65..90, digits 48..57, the cursor keys 37..40,
// F1..F12 112..123 and so on), and the character a key typed in Windows-1250.
#pragma once

#include <QString>
#include <cstdint>

namespace kortie::platform {

// The key code of a toolkit key (Qt::Key), 0 for a key programs cannot name.
int KeyCodeOf(int qtKey, bool keypad);
// The character a key typed, in Windows-1250; 0 for none or one outside the code page.
uint8_t TypedCharacter(const QString& text);

}  // namespace kortie::platform
