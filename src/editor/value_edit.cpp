/*
 * Lets a value written straight into the program be edited as text: ValueElementAt finds it around
 * one element, CheckValueText judges the edited text, and ApplyValueChange writes it back. A value
 * is one of four kinds: a literal whose text starts with a type mark, a run of digit elements, an
 * item code from a user bank, or a key taken by its number. DigitElements turns text into digit
 * elements, and both the check and the write go through it, so they agree on what a number is.
 * ApplyValueChange checks the text before it writes anything. A literal keeps its element and only
 * its text changes. The other kinds replace their elements between an undo push and an undo
 * record.
 */
#include "editor/value_edit.h"

#include "base/text.h"
#include "editor/symbol_change.h"
#include "language/element_catalogue.h"
#include "language/operators.h"

#include <cmath>

namespace kortie::editor {

using language::tProgram;

namespace {

bool IsDigit(tElementCode c)
{
    return c >= language::ElDigit0 && c <= language::ElDigit9;
}

bool IsSign(tElementCode c)
{
    return c == language::OpMinus || c == language::OpUnaryMinus || c == language::OpPlus || c == language::OpUnaryPlus;
}

tElementCode At(const tProgram& program, int i)
{
    // Out-of-range indices give 0, so the walks below stop at either end of the program without
    // bounds checks of their own. CodeBits drops the flag bits.
    return i >= 0 && i < program.Count() ? language::CodeBits(program.ElementAt(i)) : 0;
}

// Whether the element at `i` can stand inside a digit run: a digit, the point, the
// exponent, or a sign right after the exponent.
bool InRun(const tProgram& program, int i)
{
    const tElementCode c = At(program, i);
    // A sign joins the run only right after an exponent: in 1E-5 the minus belongs to the number,
    // but in 3-4 the run ends at the 3.
    return IsDigit(c) || c == language::ElDecimalPoint || c == language::ElExponent
        || (IsSign(c) && At(program, i - 1) == language::ElExponent);
}

bool ParseInt(const QByteArray& text, qlonglong& n)
{
    bool ok = false;
    // Spaces around the number are accepted; empty or non-numeric text makes ok false.
    n = text.trimmed().toLongLong(&ok);
    return ok;
}

bool IsItemNumber(qlonglong n)
{
    // n / 1000 is the bank and n % 1000 the item: 2005 gives bank 2, item 5. A negative n fails at
    // once because its bank is not at least 1.
    return n / 1000 >= 1 && n / 1000 <= world::LastUserBank && n % 1000 >= 1 && n % 1000 <= world::ItemsPerBank;
}

// The key elements 201001..201080 are the keys by number; the ones after them are named.
constexpr int KeysByNumber = 80;

}  // namespace

tValueElement ValueElementAt(const tProgram& program, int index)
{
    tValueElement v;
    const tElementCode code = At(program, index);
    // A code of 0 also comes from At for an index out of range, so both cases return a None value.
    if (index < 0 || index >= program.Count() || code == 0)
        return v;
    if (language::IsLiteral(code)) {
        const QByteArray text = program.Texts().TextOf(language::TextKeyOf(code));
        // The first byte of a literal's text is its type mark; an empty text counts as an integer.
        const char mark = text.isEmpty() ? '0' : text.front();
        if (mark != '0' && mark != '.' && mark != '"')
            return v;  // colours have a chooser of their own
        v.kind = tValueForm::Literal;
        v.range = {index, index + 1};
        v.mark = mark;
        v.text = text.mid(1);
        return v;
    }
    if (InRun(program, index)) {
        int start = index;
        while (InRun(program, start - 1))
            --start;
        // A number cannot begin with a sign that belongs to an exponent.
        while (start < index && !IsDigit(At(program, start)) && At(program, start) != language::ElDecimalPoint)
            ++start;
        // A unary minus just before the run belongs to the number, so -12 is edited as one value.
        // A binary minus is left out.
        if (At(program, start - 1) == language::OpUnaryMinus)
            --start;
        int end = start;
        QByteArray text;
        // end == start lets the first element in even when InRun rejects it, as it rejects a
        // leading unary minus that does not follow an exponent.
        for (; end < program.Count() && (end == start || InRun(program, end)); ++end) {
            const tElementCode c = At(program, end);
            if (IsDigit(c))
                text += char('0' + (c - language::ElDigit0));
            else if (c == language::ElDecimalPoint)
                text += '.';
            else if (c == language::ElExponent)
                text += 'E';
            else if (c == language::OpUnaryMinus || c == language::OpMinus)
                text += '-';
            else if (IsSign(c))
                text += '+';
            else
                break;
        }
        // The result stays None unless the run reaches past the element that was asked about.
        if (end <= index)
            return v;
        v.kind = tValueForm::Digits;
        v.range = {start, end};
        v.text = text;
        return v;
    }
    const int bank = world::BankOf(code);
    const int number = code % 1000;
    // The item number is the code's last three digits: the code's bank must be a user bank and the
    // number must lie within 1..ItemsPerBank.
    if (bank >= 1 && bank <= world::LastUserBank && number >= 1 && number <= world::ItemsPerBank) {
        v.kind = tValueForm::Item;
        v.range = {index, index + 1};
        // The whole code is shown, so IsItemNumber can check it the same way when the edit comes
        // back.
        v.text = QByteArray::number(code);
        return v;
    }
    // Only the first KeysByNumber keys are edited by number; named keys leave the result None.
    if (bank == language::KeyBank && number >= 1 && number <= KeysByNumber) {
        v.kind = tValueForm::Key;
        v.range = {index, index + 1};
        v.text = QByteArray::number(number);
    }
    return v;
}

std::vector<tElementCode> DigitElements(const QByteArray& raw)
{
    // Lower-case e and a decimal comma are accepted: " -1,5e3" becomes unary minus, 1, point, 5,
    // exponent, 3.
    const QByteArray text = raw.trimmed().toUpper().replace(',', '.');
    std::vector<tElementCode> codes;
    int i = 0;
    if (text.startsWith('-')) {
        codes.push_back(language::OpUnaryMinus);
        ++i;
    }
    bool digits = false, point = false;
    // Only digits and at most one point may come before E; a second point or any other character
    // gives an empty result.
    for (; i < text.size() && text[i] != 'E'; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            codes.push_back(language::ElDigit0 + (text[i] - '0'));
            digits = true;
        } else if (text[i] == '.' && !point) {
            codes.push_back(language::ElDecimalPoint);
            point = true;
        } else {
            return {};
        }
    }
    // The mantissa needs at least one digit, so ".", "-" and "E5" are refused.
    if (!digits)
        return {};
    if (i < text.size()) {
        codes.push_back(language::ElExponent);
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            codes.push_back(text[i++] == '-' ? language::OpUnaryMinus : language::OpUnaryPlus);
        // An exponent needs digits: "1E" and "1E-" are refused.
        if (i >= text.size())
            return {};
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return {};
            codes.push_back(language::ElDigit0 + (text[i] - '0'));
        }
    }
    return codes;
}

