// Three new elements ask what they stand for before they go in: the font element (a face,
// a size, style letters and a colour), the colour element (a palette colour or any colour)
// and the parameters element (a format string). What the user chose becomes the elements
// put into the program: the element itself, then digits or literals that say it. Literal
// texts carry their type mark and are at most 255 bytes, as the program keeps them.
#pragma once

#include "world/element_code.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <vector>

namespace kortie::editor {

using world::tElementCode;

// Which question a new element asks first (None: it goes in as it is).
enum class tAskedChoice { None, Font, Colour, Format };
tAskedChoice AskedChoiceOf(tElementCode code);

// A face, a size in points, style letters (B, I, U, S) and a colour (white is left out).
struct tFontChoice {
    QString face;
    int points = 10;
    QByteArray style;
    QColor colour = Qt::white;
};

// A palette colour 0..16, or (palette −1) any colour.
struct tColourChoice {
    int palette = -1;
    QColor rgb;
};

// The codes to put in, and the stored text of each (empty for one that is no literal).
struct tChosenElements {
    std::vector<tElementCode> codes;
    std::vector<QByteArray> texts;
};

// The font element (only when `withElement`; a font given to one already in the program
// needs its literals alone), then literals: the face, the size 1..999, the style letters
// when there are any, and the colour as the settings file keeps colours (red in the low
// byte) when it is not white.
tChosenElements FontElements(const tFontChoice& choice, bool withElement);
// The colour element and the palette colour's digits, or the RGB colour element with its
// three numbers in digits, separated by commas. No literals.
tChosenElements ColourElements(const tColourChoice& choice);
// The parameters element and its format string as a string literal.
tChosenElements FormatElements(const QByteArray& format);

}  // namespace kortie::editor
