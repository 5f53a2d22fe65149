/*
 * Turns the user's answer to a font, colour or format question into the element codes, and the
 * literal texts, that go into the program. FontElements and FormatElements keep codes and texts
 * the same length, one text per code, while ColourElements writes codes only. Literal texts start
 * with their type mark and are cut to 255 bytes.
 */
#include "editor/chosen_elements.h"

#include "base/cp1250.h"
#include "language/element_codes.h"
#include "language/text_store.h"
#include "world/system_palette.h"

#include <algorithm>

namespace kortie::editor {

namespace {

// Writes n in decimal as one digit element per character, counting on the digit codes running on
// from ElDigit0; for example, 128 gives ElDigit0+1, +2 and +8. Every caller passes a value of zero
// or more.
void AddDigits(int n, std::vector<tElementCode>& codes)
{
    for (const char c : QByteArray::number(n))
        codes.push_back(language::ElDigit0 + (c - '0'));
}

}  // namespace

tAskedChoice AskedChoiceOf(tElementCode code)
{
    // Only the code bits decide, so a code with extra bits set above them still maps to its
    // question.
    switch (language::CodeBits(code)) {
    case language::CmdFont: return tAskedChoice::Font;
    case language::CmdColour: return tAskedChoice::Colour;
    case language::CmdFormat: return tAskedChoice::Format;
    default: return tAskedChoice::None;
    }
}

tChosenElements FontElements(const tFontChoice& choice, bool withElement)
{
    tChosenElements out;
    // Each literal is a placeholder code paired with its text, which keeps codes and texts the
    // same length.
    const auto literal = [&out](const QByteArray& text) {
        out.codes.push_back(language::ElLiteralPlaceholder);
        out.texts.push_back(text.left(255));
    };
    if (withElement) {
        // The element's own entry gets an empty text so the two vectors stay aligned.
        out.codes.push_back(language::CmdFont);
        out.texts.push_back({});
    }
    literal(language::MarkString + ToCp1250(choice.face));
    // Out-of-range sizes are pulled in: 0 is stored as 1, and 1500 as 999.
    literal(language::MarkInteger + QByteArray::number(std::clamp(choice.points, 1, 999)));
    if (!choice.style.isEmpty())
        literal(language::MarkString + choice.style);
    const QColor colour = choice.colour;
    if (colour.isValid() && colour != QColor(Qt::white)) {
        // Red sits in the low byte, so pure red (255,0,0) gives 255 and pure blue gives 16711680.
        const qint64 number = colour.red() | (colour.green() << 8) | (colour.blue() << 16);
        literal(QByteArray("T") + QByteArray::number(number));
    }
    return out;
}

tChosenElements ColourElements(const tColourChoice& choice)
{
    tChosenElements out;
    // Any negative palette number means an RGB colour. A palette number is clamped and written as
    // digits after the colour element.
    if (choice.palette >= 0) {
        out.codes.push_back(language::CmdColour);
        AddDigits(std::clamp(choice.palette, 0, world::PaletteSize - 1), out.codes);
        return out;
    }
    out.codes.push_back(language::CmdRgbColour);
    AddDigits(choice.rgb.red(), out.codes);
    out.codes.push_back(language::ElComma);
    AddDigits(choice.rgb.green(), out.codes);
    out.codes.push_back(language::ElComma);
    AddDigits(choice.rgb.blue(), out.codes);
    return out;
}

tChosenElements FormatElements(const QByteArray& format)
{
    // Two codes with the texts {empty, marked format}. The mark counts toward the 255 bytes.
    return {{language::CmdFormat, language::ElLiteralPlaceholder}, {{}, (language::MarkString + format).left(255)}};
}

}  // namespace kortie::editor
