// The element catalogue, read from its one table (element_catalogue.inc), and the rules that
// classify every other code: symbols by bank and number, literals by their type mark, comments
// as line ends. The table is checked at compile time (ascending codes, tooltip numbers that
// follow the codes, 25 operators).
#include "language/element_catalogue.h"

#include "base/text.h"

#include <algorithm>
#include <array>

namespace kortie::language {

namespace {

using C = tTokenClass;

// Every bank-200 code the language knows. Codes of bank 200 that are missing here read as
// commands, with the topic "Programming" and no tooltip.
constexpr tElementInfo Catalogue[] = {
#define KORTIE_ELEMENT(name, code, mnemonic, topic, tooltip, cls, priority, picture, kinds) \
    {code, #name, mnemonic, topic, tooltip, C::cls, priority, picture, kinds},
#define KORTIE_NAMED_CODE(name, code, mnemonic)
#include "language/element_catalogue.inc"
};

constexpr int CatalogueSize = int(std::size(Catalogue));
constexpr tElementCode FirstCatalogued = 200000;
constexpr int CatalogueSpan = 1000;  // the codes of bank 200 lie strictly between 200000 and 201000

constexpr bool CatalogueIsSound()
{
    int operators = 0;
    for (int i = 0; i < CatalogueSize; ++i) {
        const tElementInfo& e = Catalogue[i];
        if (e.code <= FirstCatalogued || e.code >= FirstCatalogued + CatalogueSpan)
            return false;
        if (i > 0 && Catalogue[i - 1].code >= e.code)
            return false;
        if (e.descriptionText != 0 && e.descriptionText != DescriptionTextBase + (e.code - FirstCatalogued))
            return false;
        if (e.priority < 0 || e.priority > 12)
            return false;
        operators += e.priority > 0;
    }
    return operators == 25;
}
static_assert(CatalogueIsSound(), "codes ascending within bank 200, tooltip numbers follow the codes, 25 operators");

// Position in Catalogue of each code 200000..200999, −1 where there is none.
constexpr auto CatalogueIndex = [] {
    std::array<int16_t, CatalogueSpan> index{};
    index.fill(-1);
    for (int i = 0; i < CatalogueSize; ++i)
        index[Catalogue[i].code - FirstCatalogued] = int16_t(i);
    return index;
}();


// Layout flags in bits 24..30 are ignored; negative codes stay as they are.
tElementCode Significant(tElementCode code)
{
    return code < 0 ? code : CodeBits(code);
}

char LiteralMark(tElementCode code, const tTextStore& texts)
{
    if (!IsLiteral(code))
        return 0;
    const QByteArray text = texts.TextOf(TextKeyOf(code));
    return text.isEmpty() ? 0 : text[0];
}

bool IsForegroundMark(char mark)
{
    return mark == 'C' || mark == 'R' || mark == 'T';
}
bool IsBackgroundMark(char mark)
{
    return mark == 'c' || mark == 'r' || mark == 't';
}

uint16_t KindsOf(tElementCode code)
{
    const tElementInfo* e = FindElement(code);
    return e ? e->kinds : 0;
}

int SymbolNumber(tElementCode code)
{
    return world::IndexOf(code) + 1;
}

bool IsStringSymbol(tElementCode code)
{
    return code > 0 && IsSymbolBank(world::BankOf(code)) && SymbolTypeOf(world::BankOf(code)) == tSymbolType::String;
}

// The operators that only ever stand before an operand share the highest priority; plus and
// minus stand there too when no operand precedes them.
constexpr int PrefixPriority = 12;

bool IsPrefix(tElementCode code)
{
    return code == OpPlus || code == OpMinus || OperatorPriority(code) == PrefixPriority;
}

// Keys, constants, drawers and baskets; an item for anything below bank 200 and a command
// for the unused banks above 210.
tTokenClass ClassByBank(tElementCode code)
{
    const int bank = code > 0 ? world::BankOf(code) : 0;
    if (bank < world::FirstElementBank || bank == KeyBank)
        return C::ItemLike;
    if (bank == world::FirstElementBank || bank > LastSymbolBank)
        return C::Command;
    if (SymbolTypeOf(bank) == tSymbolType::String)
        return C::String;
    return IsTwoPartNumber(SymbolNumber(code)) || IsFourPartNumber(SymbolNumber(code)) ? C::Coordinate : C::Numeric;
}

// Reads elements ahead of a position without moving any cursor; every position outside
// [0, end) reads as code 0 with class End.
class tLookAhead {
public:
    tLookAhead(std::span<const tElementCode> elements, int end, const tTextStore& texts)
        : mElements(elements), mEnd(int(std::min<size_t>(std::max(end, 0), elements.size()))), mTexts(texts)
    {
    }

    bool Inside(int i) const { return i >= 0 && i < mEnd; }
    tElementCode CodeAt(int i) const { return Inside(i) ? CodeBits(mElements[i]) : 0; }
    tToken TokenAt(int i) const;

    // Whether a file element at `file` reads a record or the file's date.
    bool FileReadsText(int file) const;

private:
    std::span<const tElementCode> mElements;
    int mEnd;
    const tTextStore& mTexts;

    bool StartsNumber(int i) const;
    int AfterPair(int i, tElementCode open, tElementCode close) const;
    int AfterNumber(int i) const;
    int AfterFileNumber(int i) const;
};

tToken tLookAhead::TokenAt(int i) const
{
    if (!Inside(i))
        return {0, C::End};
    const tElementCode code = CodeAt(i);
    if (IsLiteral(code)) {
        const char mark = LiteralMark(code, mTexts);
        if (mark == MarkString)
            return {ElLiteralPlaceholder, C::String};
        if (IsForegroundMark(mark))
            return {ElForegroundColour, C::Command};
        if (IsBackgroundMark(mark))
            return {ElBackgroundColour, C::Command};
        return {ElLiteralPlaceholder, mark == 0 ? C::Command : C::Number};
    }
    if (IsTextComment(code))
        return {ElLineEnd, C::Command};
    if (code == ElStore) {
        // A store element takes the class of the value it names: skip a run of store
        // elements iteratively and look at the first value after them.
        int next = i + 1;
        while (CodeAt(next) == ElStore)
            ++next;
        const tTokenClass cls = TokenAt(next).cls;
        return {code, cls == C::Coordinate || cls == C::String ? cls : C::Numeric};
    }
    if (code == ElKeyboardInput) {
        const tElementCode next = CodeAt(i + 1);
        return {code, next == ElFile || next == ElToString ? C::String : C::Numeric};
    }
    if (const tElementInfo* e = FindElement(code))
        return {code, e->tokenClass};
    return {code, ClassByBank(code)};
}

// Where a number can begin: digits or a numeric value, an opening parenthesis, a minus sign.
bool tLookAhead::StartsNumber(int i) const
{
    const tElementCode code = CodeAt(i);
    if (code == ElOpenParenthesis || code == OpMinus || code == OpUnaryMinus)
        return true;
    const tTokenClass cls = TokenAt(i).cls;
    return cls == C::Number || cls == C::Numeric;
}

// The position after the bracket that closes the one at i (brackets nest); `end` when it
// is never closed.
int tLookAhead::AfterPair(int i, tElementCode open, tElementCode close) const
{
    int depth = 0;
    for (; Inside(i); ++i) {
        const tElementCode code = CodeAt(i);
        if (code == open)
            ++depth;
        else if (code == close && --depth == 0)
            return i + 1;
    }
    return mEnd;
}

// The position after a numeric expression starting at i, as the expression reader would
// take it: operands (digits, numeric literals and values, an indexed array, a bracketed
// expression) with their prefix operators, joined by binary operators. An operand right
// after a complete operand is not part of the expression.
int tLookAhead::AfterNumber(int i) const
{
    while (Inside(i)) {
        while (IsPrefix(CodeAt(i)))
            ++i;
        if (CodeAt(i) == ElOpenParenthesis) {
            i = AfterPair(i, ElOpenParenthesis, ElCloseParenthesis);
        } else if (TokenAt(i).cls == C::Number) {
            while (TokenAt(i).cls == C::Number)
                ++i;
        } else if (TokenAt(i).cls == C::Numeric) {
            ++i;
            if (CodeAt(i) == ElIndexOpen)
                i = AfterPair(i, ElIndexOpen, ElIndexClose);
        } else {
            return i;
        }
        const int priority = OperatorPriority(CodeAt(i));
        if (priority == 0 || priority == PrefixPriority || !StartsNumber(i + 1))
            return i;
        ++i;
    }
    return i;
}

// The position after the file number that follows a file element: an optional "(", an
// optional minus sign, then a string (a string literal or symbol, or a table element of
// sounds, music, videos or pictures with its number) or an optional table cell and a
// number; the ")" when one was opened. Nothing at all means the current file.
int tLookAhead::AfterFileNumber(int i) const
{
    const bool bracketed = CodeAt(i) == ElOpenParenthesis;
    if (bracketed)
        ++i;
    if (CodeAt(i) == OpMinus || CodeAt(i) == OpUnaryMinus)
        ++i;
    const tElementCode code = CodeAt(i);
    const bool mediaTable = code == CmdWave || code == CmdMidi || code == CmdPicture || code == CmdVideo;
    if (IsStringLiteral(code, mTexts) || IsStringSymbol(code)) {
        ++i;
        if (CodeAt(i) == ElIndexOpen)
            i = AfterPair(i, ElIndexOpen, ElIndexClose);
    } else if (mediaTable) {
        i = StartsNumber(i + 1) ? AfterNumber(i + 1) : i + 1;
    } else {
        if (code == ElTableCell)
            ++i;
        if (StartsNumber(i))
            i = AfterNumber(i);
    }
    if (bracketed && CodeAt(i) == ElCloseParenthesis)
        ++i;
    return i;
}

bool tLookAhead::FileReadsText(int file) const
{
    int i = AfterFileNumber(file + 1);
    const tElementCode next = CodeAt(i);
    if (next == ElTimeSeparator || next == ElDateSeparator || next == ElDateTime)
        return true;
    if (next != ElComma && !StartsNumber(i))
        return false;
    // The record selector: up to three numbers, each after an optional comma, and an
    // optional character position in index brackets. An assignment after it makes a write.
    for (int n = 0; n < 3; ++n) {
        if (CodeAt(i) == ElComma)
            ++i;
        if (!StartsNumber(i))
            break;
        i = AfterNumber(i);
    }
    if (CodeAt(i) == ElIndexOpen)
        i = AfterPair(i, ElIndexOpen, ElIndexClose);
    const tElementCode after = CodeAt(i);
    return after != OpAssign && after != OpIncrease && after != OpDecrease;
}

}  // namespace

std::span<const tElementInfo> ElementCatalogue()
{
    return Catalogue;
}

const tElementInfo* FindElement(tElementCode code)
{
    if (code <= FirstCatalogued || code >= FirstCatalogued + CatalogueSpan)
        return nullptr;
    const int i = CatalogueIndex[code - FirstCatalogued];
    return i < 0 ? nullptr : &Catalogue[i];
}

tToken TokenAt(std::span<const tElementCode> elements, int index, int end, const tTextStore& texts)
{
    return tLookAhead(elements, end, texts).TokenAt(index);
}

tToken TokenOf(tElementCode code, const tTextStore& texts)
{
    return TokenAt(std::span(&code, 1), 0, 1, texts);
}

QString HelpTopic(tElementCode code, const tTextStore& texts)
{
    code = Significant(code);
    const int bank = code > 0 ? world::BankOf(code) : 0;
    if (bank < world::FirstElementBank || bank > LastSymbolBank) {
        if (IsForegroundColour(code, texts))
            return QStringLiteral("Colors");
        if (IsLiteral(code))
            return QStringLiteral("CmdLiteral");
        if (IsTextComment(code))
            return QStringLiteral("Comment");
        return QStringLiteral("Objects");
    }
    if (bank == world::FirstElementBank) {
        const tElementInfo* e = FindElement(code);
        return e ? QLatin1String(e->helpTopic) : QStringLiteral("Programming");
    }
    if (bank == KeyBank)
        return QStringLiteral("CmdKey");
    if (IsConstantBank(bank))
        return IsSystemConstant(code) ? QStringLiteral("SystemConstants") : QStringLiteral("Constants");
    return QStringLiteral("Variables");
}

QString ElementDescription(tElementCode code)
{
    const tElementInfo* e = FindElement(Significant(code));
    return e && e->descriptionText != 0 ? Text(e->descriptionText) : QString();
}

int OperatorPriority(tElementCode code)
{
    const tElementInfo* e = FindElement(code);
    return e ? e->priority : 0;
}

bool IsStringLiteral(tElementCode code, const tTextStore& texts)
{
    return LiteralMark(code, texts) == MarkString;
}

bool IsForegroundColour(tElementCode code, const tTextStore& texts)
{
    return (KindsOf(code) & KindForegroundColour) || IsForegroundMark(LiteralMark(code, texts));
}

bool IsBackgroundColour(tElementCode code, const tTextStore& texts)
{
    return (KindsOf(code) & KindBackgroundColour) || IsBackgroundMark(LiteralMark(code, texts));
}

bool IsColourLiteral(tElementCode code, const tTextStore& texts)
{
    const char mark = LiteralMark(code, texts);
    return (KindsOf(code) & KindColourLiteral) || IsForegroundMark(mark) || IsBackgroundMark(mark);
}

bool IsDigitLike(tElementCode code)
{
    return KindsOf(code) & KindDigit;
}

bool IsKeyLike(tElementCode code)
{
    return (KindsOf(code) & KindKey) || (code > 0 && world::BankOf(code) == KeyBank);
}

bool IsFunction(tElementCode code)
{
    return KindsOf(code) & KindFunction;
}

bool IsTwoPart(tElementCode code)
{
    return code > 0 && IsSymbolBank(world::BankOf(code)) && IsTwoPartNumber(SymbolNumber(code));
}

bool IsFourPart(tElementCode code)
{
    return code > 0 && IsSymbolBank(world::BankOf(code)) && IsFourPartNumber(SymbolNumber(code));
}

bool IsStringElement(std::span<const tElementCode> elements, int index, int end, const tTextStore& texts)
{
    const tLookAhead look(elements, end, texts);
    if (!look.Inside(index))
        return false;
    const tElementCode code = look.CodeAt(index);
    if (IsLiteral(code))
        return IsStringLiteral(code, texts);
    if (IsStringSymbol(code) || (KindsOf(code) & KindString))
        return true;
    if (code == ElKeyboardInput) {
        const tElementCode next = look.CodeAt(index + 1);
        return next == ElFile || next == ElToString;
    }
    return code == ElFile && look.FileReadsText(index);
}

}  // namespace kortie::language
