// The element codes of bank 200 that the language's code refers to by name: line ends,
// comments, blocks, literals, helper definitions, separators, operators and functions, and
// the code ranges of items, symbols, comments and literals. The element catalogue holds
// what every code means (help topic, description, token class).
#pragma once

#include "world/element_code.h"

namespace kortie::language {

using world::tElementCode;

enum : tElementCode {
    ElLiteralPlaceholder = 200013,
    ElLineComment = 200014,
    ElLineEnd = 200015,
    ElDigit0 = 200016,
    ElDigit9 = 200025,
    ElBlockBegin = 200027,
    ElBlockEnd = 200028,
    ElHelperDefinition = 200047,
    ElHelperCall = 200048,
    ElBlockCommentBegin = 200050,
    ElBlockCommentEnd = 200051,
    ElOpenParenthesis = 200068,
    ElCloseParenthesis = 200069,
    ElTextCommentElement = 200124,
    ElDecimalPoint = 200131,
    ElExponent = 200132,
    ElLineSplit = 200144,
    ElCarriedBlock = 200150,  // stands for the selected block while it is carried
    ElEmpty = 200201,
    ElKeyboardInput = 200060,
    ElStore = 200091,
    ElComma = 200110,
    ElTimeSeparator = 200113,
    ElDateSeparator = 200115,
    ElFile = 200116,
    ElTableCell = 200118,
    ElToString = 200146,
    ElDateTime = 200149,
    ElIndexOpen = 200267,
    ElIndexClose = 200268,
};

// Operator and assignment codes of bank 200.
enum : tElementCode {
    OpTimes = 200026,
    OpAnd = 200037,
    OpOr = 200038,
    OpNot = 200039,
    OpPlus = 200042,
    OpMinus = 200043,
    OpEqual = 200082,
    OpLess = 200083,
    OpGreater = 200084,
    OpAssign = 200085,
    OpDivide = 200086,
    OpModulo = 200087,
    OpIncrease = 200094,
    OpDecrease = 200095,
    OpToReal = 200142,
    OpUnaryMinus = 200222,
    OpUnaryPlus = 200223,
    OpBitAnd = 200239,
    OpBitOr = 200240,
    OpBitNot = 200241,
    OpShiftLeft = 200242,
    OpShiftRight = 200243,         // arithmetic, of a 32-bit value
    OpShiftRightLogical = 200244,  // of a 64-bit value
    OpBitXor = 200287,
    OpXor = 200288,
    OpLessEqual = 200703,
    OpGreaterEqual = 200704,
    OpNotEqual = 200705,
};

// Function codes of bank 200.
enum : tElementCode {
    FnSine = 200133,
    FnCosine = 200134,
    FnAbsolute = 200136,
    FnRealSet = 200137,
    FnIntegerPart = 200138,
    FnLogarithm = 200139,
    FnToReal = 200142,
    FnInverse = 200260,
    FnTangent = 200261,
    FnPower = 200262,
};


inline constexpr tElementCode FirstTextComment = 300000;
inline constexpr tElementCode LastTextComment = 309999;
inline constexpr tElementCode FirstLiteral = 310000;
inline constexpr tElementCode LastLiteral = 399999;
inline constexpr tElementCode LastSavableLiteral = FirstLiteral + 32767 - 10000;
inline constexpr int LastSavableTextKey = 32767;
inline constexpr int FirstSymbolBank = 201;
inline constexpr int LastSymbolBank = 210;
inline constexpr int KeyBank = 201;

// Only the low 24 bits of a code in a program carry the code.
inline constexpr tElementCode CodeBits(tElementCode code)
{
    return code & 0xFFFFFF;
}
// Codes beyond 399999 carry no text: they name nothing a program can hold.
inline constexpr bool IsPayload(tElementCode code)
{
    return code >= FirstTextComment && code <= LastLiteral;
}
inline constexpr bool IsTextComment(tElementCode code)
{
    return code >= FirstTextComment && code <= LastTextComment;
}
inline constexpr bool IsLiteral(tElementCode code)
{
    return code >= FirstLiteral && code <= LastLiteral;
}
// The text record key of a comment or literal.
inline constexpr int TextKeyOf(tElementCode code)
{
    return code % 100000;
}
inline constexpr bool IsLineEnd(tElementCode code)
{
    return code == ElLineEnd || code == ElLineSplit;
}

// Banks 202..210: bank = 202 + 3 × type + kind.
enum class tSymbolType { Integer = 0, Real = 1, String = 2 };
enum class tSymbolKind { Constant = 0, Drawer = 1, Basket = 2 };
inline constexpr int SymbolBank(tSymbolType type, tSymbolKind kind)
{
    return 202 + 3 * int(type) + int(kind);
}
inline constexpr bool IsSymbolBank(int bank)
{
    return bank >= 202 && bank <= 210;
}
inline constexpr tSymbolType SymbolTypeOf(int bank)
{
    return tSymbolType((bank - 202) / 3);
}
inline constexpr tSymbolKind SymbolKindOf(int bank)
{
    return tSymbolKind((bank - 202) % 3);
}
inline constexpr bool IsConstantBank(int bank)
{
    return bank == 202 || bank == 205 || bank == 208;
}

}  // namespace kortie::language

namespace kortie::language {

// The numbers of a constant bank that hold the system's own constants (colours, sizes,
// pi, font styles...): integer 106..134, real 121..126, string 121..133.
struct tNumberRange {
    int first, last;
};
inline constexpr tNumberRange SystemConstantRange(int bank)
{
    return bank == 202 ? tNumberRange{106, 134} : bank == 205 ? tNumberRange{121, 126}
         : bank == 208 ? tNumberRange{121, 133} : tNumberRange{1, 0};
}
inline constexpr bool IsSystemConstant(tElementCode code)
{
    const int bank = world::BankOf(code);
    const int number = world::IndexOf(code) + 1;
    const tNumberRange r = SystemConstantRange(bank);
    return code > 0 && number >= r.first && number <= r.last;
}
inline constexpr bool IsTwoPartNumber(int number)
{
    return number >= 144 && number <= 148;
}
inline constexpr bool IsFourPartNumber(int number)
{
    return number == 149 || number == 150;
}

}  // namespace kortie::language