int CheckValueText(tValueForm kind, char mark, const QByteArray& text)
{
    qlonglong n = 0;
    switch (kind) {
    case tValueForm::None: return TextSymbolNotEditable;
    case tValueForm::Literal:
        // Any literal text longer than 254 bytes is refused, whatever its mark.
        if (text.size() > 254)
            return TextSymbolTooLong;
        // An empty integer or real literal is accepted. A non-empty one must fit the bank used for
        // an Integer symbol, or for a Real one below after its commas become points.
        if (mark == '0')
            return text.isEmpty() || ValueFitsBank(language::SymbolBank(language::tSymbolType::Integer, {}), text) ? 0 : TextSymbolBadValue;
        if (mark == '.')
            return text.isEmpty() || ValueFitsBank(language::SymbolBank(language::tSymbolType::Real, {}), QByteArray(text).replace(',', '.'))
                     ? 0
                     : TextSymbolBadValue;
        // A string literal takes any text.
        return mark == '"' ? 0 : TextSymbolBadValue;
    case tValueForm::Digits: {
        const std::vector<tElementCode> codes = DigitElements(text);
        if (codes.empty())
            return TextSymbolBadValue;
        language::tRunErrors errors;
        // The leading unary minus is passed over, and ReadDigitNumber reads the elements after it.
        // The text is valid only when every element is used and the result is a value that is not
        // an error.
        const size_t first = codes.front() == language::OpUnaryMinus ? 1 : 0;
        const language::tDigitNumber read = language::ReadDigitNumber(codes, int(first), errors);
        return size_t(read.used) + first == codes.size() && read.value.kind != language::ValueNone && !read.value.IsError()
                 ? 0
                 : TextSymbolBadValue;
    }
    case tValueForm::Item: return ParseInt(text, n) && IsItemNumber(n) ? 0 : TextSymbolBadValue;
    case tValueForm::Key: return ParseInt(text, n) && n >= 1 && n <= KeysByNumber ? 0 : TextSymbolBadValue;
    }
    return TextSymbolBadValue;
}

