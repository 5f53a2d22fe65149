// The names of the element codes of bank 200, one for every row of the element catalogue
// (element_catalogue.inc), and the code ranges of items, symbols, comments and literals.
// The names live in the inline namespace `codes`, so that another layer can take them all
// with one using-directive; the catalogue holds what every code means.
#pragma once

#include "world/element_code.h"

namespace kortie::language {

using world::tElementCode;

inline namespace codes {

enum : tElementCode {
#define KORTIE_ELEMENT(name, code, ...) name = code,
#define KORTIE_NAMED_CODE(name, code, ...) name = code,
#include "language/element_catalogue.inc"
};

// The real conversion is a prefix operator and a function at once.
inline constexpr tElementCode FnToReal = OpToReal;

}  // namespace codes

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
