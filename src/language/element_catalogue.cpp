// The element catalogue's one table and the rules that classify every other code: symbols by
// bank and number, literals by their type mark, comments as line ends. The table is checked at
// compile time (ascending codes, tooltip numbers that follow the codes, 25 operators).
#include "language/element_catalogue.h"

#include "base/text.h"

#include <algorithm>
#include <array>

namespace kortie::language {

namespace {

using C = tTokenClass;

// Every bank-200 code the language knows: code, help topic, tooltip text, class standing
// alone, operator priority, kinds. Codes of bank 200 that are missing here read as commands,
// with the topic "Programming" and no tooltip.
constexpr tElementInfo Catalogue[] = {
    {200001, "CmdStep", 7001, C::Command, 0, 0},
    {200002, "CmdLeft", 7002, C::Command, 0, 0},
    {200003, "CmdRight", 7003, C::Command, 0, 0},
    {200004, "CmdHide", 7004, C::Query, 0, 0},
    {200005, "CmdUnhide", 7005, C::Query, 0, 0},
    {200006, "CmdTurn", 7006, C::Query, 0, 0},
    {200007, "CmdTurn", 7007, C::Query, 0, 0},
    {200008, "CmdTurn", 7008, C::Query, 0, 0},
    {200009, "CmdTurn", 7009, C::Query, 0, 0},
    {200010, "CmdSpeed", 7010, C::Query, 0, 0},
    {200011, "CmdNeMrak", 7011, C::Query, 0, 0},
    {200012, "CmdMrak", 7012, C::Query, 0, 0},
    {200013, "Literal", 7013, C::Command, 0, 0},
    {200014, "LineComment", 7014, C::Command, 0, 0},
    {200015, "CmdEnter", 7015, C::Command, 0, 0},
    {200016, "Digits", 7016, C::Number, 0, KindDigit},
    {200017, "Digits", 7017, C::Number, 0, KindDigit},
    {200018, "Digits", 7018, C::Number, 0, KindDigit},
    {200019, "Digits", 7019, C::Number, 0, KindDigit},
    {200020, "Digits", 7020, C::Number, 0, KindDigit},
    {200021, "Digits", 7021, C::Number, 0, KindDigit},
    {200022, "Digits", 7022, C::Number, 0, KindDigit},
    {200023, "Digits", 7023, C::Number, 0, KindDigit},
    {200024, "Digits", 7024, C::Number, 0, KindDigit},
    {200025, "Digits", 7025, C::Number, 0, KindDigit},
    {200026, "ExprBinarOp", 7026, C::Operator, 11, 0},
    {200027, "BlockMark", 0, C::Command, 0, 0},
    {200028, "BlockMark", 0, C::Command, 0, 0},
    {200029, "Screen", 7029, C::Command, 0, 0},
    {200030, "CmdBeep", 7030, C::Command, 0, 0},
    {200031, "CmdWaitTime", 7031, C::Command, 0, 0},
    {200032, "KbdInputChar", 7032, C::Command, 0, 0},
    {200033, "KbdReadChar", 7033, C::Command, 0, 0},
    {200034, "Selection", 7034, C::Command, 0, 0},
    {200035, "Selection", 7035, C::Command, 0, 0},
    {200036, "WhileCycle", 7036, C::Command, 0, 0},
    {200037, "CmdNot", 7037, C::Operator, 3, 0},
    {200038, "CmdNot", 7038, C::Operator, 1, 0},
    {200039, "CmdNot", 7039, C::Operator, 12, 0},
    {200040, "Coordinates", 7040, C::Coordinate, 0, 0},
    {200041, "Coordinates", 7041, C::Coordinate, 0, 0},
    {200042, "ExprBinarOp", 7042, C::Operator, 10, 0},
    {200043, "ExprBinarOp", 7043, C::Operator, 10, 0},
    {200044, "Graphic", 7044, C::Command, 0, 0},
    {200045, "AnyObject", 7045, C::ItemLike, 0, 0},
    {200047, "Procedures", 0, C::Command, 0, 0},
    {200048, "CmdCallHelper", 0, C::Command, 0, 0},
    {200049, "KbdEmptyQueue", 7049, C::Command, 0, 0},
    {200050, "BlockComment", 0, C::Command, 0, 0},
    {200051, "BlockComment", 0, C::Command, 0, 0},
    {200052, "KortiesDirection", 7052, C::Numeric, 0, 0},
    {200053, "RandomNumber", 7053, C::Numeric, 0, 0},
    {200054, "MultimediaCommands", 0, C::Query, 0, 0},
    {200055, "MultimediaCommands", 0, C::Query, 0, 0},
    {200056, "CDSong", 7056, C::Query, 0, 0},
    {200057, "ForCycle", 7057, C::Command, 0, 0},
    {200058, "CmdXor", 7058, C::Command, 0, 0},
    {200059, "NumberOfObject", 7059, C::Numeric, 0, 0},
    {200060, "CmdKbdInput", 7060, C::Numeric, 0, 0},
    {200061, "AniIDDef", 7061, C::Query, 0, 0},
    {200062, "CmdAniNumber", 7062, C::Command, 0, 0},
    {200063, "CmdAniPlay", 7063, C::Command, 0, 0},
    {200064, "CmdAniTime", 7064, C::Command, 0, 0},
    {200065, "CmdAniVisibility", 7065, C::Command, 0, 0},
    {200066, "CmdAniStartEnd", 7066, C::Command, 0, 0},
    {200067, "CmdAniTrail", 7067, C::Command, 0, 0},
    {200068, "Parentheses", 0, C::Open, 0, 0},
    {200069, "Parentheses", 0, C::Close, 0, 0},
    {200070, "KortiesCoordinates", 0, C::Numeric, 0, 0},
    {200071, "KortiesCoordinates", 0, C::Numeric, 0, 0},
    {200072, "KortiesCoordinates", 0, C::Numeric, 0, 0},
    {200073, "KortiesCoordinates", 0, C::Numeric, 0, 0},
    {200074, "Coordinates", 7074, C::Coordinate, 0, 0},
    {200075, "Coordinates", 7075, C::Coordinate, 0, 0},
    {200076, "CmdAniStyle", 7076, C::Command, 0, 0},
    {200077, "CmdAniPhase", 7077, C::Command, 0, 0},
    {200078, "Colors", 7078, C::Command, 0, KindForegroundColour},
    {200079, "Format", 7079, C::Command, 0, 0},
    {200080, "CmdAniHidePlay", 7080, C::Command, 0, 0},
    {200081, "CmdAniStartEnd", 7081, C::Command, 0, 0},
    {200082, "CmdEqual", 7082, C::Comparison, 7, 0},
    {200083, "CmdEqual", 7083, C::Comparison, 8, 0},
    {200084, "CmdEqual", 7084, C::Comparison, 8, 0},
    {200085, "AssignmentOperator", 7085, C::Command, 0, 0},
    {200086, "ExprBinarOp", 7086, C::Operator, 11, 0},
    {200087, "ExprBinarOp", 7087, C::Operator, 11, 0},
    {200088, "MouseCoordinates", 0, C::Numeric, 0, 0},
    {200089, "MouseCoordinates", 0, C::Numeric, 0, 0},
    {200090, "CmdPicture", 0, C::Command, 0, 0},
    {200091, "Heap", 7091, C::Numeric, 0, 0},
    {200092, "StrLen", 7092, C::Numeric, 0, 0},
    {200093, "CmdBreak", 7093, C::Command, 0, 0},
    {200094, "AssignmentOperator", 7094, C::Command, 0, 0},
    {200095, "AssignmentOperator", 7095, C::Command, 0, 0},
    {200096, "CmdInterval", 7096, C::Command, 0, 0},
    {200097, "Area", 0, C::Query, 0, 0},
    {200098, "CmdExit", 7098, C::Command, 0, 0},
    {200099, "AdvancedCoordinates", 7099, C::Coordinate, 0, 0},
    {200100, "CmdPressed", 7100, C::Query, 0, 0},
    {200101, "AdvancedCoordinates", 7101, C::Coordinate, 0, 0},
    {200102, "MouseCoordinates", 0, C::Coordinate, 0, 0},
    {200103, "MouseCoordinates", 0, C::Coordinate, 0, 0},
    {200104, "MouseCoordinates", 0, C::Coordinate, 0, 0},
    {200105, "MouseCoordinates", 0, C::Coordinate, 0, 0},
    {200106, "MouseCoordinates", 0, C::Coordinate, 0, 0},
    {200107, "MouseCoordinates", 0, C::Coordinate, 0, 0},
    {200108, "CmdInfinity", 7108, C::Query, 0, 0},
    {200109, "CmdDelta", 7109, C::Numeric, 0, 0},
    {200110, "CommaPopup", 7110, C::Command, 0, 0},
    {200111, "CmdTransparent", 7111, C::Command, 0, 0},
    {200112, "Time", 7112, C::Numeric, 0, 0},
    {200113, "Time", 0, C::Numeric, 0, 0},
    {200114, "Date", 7114, C::Numeric, 0, 0},
    {200115, "Date", 0, C::Numeric, 0, 0},
    {200116, "Files", 7116, C::String, 0, 0},
    {200117, "Stopwatch", 7117, C::Numeric, 0, 0},
    {200118, "MultimediaTable", 0, C::String, 0, KindString},
    {200119, "FileLength", 7119, C::Numeric, 0, 0},
    {200120, "Folders", 7120, C::String, 0, KindString},
    {200121, "FileLength", 7121, C::Numeric, 0, 0},
    {200122, "FFAtributes", 7122, C::String, 0, KindString},
    {200123, "Graphic", 7123, C::Command, 0, 0},
    {200124, "TxtComment", 7124, C::Command, 0, 0},
    {200125, "Graphic", 7125, C::Command, 0, 0},
    {200126, "Graphic", 7126, C::Command, 0, 0},
    {200127, "Graphic", 7127, C::Numeric, 0, 0},
    {200128, "Graphic", 7128, C::Command, 0, 0},
    {200129, "Properties", 7129, C::Command, 0, 0},
    {200130, "OTFont", 7130, C::Command, 0, 0},
    {200131, "TypeReal", 7131, C::Number, 0, KindDigit},
    {200132, "TypeReal", 7132, C::Number, 0, KindDigit},
    {200133, "FceSin", 7133, C::Numeric, 0, KindFunction},
    {200134, "FceCos", 7134, C::Numeric, 0, KindFunction},
    {200136, "FceAbsValue", 7136, C::Numeric, 0, KindFunction},
    {200137, "FceFunctionSet", 7137, C::Numeric, 0, 0},
    {200138, "FceInt", 7138, C::Numeric, 0, KindFunction},
    {200139, "FceLn", 7139, C::Numeric, 0, KindFunction},
    {200140, "Freeze", 7140, C::Command, 0, 0},
    {200142, "FceReal", 7142, C::Operator, 12, KindFunction},
    {200144, "LogicalRow", 7144, C::Command, 0, 0},
    {200145, "StrPos", 7145, C::Numeric, 0, 0},
    {200146, "Num2Str", 7146, C::String, 0, KindString},
    {200147, "CmdKey", 7147, C::ItemLike, 0, KindKey},
    {200148, "KbdChar", 7148, C::String, 0, KindString},
    {200149, "DateTime", 7149, C::Numeric, 0, 0},
    {200201, "CmdSpace", 7201, C::Space, 0, 0},
    {200209, "Objects", 0, C::ItemLike, 0, 0},
    {200210, "PaintObject", 0, C::Command, 0, 0},
    {200211, "BlockMark", 7211, C::Command, 0, 0},
    {200212, "Parentheses", 7212, C::Command, 0, 0},
    {200213, "BlockComment", 7213, C::Command, 0, 0},
    {200214, "KbdScanCode", 7214, C::Numeric, 0, 0},
    {200215, "Events", 7215, C::String, 0, KindString},
    {200216, "KbdEsc", 7216, C::Numeric, 0, 0},
    {200221, "ExprUnarOp", 7221, C::Command, 0, 0},
    {200222, "Programming", 0, C::Operator, 12, 0},
    {200223, "Programming", 0, C::Operator, 12, 0},
    {200224, "Color", 0, C::Command, 0, KindForegroundColour},
    {200225, "Color", 0, C::Command, 0, KindForegroundColour},
    {200226, "AVIFiles", 0, C::Command, 0, 0},
    {200229, "BuildScene", 0, C::Command, 0, 0},
    {200230, "UnderConstruction", 0, C::Command, 0, 0},
    {200231, "CmdBlueXY", 7231, C::Numeric, 0, 0},
    {200232, "CmdBlueXY", 7232, C::Numeric, 0, 0},
    {200234, "CmdBlueXY", 7234, C::Numeric, 0, 0},
    {200235, "CmdBlueXY", 7235, C::Numeric, 0, 0},
    {200236, "CmdKortie", 7236, C::Coordinate, 0, 0},
    {200237, "OutText", 7237, C::Coordinate, 0, 0},
    {200238, "Programming", 7238, C::Coordinate, 0, 0},
    {200239, "ExprBitOp", 0, C::Operator, 6, 0},
    {200240, "ExprBitOp", 0, C::Operator, 4, 0},
    {200241, "ExprBitOp", 0, C::Operator, 12, 0},
    {200242, "ExprBitOp", 0, C::Command, 9, 0},
    {200243, "ExprBitOp", 0, C::Command, 9, 0},
    {200244, "ExprBitOp", 0, C::Command, 9, 0},
    {200245, "ExprBitOp", 7245, C::Command, 0, 0},
    {200246, "Programming", 0, C::Command, 0, KindForegroundColour | KindColourLiteral},
    {200247, "Programming", 0, C::Command, 0, KindBackgroundColour | KindColourLiteral},
    {200252, "Programming", 0, C::Numeric, 0, 0},
    {200253, "Programming", 0, C::Numeric, 0, 0},
    {200254, "Programming", 0, C::Command, 0, 0},
    {200256, "Color", 0, C::Command, 0, KindBackgroundColour},
    {200257, "Color", 0, C::Command, 0, KindBackgroundColour},
    {200258, "Color", 0, C::Command, 0, KindBackgroundColour},
    {200259, "Programming", 0, C::Command, 0, 0},
    {200260, "MathFunctions", 7260, C::Numeric, 0, KindFunction},
    {200261, "FceTan", 7261, C::Numeric, 0, KindFunction},
    {200262, "FcePower", 7262, C::Numeric, 0, KindFunction},
    {200265, "Mouse", 7265, C::Command, 0, 0},
    {200266, "IndexedVariable", 7266, C::Command, 0, 0},
    {200267, "IndexedVariable", 0, C::Command, 0, 0},
    {200268, "IndexedVariable", 0, C::Command, 0, 0},
    {200269, "Programming", 7269, C::Numeric, 0, KindString},
    {200272, "Num2DateTime", 7272, C::Numeric, 0, 0},
    {200273, "CmdWaitKeyTime", 7273, C::Command, 0, 0},
    {200282, "KbdNoKey", 7282, C::Command, 0, 0},
    {200283, "KbdCode2Char", 7283, C::String, 0, KindString},
    {200284, "KbdAscii", 7284, C::Numeric, 0, KindString},
    {200285, "StrToUpper", 7285, C::String, 0, KindString},
    {200286, "StrToUpper", 7286, C::String, 0, KindString},
    {200287, "ExprBitOp", 0, C::Operator, 5, 0},
    {200288, "CmdNot", 7288, C::Operator, 2, 0},
    {200289, "SystemError", 7289, C::Numeric, 0, 0},
    {200290, "WhileCycle", 7290, C::Command, 0, 0},
    {200291, "WhileCycle", 7291, C::Command, 0, 0},
    {200292, "Programming", 0, C::Command, 0, 0},
    {200502, "MultimediaTable", 0, C::Command, 0, 0},
    {200703, "Programming", 0, C::Command, 8, 0},
    {200704, "Programming", 0, C::Command, 8, 0},
    {200705, "Programming", 0, C::Command, 7, 0},
};

constexpr int CatalogueSize = int(std::size(Catalogue));
constexpr tElementCode FirstCatalogued = 200000;
constexpr int CatalogueSpan = 1000;  // bank 200 runs from 200001 to 200999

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
    const bool mediaTable = code == 200054 || code == 200055 || code == 200090 || code == 200226;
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
