/*
 * Stores the symbol table: for each bank from FirstSymbolBank to LastSymbolBank, a fixed array of
 * entries, each holding a text and a tag. A text has the form name=value, and SymbolName and
 * SymbolValue split it at the first '='. Reset copies defaults built once from string-table texts
 * and generated drawer names. Entry maps an element code to its slot or nullptr, and every
 * accessor goes through it.
 */
#include "language/symbol_table.h"

#include "base/cp1250.h"
#include "base/text.h"

namespace kortie::language {

namespace {

// String-table numbers of the system constants' texts, by bank.
constexpr int IntegerConstantTexts = 6050;
constexpr int RealConstantTexts = 6080;
constexpr int StringConstantTexts = 6110;
constexpr int StandardNameTexts = 9200;

int ConstantTextBase(int bank)
{
    // Any bank other than 202 and 205 uses the string constants' texts.
    return bank == 202 ? IntegerConstantTexts : bank == 205 ? RealConstantTexts : StringConstantTexts;
}

QByteArray Cp(const QString& s)
{
    return ToCp1250(s);
}

}  // namespace

QByteArray tSymbolTable::StandardDrawerName(int number)
{
    // The string table is checked first; only numbers outside 1..StandardNames reach the generated
    // names below.
    if (number >= 1 && number <= StandardNames)
        return Cp(Text(StandardNameTexts + number - 1));
    auto letter = [](int i) { return QByteArray(1, char('A' + i)); };
    // 31 gives "A" and 53 gives "W".
    if (number >= 31 && number <= 53)
        return letter(number - 31);
    if (number >= 54 && number <= 119) {
        // Groups of 22 letters with a group number: 76 gives "A2" and 119 gives "V3".
        const int group = (number - 54) / 22;
        return letter((number - 54) % 22) + QByteArray::number(group + 1);
    }
    // 121 gives "Arr1" and 135 gives "Arr15".
    if (number >= 121 && number <= 135)
        return "Arr" + QByteArray::number(number - 120);
    static const char* const tail[] = {"X", "Y", "x", "y", "x1", "y1", "x2", "y2", "XY", "xy", "x1y1", "x2y2", "", "x1y1x2y2", ""};
    if (number >= 136 && number <= 150)
        return tail[number - 136];
    return {};
}

QByteArray tSymbolTable::DefaultText(int bank, int number)
{
    const tNumberRange system = SystemConstantRange(bank);
    if (IsConstantBank(bank) && number >= system.first && number <= system.last) {
        // A system constant's text sits in its bank's block at the offset of its number from the
        // range's first number.
        QString text = Text(ConstantTextBase(bank) + number - system.first);
        return Cp(text);
    }
    // Every other bank and number starts with an empty text.
    if (IsVariableBank(bank) && number >= 1 && number <= StandardNames)
        return StandardDrawerName(number);
    return {};
}

void tSymbolTable::Reset()
{
    // Built once: a new table is made for every new or loaded program.
    static const auto defaults = [] {
        decltype(mBanks) banks;
        for (int b = FirstSymbolBank; b <= LastSymbolBank; ++b)
            for (int n = 1; n <= EntriesPerBank; ++n)
                banks[size_t(b - FirstSymbolBank)][size_t(n - 1)] = {DefaultText(b, n), n};
        return banks;
    }();
    // Copying the defaults replaces every entry, including any set by a previous program.
    mBanks = defaults;
}

const tSymbolEntry* tSymbolTable::Entry(tElementCode code) const
{
    // Only the code bits select the entry; the bank and number are derived from them.
    code = CodeBits(code);
    const int bank = world::BankOf(code);
    // IndexOf is 0-based, while entry numbers run from 1 to EntriesPerBank.
    const int number = world::IndexOf(code) + 1;
    if (code <= 0 || bank < FirstSymbolBank || bank > LastSymbolBank || number < 1 || number > EntriesPerBank)
        return nullptr;
    return &mBanks[size_t(bank - FirstSymbolBank)][size_t(number - 1)];
}

QByteArray tSymbolTable::SymbolText(tElementCode code) const
{
    const tSymbolEntry* e = Entry(code);
    return e ? e->text : QByteArray();
}

QByteArray tSymbolTable::SymbolName(tElementCode code) const
{
    const QByteArray text = SymbolText(code);
    const qsizetype eq = text.indexOf('=');
    // A text without '=' is all name; SymbolValue then returns an empty value.
    return eq < 0 ? text : text.left(eq);
}

QByteArray tSymbolTable::SymbolValue(tElementCode code) const
{
    const QByteArray text = SymbolText(code);
    const qsizetype eq = text.indexOf('=');
    return eq < 0 ? QByteArray() : text.mid(eq + 1);
}

int32_t tSymbolTable::SymbolTag(tElementCode code) const
{
    const tSymbolEntry* e = Entry(code);
    return e ? e->tag : 0;
}

void tSymbolTable::SetSymbol(tElementCode code, const QByteArray& text, int32_t tag)
{
    // A code with no slot is ignored; stored texts are cut to 255 bytes.
    if (const tSymbolEntry* e = Entry(code))
        *const_cast<tSymbolEntry*>(e) = {text.left(255), tag};
}

}  // namespace kortie::language