bool ApplyValueChange(tProgramEdit& edit, const tValueElement& value, char mark, const QByteArray& text)
{
    tProgram& program = edit.Program();
    // The range is checked against the current count because the program may have shrunk since the
    // value was found.
    if (value.kind == tValueForm::None || value.range.end > program.Count() || CheckValueText(value.kind, mark, text))
        return false;
    // The flag is taken before any change, so the undo record can restore it.
    const bool wasModified = edit.Modified();
    if (value.kind == tValueForm::Literal) {
        const tElementCode code = language::CodeBits(program.ElementAt(value.range.start));
        // The mark goes back in front, and a real's commas become points, as CheckValueText
        // allowed them.
        QByteArray written = mark + (mark == '.' ? QByteArray(text).replace(',', '.') : text);
        if (!edit.RetypeText(language::TextKeyOf(code), std::move(written)))
            return false;
        edit.SetModified(true);
        return true;
    }
    std::vector<tElementCode> codes;
    qlonglong n = 0;
    // An item's new element is the typed code itself. A key's is made from KeyBank and the number
    // minus one.
    if (value.kind == tValueForm::Digits)
        codes = DigitElements(text);
    else if (value.kind == tValueForm::Item && ParseInt(text, n))
        codes = {tElementCode(n)};
    else if (value.kind == tValueForm::Key && ParseInt(text, n))
        codes = {world::ItemCode(language::KeyBank, int(n) - 1)};
    const std::span<const tElementCode> all = program.Elements();
    // The removed elements keep their flags for undo; plain drops them for the comparison below.
    std::vector<tElementCode> removed(all.begin() + value.range.start, all.begin() + value.range.end);
    std::vector<tElementCode> plain;
    for (tElementCode c : removed)
        plain.push_back(language::CodeBits(c));
    // Text that would give the same elements is not a change, so nothing is pushed on the undo
    // stack.
    if (codes.empty() || plain == codes)
        return false;
    // Flags on the first element (its layout) carry over to the first new one.
    codes.front() |= removed.front() & ~0xFFFFFF;
    // The undo entry is pushed before the replacement; if the replacement fails, UndoLast takes it
    // off again. AddReplacement completes the entry only after a replacement that worked.
    edit.Undo().PushReplace(program, wasModified);
    if (!edit.ReplaceElements(value.range.start, value.range.Length(), codes, {})) {
        edit.Undo().UndoLast(edit);
        return false;
    }
    edit.Undo().AddReplacement(program, value.range.start, std::move(removed), int(codes.size()));
    edit.SetModified(true);
    return true;
}

}  // namespace kortie::editor
