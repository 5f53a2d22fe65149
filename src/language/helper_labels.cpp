/*
 * Reads the label after each helper definition marker, compares labels, and finds or checks helper
 * definitions in a program. ReadHelperLabel reads numbers through the same routines a running
 * program uses, ReadLiteralNumber and ReadDigitNumber, so a definition and a call written alike
 * read alike. HelperDefinitions scans the program once, skipping line comments and nested block
 * comments. FindHelper and CheckHelperLabels both work over its list of markers and read each
 * label at marker + 1.
 */
#include "language/helper_labels.h"

#include "base/error.h"
#include "language/operators.h"

#include <cmath>

namespace kortie::language {

namespace {

// Every label that cannot be read as a number ends in this one syntax error, thrown out of the
// reading function.
[[noreturn]] void WrongLabel()
{
    throw tError(tErrorKind::Syntax, TextWrongExpression);
}

// Integer labels keep only the whole part, truncated toward zero: 3.7 becomes 3 and −3.7 becomes
// −3.
tHelperLabel Number(double value, bool real)
{
    tHelperLabel l;
    l.kind = real ? tHelperLabel::tKind::Real : tHelperLabel::tKind::Integer;
    l.number = real ? value : std::trunc(value);
    return l;
}

// A number literal, or a constant's value read as one, the way a running program reads it.
tHelperLabel LiteralNumber(const QByteArray& text)
{
    const tValue v = ReadLiteralNumber(text);
    if (v.IsError())
        WrongLabel();
    // The first byte of the text is its kind mark; only MarkReal makes a real label, and any other
    // readable text counts as an integer.
    return Number(v.number, text.startsWith(MarkReal));
}

bool IsDigit(tElementCode c)
{
    return c >= ElDigit0 && c <= ElDigit9;
}

// A number written with digit elements, read exactly as a running program reads the
// number after a call, so a definition and a call written alike always match.
tHelperLabel DigitNumber(const tProgram& program, int index)
{
    // At most 400 elements are copied from the label onward; ReadDigitNumber reads only the run of
    // number elements at their front.
    std::vector<tElementCode> codes;
    for (int i = index; i < program.Count() && codes.size() < 400; ++i)
        codes.push_back(CodeBits(program.ElementAt(i)));
    // A local error record: a failure shows up as an error value and becomes the syntax error
    // here, leaving the run's own errors alone.
    tRunErrors errors;
    const tDigitNumber n = ReadDigitNumber(codes, 0, errors);
    if (n.used == 0 || n.value.IsError())
        WrongLabel();
    return Number(n.value.number, IsRealKind(n.value.kind));
}

}  // namespace

tHelperLabel ReadHelperLabel(const tProgram& program, int index)
{
    const tElementCode code = CodeBits(program.ElementAt(index));
    if (index < 0 || index >= program.Count())
        return Number(0, false);
    // A string literal's stored text begins with MarkString, whose byte is dropped. A literal with
    // no known mark counts as the integer 0.
    if (IsLiteral(code)) {
        const QByteArray text = program.Texts().TextOf(TextKeyOf(code));
        if (text.startsWith(MarkString)) {
            tHelperLabel l;
            l.kind = tHelperLabel::tKind::String;
            l.text = text.mid(1);
            return l;
        }
        if (text.startsWith(MarkInteger) || text.startsWith(MarkReal))
            return LiteralNumber(text);
        return Number(0, false);
    }
    // A label may start with a decimal point; ReadDigitNumber puts "0" before it, so a point
    // followed by digits reads as a fraction.
    if (IsDigit(code) || code == ElDecimalPoint)
        return DigitNumber(program, index);
    const int bank = world::BankOf(code);
    // A positive code in a bank up to LastUserBank names an item, which is compared by its code
    // alone.
    if (code > 0 && bank <= world::LastUserBank) {
        tHelperLabel l;
        l.kind = tHelperLabel::tKind::Item;
        l.item = code;
        return l;
    }
    // A constant's value text has no mark, so one is put in front of it from the constant's symbol
    // type, and it is then read the same way as a literal.
    if (IsConstantBank(bank)) {
        const QByteArray value = program.Symbols().SymbolValue(code);
        if (SymbolTypeOf(bank) == tSymbolType::String) {
            tHelperLabel l;
            l.kind = tHelperLabel::tKind::String;
            l.text = value;
            return l;
        }
        const char mark = SymbolTypeOf(bank) == tSymbolType::Real ? MarkReal : MarkInteger;
        return LiteralNumber(QByteArray(1, mark) + value);
    }
    return Number(0, false);
}

bool LabelMatches(const tHelperLabel& definition, const tHelperLabel& call)
{
    using K = tHelperLabel::tKind;
    // The comparison is one-sided. An integer definition 5 answers the calls 5 and 5.9, since
    // trunc(5.9) is 5, but not 6. A real definition 5.5 answers only 5.5, and a real definition 5
    // answers an integer call 5. Strings and items match only their own kind.
    switch (definition.kind) {
    case K::Integer:
        return (call.kind == K::Integer || call.kind == K::Real) && std::trunc(call.number) == definition.number;
    case K::Real:
        return (call.kind == K::Integer || call.kind == K::Real) && call.number == definition.number;
    case K::Item: return call.kind == K::Item && call.item == definition.item;
    case K::String: return call.kind == K::String && call.text == definition.text;
    }
    // Reached only for a kind value outside the enum.
    return false;
}

std::vector<int> HelperDefinitions(const tProgram& program)
{
    std::vector<int> found;
    // A line comment hides everything up to ElLineEnd, block markers included. Block comments nest
    // by depth, and an extra end marker keeps the depth at 0 rather than letting it go negative.
    bool lineComment = false;
    int blockDepth = 0;
    for (int i = 0; i < program.Count(); ++i) {
        const tElementCode code = CodeBits(program.ElementAt(i));
        if (lineComment) {
            if (code == ElLineEnd)
                lineComment = false;
            continue;
        }
        if (code == ElBlockCommentBegin) {
            ++blockDepth;
        } else if (code == ElBlockCommentEnd) {
            blockDepth = std::max(blockDepth - 1, 0);
        } else if (blockDepth == 0) {
            if (code == ElLineComment)
                lineComment = true;
            else if (code == ElHelperDefinition)
                found.push_back(i);
        }
    }
    return found;
}

int FindHelper(const tProgram& program, const tHelperLabel& call)
{
    // Definitions are tried in program order, so the earliest match wins. Every call scans the
    // whole program again.
    for (int marker : HelperDefinitions(program)) {
        if (LabelMatches(ReadHelperLabel(program, marker + 1), call))
            return marker;
    }
    return -1;
}

tHelperCheck CheckHelperLabels(const tProgram& program)
{
    const std::vector<int> markers = HelperDefinitions(program);
    // With too many helpers, the position reported is the label of the first marker past the
    // limit, markers[MaxHelpers], which is the 2501st marker.
    if (markers.size() > size_t(MaxHelpers))
        return {false, markers[size_t(MaxHelpers)] + 1, TextTooManyHelpers};
    std::vector<tHelperLabel> labels;
    labels.reserve(markers.size());
    // Each label is checked against every earlier one, with the earlier label passed as the
    // definition. An earlier integer 5 and a later real 5.5 are reported as repeated, since
    // trunc(5.5) is 5. An earlier real 5.5 and a later integer 5 are not.
    for (int marker : markers) {
        const tHelperLabel label = ReadHelperLabel(program, marker + 1);
        for (const tHelperLabel& earlier : labels) {
            if (LabelMatches(earlier, label))
                return {false, marker + 1, TextHelperTwice};
        }
        labels.push_back(label);
    }
    // The default check: ok, with position −1.
    return {};
}

}  // namespace kortie::language
