// The element catalogue: what every element code means to the language. One table of the
// bank-200 codes (name, mnemonic, help topic, tooltip text, token class when standing alone,
// operator priority, panel picture, kinds) drives help, tooltips, the scanners and the kind
// predicates; keys,
// constants, drawers, baskets, items, comments and literals are sorted by rule from their
// code and, for literals, from the type mark that begins their text. Everything here is a
// pure function of codes and texts; nothing creates text records.
#pragma once

#include "language/element_codes.h"
#include "language/text_store.h"

#include <QString>
#include <cstdint>
#include <span>

namespace kortie::language {

// The syntactic class that the scanners report for an element.
enum class tTokenClass : int {
    Number = 0,
    Query = 2,
    Command = 3,
    ItemLike = 4,
    Coordinate = 6,
    End = 9,
    Space = 12,
    Open = 13,
    Close = 14,
    Numeric = 15,
    Comparison = 19,
    String = 21,
    Operator = 22,
};

// An element as the language sees it: the code it reads as and its class.
struct tToken {
    tElementCode code;
    tTokenClass cls;

    friend bool operator==(const tToken&, const tToken&) = default;
};

// Kind bits of a bank-200 code; they answer the kind predicates below for bank 200.
enum : uint16_t {
    KindDigit = 1 << 0,               // a part of a number written with digit elements
    KindFunction = 1 << 1,            // a mathematical function of one argument
    KindForegroundColour = 1 << 2,
    KindBackgroundColour = 1 << 3,
    KindColourLiteral = 1 << 4,       // what a colour literal reads as
    KindKey = 1 << 5,                 // stands for a key, as the keys of bank 201 do
    KindString = 1 << 6,              // yields or takes a string wherever it stands
};

// One catalogued bank-200 code: a row of element_catalogue.inc.
struct tElementInfo {
    tElementCode code;
    const char* name;            // the code's name in element_codes.h
    const char* mnemonic;        // its word in the program text form; nullptr for the digits
    const char* helpTopic;       // identifier of the help topic that F1 opens
    int descriptionText;         // string-table number of the tooltip, 0 when there is none
    tTokenClass tokenClass;      // as reported when nothing follows the element
    int priority;                // operator priority 1..12, 0 for anything but an operator
    tElementCode panelPicture;   // the picture the command panel shows for it, 0 for its own
    uint16_t kinds;
};

// Tooltip texts are numbered DescriptionTextBase + (code − 200000).
inline constexpr int DescriptionTextBase = 7000;

// Every catalogued bank-200 code, in ascending order of code.
std::span<const tElementInfo> ElementCatalogue();
// The catalogue entry of a code, or nullptr for any code that has none (O(1)).
const tElementInfo* FindElement(tElementCode code);

// The element at `index` as the run-time scanner reports it. Positions outside [0, end)
// (end is the end of the program or of the block being run) report End with code 0.
// Codes are masked to their low 24 bits; 200060 and 200091 take the following elements
// into account, everything else is decided by its own code (and a literal's text).
tToken TokenAt(std::span<const tElementCode> elements, int index, int end, const tTextStore& texts);
// The token of a code standing alone, with nothing after it.
tToken TokenOf(tElementCode code, const tTextStore& texts);

// Help topic and tooltip of an icon. Bits 24..30 of a code are layout flags and are ignored;
// a negative code is no catalogued element: it has the items' topic and no tooltip.
QString HelpTopic(tElementCode code, const tTextStore& texts);
QString ElementDescription(tElementCode code);
// 1..12 for the binary and prefix operators, a higher number binding tighter; 0 otherwise
// (the opening parenthesis included).
int OperatorPriority(tElementCode code);

// Kind predicates. They take the code as it stands (callers mask program codes, as every
// reader of the program does); literals are judged by the type mark of their text.
bool IsStringLiteral(tElementCode code, const tTextStore& texts);
bool IsForegroundColour(tElementCode code, const tTextStore& texts);
bool IsBackgroundColour(tElementCode code, const tTextStore& texts);
// A colour literal of either kind, or the code a colour literal reads as.
bool IsColourLiteral(tElementCode code, const tTextStore& texts);
bool IsDigitLike(tElementCode code);
bool IsKeyLike(tElementCode code);
bool IsFunction(tElementCode code);
// Numbers 144..148 (pairs) and 149..150 (quadruples) of the symbol banks 202..210.
bool IsTwoPart(tElementCode code);
bool IsFourPart(tElementCode code);
// Whether the element at `index` yields or takes a string. A file element (200116) does so
// when it reads a record or a file's date: the file number after it is followed by a date
// or time element, or by a record selector that no assignment follows. Positions outside
// [0, end) are not string elements.
bool IsStringElement(std::span<const tElementCode> elements, int index, int end, const tTextStore& texts);

}  // namespace kortie::language
