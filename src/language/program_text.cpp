// The program text form: the mnemonic table, the disassembler and the assembler. The
// disassembler writes only what the assembler reads back to the same program: it leaves a
// text key out only where the assembler's automatic key is that very key, and it adds an
// "order" line whenever the text store's order is not the order the texts appear in.
#include "language/program_text.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/text.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>

namespace kortie::language {

namespace {

// The word of every row of the element catalogue, in ascending order of code; every word is
// unique (checked by the tests and by the documentation test).
constexpr tMnemonic CatalogueWords[] = {
#define KORTIE_ELEMENT(name, code, mnemonic, ...) {code, mnemonic},
#define KORTIE_NAMED_CODE(name, code, mnemonic) {code, mnemonic},
#include "language/element_catalogue.inc"
};

// Sizes the table at compile time from the catalogue rows that carry a word; rows with a null word
// are not counted.
constexpr size_t WordCount =
    size_t(std::ranges::count_if(CatalogueWords, [](const tMnemonic& m) { return m.name != nullptr; }));

// The rows that have a word: all but the digits, which are written as digit words.
constexpr std::array<tMnemonic, WordCount> MnemonicTable = [] {
    // Rows are copied in catalogue order, so the table keeps that order.
    std::array<tMnemonic, WordCount> table{};
    size_t n = 0;
    for (const tMnemonic& m : CatalogueWords) {
        if (m.name != nullptr)
            table[n++] = m;
    }
    return table;
}();

// Checks strictly ascending codes, which rejects duplicate codes as well; MnemonicOf's binary
// search depends on it.
constexpr bool TableIsSorted()
{
    for (size_t i = 1; i < std::size(MnemonicTable); ++i) {
        if (MnemonicTable[i - 1].code >= MnemonicTable[i].code)
            return false;
    }
    return true;
}
static_assert(TableIsSorted(), "the mnemonic table must be sorted by code");

const QString VersionWord = QStringLiteral("kortie-program");
constexpr int WrapColumn = 100;
// Keys are offsets from FirstTextComment, and an element's code is FirstTextComment + key.
// Automatic literal keys stop at LastAutoLiteralKey, while keys written out may go up to
// LastLiteralKey.
constexpr int FirstCommentKey = 0;
constexpr int LastCommentKey = LastTextComment - FirstTextComment;
constexpr int FirstLiteralKey = FirstLiteral - FirstTextComment;
constexpr int LastLiteralKey = LastLiteral - FirstTextComment;
constexpr int LastAutoLiteralKey = LastSavableTextKey;

const char* const TypeWords[] = {"int", "real", "str"};
const char* const KindWords[] = {"const", "drawer", "basket"};

// A range test on the whole code, so a code carrying bits beyond CodeBits fails it even when its
// CodeBits is a payload.
bool IsPlainPayload(tElementCode code)
{
    return code >= FirstTextComment && code <= LastLiteral;
}

bool IsDigitElement(tElementCode code)
{
    return code >= ElDigit0 && code <= ElDigit9;
}

bool IsDigitWordElement(tElementCode code)
{
    return IsDigitElement(code) || code == ElDecimalPoint || code == ElExponent;
}

// The byte of one character in Windows-1250, or −1 when the code page has none.
int Cp1250Byte(QChar c)
{
    // ASCII maps to itself without any conversion.
    if (c.unicode() < 0x80)
        return c.unicode();
    const QByteArray b = ToCp1250(QStringView(&c, 1));
    // Any other character counts as unmappable when it converts to a lone '?'. A real '?' is ASCII
    // and is handled above, so none is lost.
    return b.size() == 1 && b[0] != '?' ? uchar(b[0]) : -1;
}

// Bytes whose characters would be invisible or confusing in a text: written as \xHH.
bool WrittenAsHex(uchar b)
{
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98 || b == 0xA0 ||
           b == 0xAD;
}

QString Quoted(const QByteArray& bytes)
{
    // Every escape written here is one that ReadQuoted reads back to the same byte; any other byte
    // is turned into its Windows-1250 character one byte at a time.
    QString s(QLatin1Char('"'));
    for (char ch : bytes) {
        const auto b = uchar(ch);
        if (b == '"')
            s += QStringLiteral("\\\"");
        else if (b == '\\')
            s += QStringLiteral("\\\\");
        else if (b == '\n')
            s += QStringLiteral("\\n");
        else if (b == '\r')
            s += QStringLiteral("\\r");
        else if (b == '\t')
            s += QStringLiteral("\\t");
        else if (WrittenAsHex(b))
            s += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            s += FromCp1250(QByteArrayView(&ch, 1));
    }
    s += QLatin1Char('"');
    return s;
}

// A name that may stand without quotes: letters, digits and '_' only.
bool IsBareName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Each character must also map to a single byte that Quoted would not write as \xHH, so
    // ReadSymbolRef's unquoted path reads the name back byte for byte.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c.isLetterOrNumber() || c == u'_') && Cp1250Byte(c) >= 0 && !WrittenAsHex(uchar(Cp1250Byte(c)));
    });
}

// "key", "drawer.int", "const.str"...: how a symbol bank is written.
QString BankWord(int bank)
{
    if (bank == KeyBank)
        return QStringLiteral("key");
    // Other banks are written as kind and type, for example "drawer.int"; ReadSymbolRef reads that
    // form back to the single bank.
    return QStringLiteral("%1.%2").arg(QLatin1String(KindWords[int(SymbolKindOf(bank))]),
                                        QLatin1String(TypeWords[int(SymbolTypeOf(bank))]));
}

QString CodeWord(tElementCode code)
{
    return QStringLiteral("code:%1").arg(code);
}

// ---------------------------------------------------------------------------------------
// Disassembling
// ---------------------------------------------------------------------------------------

// Writes one program; used once.
class tDisassembler {
public:
    explicit tDisassembler(const tProgram& program) : mProgram(program), mTexts(program.Texts()) {}

    QString Run()
    {
        // PlanTexts must run before WriteElements, because TextWord consults mImplicitKeys. It
        // also fills mInlineKeys and mAppearanceOrder, which WriteTexts uses later.
        mOut = VersionWord + QStringLiteral(" %1\n").arg(ProgramTextVersion);
        PlanTexts();
        WriteElements();
        WriteSymbols();
        WriteFileTable();
        WriteTexts();
        return mOut;
    }

private:
    const tProgram& mProgram;
    const tTextStore& mTexts;
    QString mOut;
    QString mLine;
    QSet<int> mImplicitKeys;     // keys the assembler will give on its own
    QSet<int> mInlineKeys;       // records whose text an element shows
    QList<int> mAppearanceOrder; // the order the assembler will create records in
    // Per symbol bank, how many entries carry each name. NameCount fills a bank on first use, and
    // mNamesCounted records which banks are done.
    std::array<QHash<QByteArray, int>, LastSymbolBank - FirstSymbolBank + 1> mNameCounts;
    std::array<bool, LastSymbolBank - FirstSymbolBank + 1> mNamesCounted{};

    // Decides which text keys can be left out. The assembler gives a text without a key
    // the lowest key from its counter on that no explicit key, no texts-section record and
    // no raw code takes; so a key may be left out when it is the only reference to its
    // record and every key between the counter and it is written out somewhere.
    void PlanTexts()
    {
        // Collects every key that will be written out in some form: keys of records and keys that
        // any payload element refers to. Keys referred to by raw codes are kept apart, because the
        // assembler reserves them.
        QSet<int> known;
        QHash<int, int> references;
        QSet<int> rawKeys;
        for (const tTextRecord& r : mTexts.Records())
            known.insert(r.key);
        for (tElementCode code : mProgram.Elements()) {
            const tElementCode bits = CodeBits(code);
            if (!IsPayload(bits))
                continue;
            const int key = TextKeyOf(bits);
            known.insert(key);
            ++references[key];
            if (!IsPlainPayload(code))
                rawKeys.insert(key);
        }
        // Gives the first key at or after `from` that nothing writes out. The assembler's counter
        // would stop on it, so no key beyond it can be left implicit.
        auto firstUnknown = [&](int from, int last) {
            while (from <= last && known.contains(from))
                ++from;
            return from;
        };
        int next[2] = {FirstCommentKey, FirstLiteralKey};
        const int last[2] = {LastCommentKey, LastAutoLiteralKey};
        int gap[2] = {firstUnknown(next[0], last[0]), firstUnknown(next[1], last[1])};
        // Example: comment records 0, 1 and 5, each shown once in that order. The gap is 2, so 0
        // and 1 become implicit, while 5 passes the gap and is written "@5". If key 1 comes before
        // key 0, then 1 is implicit and 0 is written "@0" because it lies below the counter.
        for (tElementCode code : mProgram.Elements()) {
            if (!IsPlainPayload(code))
                continue;
            const int key = TextKeyOf(code);
            if (!mTexts.HasText(key))
                continue;
            // Only a key's first showing counts for order, which matches the assembler defining a
            // key's text where the key first appears.
            if (!mInlineKeys.contains(key)) {
                mInlineKeys.insert(key);
                mAppearanceOrder.append(key);
            }
            const int kind = IsTextComment(code) ? 0 : 1;
            // A key shared by several elements must be written out on each of them, or the
            // assembler would hand each one a fresh key. A key that a raw code reserves is skipped
            // by the assembler's counter.
            if (references.value(key) != 1 || rawKeys.contains(key) || key < next[kind] || key > last[kind] ||
                key > gap[kind])
                continue;
            // Every key in [next, key) is known and will be written out, so the counter
            // passes them; the first unknown key stays the same past `key`.
            mImplicitKeys.insert(key);
            next[kind] = key + 1;
        }
    }

    void EndLine()
    {
        if (!mLine.isEmpty()) {
            mOut += mLine;
            mOut += QLatin1Char('\n');
            mLine.clear();
        }
    }

    // Long program lines wrap onto indented text lines; the assembler reads any white
    // space between words alike.
    void Word(const QString& word)
    {
        // A word longer than WrapColumn is never broken; it simply gets a line of its own. The
        // four-space indent counts toward the width of continuation lines.
        if (mLine.isEmpty()) {
            mLine = word;
        } else if (mLine.size() + 1 + word.size() > WrapColumn) {
            EndLine();
            mLine = QStringLiteral("    ") + word;
        } else {
            mLine += QLatin1Char(' ');
            mLine += word;
        }
    }

    int NameCount(int bank, const QByteArray& name)
    {
        const size_t b = size_t(bank - FirstSymbolBank);
        if (!mNamesCounted[b]) {
            // Counts across every entry of the bank, so a name appears unique only when no other
            // entry in the same bank has it.
            for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n)
                ++mNameCounts[b][mProgram.Symbols().SymbolName(world::ItemCode(bank, n - 1))];
            mNamesCounted[b] = true;
        }
        return mNameCounts[b].value(name);
    }

    QString SymbolWord(tElementCode code)
    {
        const int bank = world::BankOf(code);
        const QByteArray name = mProgram.Symbols().SymbolName(code);
        // A name is written only when it is non-empty and unique in its bank; otherwise the
        // reference uses its number, which always reads back to the same entry.
        if (!name.isEmpty() && NameCount(bank, name) == 1) {
            const QString text = FromCp1250(name);
            return BankWord(bank) + QLatin1Char(':') + (IsBareName(text) ? text : Quoted(name));
        }
        return BankWord(bank) + QStringLiteral("#%1").arg(world::IndexOf(code) + 1);
    }

    QString TextWord(tElementCode code)
    {
        const int key = TextKeyOf(code);
        const bool comment = IsTextComment(code);
        const QString keyPart = mImplicitKeys.contains(key) ? QString() : QStringLiteral("@%1").arg(key);
        // Implicit keys are chosen only for records that exist, so a key without a record is
        // always written out as "lit@KEY" or "comment@KEY".
        if (!mTexts.HasText(key))
            return (comment ? QStringLiteral("comment") : QStringLiteral("lit")) + keyPart;
        const QByteArray text = mTexts.TextOf(key);
        if (comment)
            return QStringLiteral("comment") + Quoted(text) + keyPart;
        // The first byte selects the written form. The string, integer and real forms leave out
        // the mark, which QuotedElement adds back. An empty text or an unknown mark is written
        // whole as lit"...".
        switch (text.isEmpty() ? 0 : text[0]) {
        case MarkString:
            return Quoted(text.mid(1)) + keyPart;
        case MarkInteger:
            return QStringLiteral("int") + Quoted(text.mid(1)) + keyPart;
        case MarkReal:
            return QStringLiteral("real") + Quoted(text.mid(1)) + keyPart;
        default:
            return QStringLiteral("lit") + Quoted(text) + keyPart;
        }
    }

    QString ElementWord(tElementCode code)
    {
        // A code with bits beyond CodeBits, a code below 1, or an index beyond the bank has no
        // readable form, so it is written as a raw number.
        if (code != CodeBits(code))
            return CodeWord(code);
        if (IsPlainPayload(code))
            return TextWord(code);
        if (const char* m = MnemonicOf(code))
            return QLatin1String(m);
        if (code < 1)
            return CodeWord(code);
        const int bank = world::BankOf(code);
        const int number = world::IndexOf(code) + 1;
        if (number > world::ItemsPerBank)
            return CodeWord(code);
        if (bank <= world::LastUserBank)
            return QStringLiteral("item:%1:%2").arg(bank).arg(number);
        if (bank >= FirstSymbolBank && bank <= LastSymbolBank)
            return SymbolWord(code);
        return CodeWord(code);
    }

    void WriteElements()
    {
        const auto elements = mProgram.Elements();
        const size_t n = elements.size();
        for (size_t i = 0; i < n;) {
            const tElementCode code = elements[i];
            // A run starts only at a digit and then takes in following points and exponents, for
            // example "12.5e3". A point or an exponent with no digit before it is written by its
            // mnemonic instead.
            if (IsDigitElement(code)) {
                QString word;
                for (; i < n && IsDigitWordElement(elements[i]); ++i) {
                    const tElementCode c = elements[i];
                    word += c == ElDecimalPoint ? QLatin1Char('.') : c == ElExponent ? QLatin1Char('e')
                                                                                      : QLatin1Char(char('0' + c - ElDigit0));
                }
                Word(word);
                continue;
            }
            // A helper definition always begins a line of its own.
            if (code == ElHelperDefinition)
                EndLine();
            Word(ElementWord(code));
            if (IsLineEnd(code))
                EndLine();
            ++i;
        }
        EndLine();
    }

    void WriteSymbols()
    {
        QString section;
        const tSymbolTable& symbols = mProgram.Symbols();
        for (int bank = FirstSymbolBank; bank <= LastSymbolBank; ++bank) {
            for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n) {
                const tElementCode code = world::ItemCode(bank, n - 1);
                const QByteArray text = symbols.SymbolText(code);
                const int32_t tag = symbols.SymbolTag(code);
                // Entries with the default text and a tag equal to their number are left out. The
                // assembler likewise takes the tag to be the number when none is written.
                if (text == tSymbolTable::DefaultText(bank, n) && tag == n)
                    continue;
                section += QStringLiteral("%1#%2 %3").arg(BankWord(bank)).arg(n).arg(Quoted(text));
                if (tag != n)
                    section += QStringLiteral(" tag %1").arg(tag);
                section += QLatin1Char('\n');
            }
        }
        if (!section.isEmpty())
            mOut += QStringLiteral("\n[symbols]\n") + section;
    }

    void WriteFileTable()
    {
        QString section;
        const tFileTableText& table = mProgram.FileTable();
        for (int g = 0; g < FileTableGroups; ++g) {
            const auto& group = table.groups[size_t(g)];
            // Entries beyond FileTableEntries are not written.
            const int m = std::min(int(group.size()), FileTableEntries);
            for (int e = 0; e < m; ++e) {
                // The last entry fixes the group's length even when it is empty.
                if (!group[size_t(e)].isEmpty() || e == m - 1)
                    section += QStringLiteral("%1:%2 %3\n").arg(g).arg(e).arg(Quoted(group[size_t(e)]));
            }
        }
        for (const auto& area : table.oldAreas) {
            section += QStringLiteral("oldarea %1").arg(area.number);
            if (!area.record.isEmpty())
                section += QLatin1Char(' ') + QString::fromLatin1(area.record.toHex());
            section += QLatin1Char('\n');
        }
        if (!section.isEmpty())
            mOut += QStringLiteral("\n[files]\n") + section;
    }

    void WriteTexts()
    {
        QString section;
        QList<int> storeOrder;
        // Builds the order the assembler will create records in: texts shown by elements in order
        // of first appearance, then the listed ones in store order.
        QList<int> order = mAppearanceOrder;
        for (const tTextRecord& r : mTexts.Records()) {
            storeOrder.append(r.key);
            if (mInlineKeys.contains(r.key))
                continue;
            section += QStringLiteral("%1 %2\n").arg(r.key).arg(Quoted(r.text));
            order.append(r.key);
        }
        if (order != storeOrder) {
            // Writes at most 12 keys per "order" line; the assembler joins all order lines into
            // one list.
            for (qsizetype i = 0; i < storeOrder.size(); i += 12) {
                section += QStringLiteral("order");
                for (qsizetype j = i; j < std::min(i + 12, storeOrder.size()); ++j)
                    section += QStringLiteral(" %1").arg(storeOrder[j]);
                section += QLatin1Char('\n');
            }
        }
        if (!section.isEmpty())
            mOut += QStringLiteral("\n[texts]\n") + section;
    }
};

// ---------------------------------------------------------------------------------------
// Assembling
// ---------------------------------------------------------------------------------------

struct tWord {
    QString text;
    int line = 0;
    int column = 0;  // 1-based, in characters
};

[[noreturn]] void FailAt(int line, int column, const QString& detail)
{
    // Every assembly error throws a Syntax tError that names the 1-based line and column.
    throw tError::WithMessage(tErrorKind::Syntax, Text(TextAt).arg(line).arg(column).arg(detail));
}

[[noreturn]] void FailAt(const tWord& word, qsizetype offset, const QString& detail)
{
    // `offset` counts characters within the word, so the reported column points inside it.
    FailAt(word.line, word.column + int(offset), detail);
}

// Splits a line into words at white space; a quoted part keeps its quotes and escapes and
// may hold spaces; ';' outside quotes ends the line.
QList<tWord> SplitLine(QStringView line, int lineNo)
{
    QList<tWord> words;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        if (line[i] == u';')
            break;
        const qsizetype start = i;
        qsizetype quoteAt = -1;
        while (i < n) {
            const QChar c = line[i];
            if (quoteAt >= 0) {
                // A backslash inside quotes skips the next character, so \" does not close the
                // quote. A backslash at the very end of the line leaves the quote open.
                if (c == u'\\' && i + 1 < n)
                    ++i;
                else if (c == u'"')
                    quoteAt = -1;
                ++i;
                continue;
            }
            if (c.isSpace() || c == u';')
                break;
            if (c == u'"')
                quoteAt = i;
            ++i;
        }
        // Any unclosed quote fails at the column of its opening quote. As a result, every word
        // that comes out of here has each quote closed and each escape followed by a character.
        if (quoteAt >= 0)
            FailAt(lineNo, int(quoteAt) + 1, Text(TextOpenQuote));
        words.append({line.mid(start, i - start).toString(), lineNo, int(start) + 1});
    }
    return words;
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads the quoted part of `word` that opens at `i` and moves `i` past its closing quote.
QByteArray ReadQuoted(const tWord& word, qsizetype& i)
{
    const QString& t = word.text;
    QByteArray out;
    ++i;
    // Precondition: t[i] is an opening quote and the word closes it, as SplitLine ensures. That is
    // why t[i] and t[i + 1] need no bounds checks.
    while (t[i] != u'"') {
        const QChar c = t[i];
        if (c != u'\\') {
            const int b = Cp1250Byte(c);
            if (b < 0)
                FailAt(word, i, Text(TextNotCp1250).arg(c));
            out += char(b);
            ++i;
            continue;
        }
        const QChar e = t[i + 1];
        if (e == u'n' || e == u'r' || e == u't' || e == u'"' || e == u'\\') {
            out += e == u'n' ? '\n' : e == u'r' ? '\r' : e == u't' ? '\t' : char(e.unicode());
            i += 2;
        } else if (e == u'x' && i + 3 < t.size() && HexValue(t[i + 2]) >= 0 && HexValue(t[i + 3]) >= 0) {
            out += char(HexValue(t[i + 2]) * 16 + HexValue(t[i + 3]));
            i += 4;
        } else {
            FailAt(word, i, Text(TextBadEscape).arg(t.mid(i, e == u'x' ? 4 : 2)));
        }
    }
    ++i;
    return out;
}

QByteArray ShortString(const tWord& word, qsizetype offset, const QByteArray& text)
{
    // For literals the limit includes the mark byte: a quoted int text of 255 bytes is 256 with
    // its mark and fails.
    if (text.size() > 255)
        FailAt(word, offset, Text(TextTooLong).arg(text.size()));
    return text;
}

// A word that is one quoted text and nothing else.
QByteArray WholeQuoted(const tWord& word)
{
    if (!word.text.startsWith(u'"'))
        FailAt(word, 0, Text(TextExpectedQuoted));
    qsizetype i = 0;
    const QByteArray text = ReadQuoted(word, i);
    if (i != word.text.size())
        FailAt(word, i, Text(TextExtraWord).arg(word.text.mid(i)));
    return ShortString(word, 0, text);
}

// Decimal digits with an optional sign, or 0x and hexadecimal digits when allowed.
std::optional<qint64> ParseInteger(QStringView s, bool allowHex)
{
    bool negative = false;
    if (s.startsWith(u'-')) {
        negative = true;
        s = s.mid(1);
    }
    int base = 10;
    // Only an unsigned value may be written in hexadecimal; "-0x10" is refused.
    if (allowHex && !negative && (s.startsWith(u"0x") || s.startsWith(u"0X"))) {
        base = 16;
        s = s.mid(2);
    }
    // Twelve digits at most keep the value well inside qint64, even in hexadecimal (below 2^48),
    // so the loop cannot overflow.
    if (s.isEmpty() || s.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : s) {
        const int d = HexValue(c);
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * base + d;
    }
    return negative ? -value : value;
}

qint64 NumberIn(const tWord& word, qsizetype offset, qint64 low, qint64 high, bool allowHex = false)
{
    const QStringView s = QStringView(word.text).mid(offset);
    const std::optional<qint64> v = ParseInteger(s, allowHex);
    if (!v)
        FailAt(word, offset, Text(TextNotANumber).arg(s));
    if (*v < low || *v > high)
        FailAt(word, offset, Text(TextNumberOutOfRange).arg(*v).arg(low).arg(high));
    return *v;
}

// A symbol reference as written: the banks it may lie in, and its number or its name.
struct tSymbolRef {
    std::vector<int> banks;
    int number = 0;     // 1..150, or 0 when given by name
    QByteArray name;
};

// Reads "key#5", "drawer.int:Licznik", "const:pi", "drawer.str:\"Moje imię\"". Returns
// nothing when the word is no symbol reference at all.
std::optional<tSymbolRef> ReadSymbolRef(const tWord& word)
{
    const QString& t = word.text;
    // The kind is −2 for no symbol reference and −1 for the key bank; 0..2 index KindWords. "key"
    // counts only when '#' or ':' follows it.
    int kind = -2;
    qsizetype i = 0;
    if (t.startsWith(u"key") && t.size() > 3 && (t[3] == u'#' || t[3] == u':')) {
        kind = -1;
        i = 3;
    }
    for (int k = 0; k < 3 && kind == -2; ++k) {
        const QLatin1String kw(KindWords[k]);
        // A kind word counts only when '.', '#' or ':' follows it, so words that merely begin with
        // one fall through.
        if (t.startsWith(kw) && t.size() > kw.size() && (t[kw.size()] == u'.' || t[kw.size()] == u'#' || t[kw.size()] == u':')) {
            kind = k;
            i = kw.size();
        }
    }
    if (kind == -2)
        return std::nullopt;
    tSymbolRef ref;
    if (kind == -1) {
        ref.banks = {KeyBank};
    } else if (t[i] == u'.') {
        const qsizetype typeStart = i + 1;
        qsizetype typeEnd = typeStart;
        while (typeEnd < t.size() && t[typeEnd] != u'#' && t[typeEnd] != u':')
            ++typeEnd;
        const QStringView type = QStringView(t).mid(typeStart, typeEnd - typeStart);
        int typeIndex = -1;
        for (int ty = 0; ty < 3; ++ty) {
            if (type == QLatin1String(TypeWords[ty]))
                typeIndex = ty;
        }
        // A type is required and must be followed by '#' or ':'; this also keeps the later reads
        // of t[i] within the word.
        if (typeIndex < 0 || typeEnd == t.size())
            FailAt(word, 0, Text(TextUnknownWord).arg(t));
        ref.banks = {SymbolBank(tSymbolType(typeIndex), tSymbolKind(kind))};
        i = typeEnd;
    } else if (t[i] == u':') {
        // Without a type, the name is searched in all three type banks of the kind; ResolveNames
        // refuses a name found in more than one.
        for (int ty = 0; ty < 3; ++ty)
            ref.banks.push_back(SymbolBank(tSymbolType(ty), tSymbolKind(kind)));
    } else {
        FailAt(word, 0, Text(TextUnknownWord).arg(t));  // a number needs the type: "drawer.int#5"
    }
    if (t[i] == u'#') {
        ref.number = int(NumberIn(word, i + 1, 1, tSymbolTable::EntriesPerBank));
        return ref;
    }
    ++i;
    if (i == t.size())
        FailAt(word, i, Text(TextMissingValue).arg(t));
    // A quoted name must take up the rest of the word.
    if (t[i] == u'"') {
        qsizetype end = i;
        ref.name = ReadQuoted(word, end);
        if (end != t.size())
            FailAt(word, end, Text(TextExtraWord).arg(t.mid(end)));
        return ref;
    }
    // A bare name is copied byte for byte; a quote in it makes the word unreadable.
    for (qsizetype j = i; j < t.size(); ++j) {
        const int b = Cp1250Byte(t[j]);
        if (t[j] == u'"')
            FailAt(word, j, Text(TextUnknownWord).arg(t));
        if (b < 0)
            FailAt(word, j, Text(TextNotCp1250).arg(t[j]));
        ref.name += char(b);
    }
    return ref;
}

// Reads one text once; used once per text.
class tAssembler {
public:
    tProgram Run(const QString& source)
    {
        QStringView text(source);
        // A leading byte order mark is dropped. Lines split at '\n' lose a trailing '\r', so CRLF
        // text reads alike.
        if (text.startsWith(QChar(0xFEFF)))
            text = text.mid(1);
        enum class tSection { Header, Elements, Symbols, Files, Texts } section = tSection::Header;
        QSet<QString> sectionsSeen;
        int lineNo = 0;
        for (QStringView line : text.split(u'\n')) {
            ++lineNo;
            if (line.endsWith(u'\r'))
                line.chop(1);
            const QList<tWord> words = SplitLine(line, lineNo);
            if (words.isEmpty())
                continue;
            // The first line with words must be the header, and it moves the reader into the
            // element lines.
            if (section == tSection::Header) {
                ReadHeader(words);
                section = tSection::Elements;
                continue;
            }
            const QString& first = words[0].text;
            // Section names are fixed and each may appear once, in any order. No name leads back
            // to elements, so every element line must come before the first section.
            if (first.size() > 2 && first.startsWith(u'[') && first.endsWith(u']')) {
                static const QHash<QString, tSection> names = {{QStringLiteral("[symbols]"), tSection::Symbols},
                                                              {QStringLiteral("[files]"), tSection::Files},
                                                              {QStringLiteral("[texts]"), tSection::Texts}};
                if (!names.contains(first))
                    FailAt(words[0], 0, Text(TextUnknownSection).arg(first));
                if (sectionsSeen.contains(first))
                    FailAt(words[0], 0, Text(TextSectionTwice).arg(first));
                if (words.size() > 1)
                    FailAt(words[1], 0, Text(TextExtraWord).arg(words[1].text));
                sectionsSeen.insert(first);
                section = names.value(first);
                continue;
            }
            switch (section) {
            case tSection::Header:
            case tSection::Elements:
                for (const tWord& w : words)
                    ElementWord(w);
                break;
            case tSection::Symbols:
                SymbolLine(words);
                break;
            case tSection::Files:
                FileLine(words);
                break;
            case tSection::Texts:
                TextLine(words);
                break;
            }
        }
        if (section == tSection::Header)
            FailAt(1, 1, Text(TextNoHeader).arg(ProgramTextVersion));
        Finish();
        // The result is moved out, so each assembler reads one text only.
        return std::move(mProgram);
    }

private:
    // An element whose text is given here; its key may still have to be chosen.
    struct tInlineText {
        size_t index;
        tWord where;
        bool comment;
        int key;  // −1: the next free key
        QByteArray text;
    };
    struct tNamedSymbol {
        size_t index;
        tWord where;
        tSymbolRef ref;
    };
    struct tListedText {
        tWord where;
        int key;
        QByteArray text;
    };

    tProgram mProgram;
    std::vector<tElementCode> mCodes;
    std::vector<tInlineText> mInlineTexts;
    std::vector<tNamedSymbol> mNamedSymbols;
    std::vector<tListedText> mListedTexts;
    std::vector<std::pair<tWord, int>> mOrder;
    std::optional<tWord> mOrderLine;  // the first "order" line, when there is one
    // Keys written out anywhere: automatic keys pass over them.
    QSet<int> mExplicitKeys;
    QSet<tElementCode> mSymbolsSeen;
    QSet<int> mFileEntriesSeen;

    void ReadHeader(const QList<tWord>& words)
    {
        if (words[0].text != VersionWord || words.size() < 2)
            FailAt(words[0], 0, Text(TextNoHeader).arg(ProgramTextVersion));
        if (words[1].text != QString::number(ProgramTextVersion))
            FailAt(words[1], 0, Text(TextBadVersion).arg(words[1].text, QString::number(ProgramTextVersion)));
        if (words.size() > 2)
            FailAt(words[2], 0, Text(TextExtraWord).arg(words[2].text));
    }

    void Add(const tWord& where, tElementCode code)
    {
        // Checking each element as it is added keeps mCodes within capacity, so the SetElements
        // call in Finish never refuses.
        if (mCodes.size() >= size_t(ProgramCapacity))
            FailAt(where, 0, Text(TextTooManyElements));
        mCodes.push_back(code);
    }

    void ElementWord(const tWord& w)
    {
        const QString& t = w.text;
        if (t.startsWith(u"code:")) {
            // Accepts −2147483648 up to 0xFFFFFFFF and passes the value through uint32_t, so −1
            // and 0xFFFFFFFF give the same code.
            const auto code = tElementCode(uint32_t(NumberIn(w, 5, INT32_MIN, UINT32_MAX, true)));
            // Reserves a raw payload's key, so automatic keys pass over it, as PlanTexts expects
            // with its raw keys.
            if (IsPayload(CodeBits(code)))
                mExplicitKeys.insert(TextKeyOf(CodeBits(code)));
            Add(w, code);
            return;
        }
        if (t.startsWith(u"item:")) {
            const qsizetype colon = t.indexOf(u':', 5);
            if (colon < 0)
                FailAt(w, t.size(), Text(TextMissingValue).arg(t));
            // A copy of the word, cut at the second colon, so NumberIn reads the bank with the
            // same starting column.
            const tWord bankPart{t.left(colon), w.line, w.column};
            const int bank = int(NumberIn(bankPart, 5, 0, world::LastUserBank));
            const int number = int(NumberIn(w, colon + 1, 1, world::ItemsPerBank));
            Add(w, world::ItemCode(bank, number - 1));
            return;
        }
        // Symbol references are tried before quoted texts because a quoted name such as
        // drawer.str:"x" also holds a quote.
        if (std::optional<tSymbolRef> ref = ReadSymbolRef(w)) {
            if (ref->number > 0) {
                Add(w, world::ItemCode(ref->banks.front(), ref->number - 1));
            } else {
                // A name may refer to a symbol that a later [symbols] line sets up, so an element
                // of 0 holds the place until ResolveNames.
                mNamedSymbols.push_back({mCodes.size(), w, *ref});
                Add(w, 0);
            }
            return;
        }
        if (const qsizetype quote = t.indexOf(u'"'); quote >= 0) {
            QuotedElement(w, quote);
            return;
        }
        // Reached only for words without a quote, so "lit@5" is a key reference, while lit"x"@5
        // was handled as a quoted element.
        for (const auto& [prefix, comment] : {std::pair{u"lit@", false}, std::pair{u"comment@", true}}) {
            const QStringView p(prefix);
            if (t.startsWith(p)) {
                const int key = Key(w, p.size(), comment);
                mExplicitKeys.insert(key);
                Add(w, FirstTextComment + key);
                return;
            }
        }
        if (t[0] >= u'0' && t[0] <= u'9') {
            for (qsizetype i = 0; i < t.size(); ++i) {
                const QChar c = t[i];
                if (c >= u'0' && c <= u'9')
                    continue;
                if (c != u'.' && c != u'e')
                    FailAt(w, i, Text(TextUnknownWord).arg(t));
            }
            // Each character becomes one element: "12.5e3" gives six.
            for (QChar c : t)
                Add(w, c == u'.' ? ElDecimalPoint : c == u'e' ? ElExponent : ElDigit0 + (c.unicode() - '0'));
            return;
        }
        if (const tElementCode code = CodeOfMnemonic(t)) {
            Add(w, code);
            return;
        }
        FailAt(w, 0, Text(TextUnknownWord).arg(t));
    }

    int Key(const tWord& w, qsizetype offset, bool comment)
    {
        const int low = comment ? FirstCommentKey : FirstLiteralKey;
        const int high = comment ? LastCommentKey : LastLiteralKey;
        // Reads the whole 32-bit range first, so a non-number and a key outside its kind's range
        // fail with different messages.
        const qint64 key = NumberIn(w, offset, INT32_MIN, INT32_MAX);
        if (key < low || key > high)
            FailAt(w, offset, Text(TextKeyOutOfRange).arg(key).arg(low).arg(high));
        return int(key);
    }

    // "Ala", int"42", real"3.5", lit"C4", comment"..." with an optional "@KEY".
    void QuotedElement(const tWord& w, qsizetype quote)
    {
        const QString& t = w.text;
        const QStringView prefix = QStringView(t).left(quote);
        QByteArray mark;
        bool comment = false;
        // The prefix before the quote chooses the mark byte put before the text; lit and comment
        // texts get none.
        if (prefix.isEmpty())
            mark = QByteArray(1, MarkString);
        else if (prefix == u"int")
            mark = QByteArray(1, MarkInteger);
        else if (prefix == u"real")
            mark = QByteArray(1, MarkReal);
        else if (prefix == u"comment")
            comment = true;
        else if (prefix != u"lit")
            FailAt(w, 0, Text(TextUnknownWord).arg(t));
        qsizetype i = quote;
        const QByteArray text = ShortString(w, quote, mark + ReadQuoted(w, i));
        int key = -1;
        if (i < t.size()) {
            if (t[i] != u'@')
                FailAt(w, i, Text(TextExtraWord).arg(t.mid(i)));
            key = Key(w, i + 1, comment);
            // An explicit key is reserved at once, so automatic keys pass over it even when it is
            // written later in the text.
            mExplicitKeys.insert(key);
        }
        mInlineTexts.push_back({mCodes.size(), w, comment, key, text});
        // The key may still be automatic, so an element of 0 holds the place until Finish.
        Add(w, 0);
    }

    void SymbolLine(const QList<tWord>& words)
    {
        const std::optional<tSymbolRef> ref = ReadSymbolRef(words[0]);
        // Symbol lines must name their entry by number; a name could match several entries or
        // none.
        if (!ref || ref->number == 0)
            FailAt(words[0], 0, Text(TextSymbolByNumber));
        const tElementCode code = world::ItemCode(ref->banks.front(), ref->number - 1);
        if (words.size() < 2)
            FailAt(words[0], words[0].text.size(), Text(TextMissingValue).arg(words[0].text));
        const QByteArray text = WholeQuoted(words[1]);
        int32_t tag = ref->number;
        if (words.size() > 2) {
            if (words[2].text != u"tag")
                FailAt(words[2], 0, Text(TextExtraWord).arg(words[2].text));
            if (words.size() < 4)
                FailAt(words[2], words[2].text.size(), Text(TextMissingValue).arg(words[2].text));
            // The tag defaults to the entry's number when no tag is written, matching
            // WriteSymbols.
            tag = int32_t(NumberIn(words[3], 0, INT32_MIN, INT32_MAX));
            if (words.size() > 4)
                FailAt(words[4], 0, Text(TextExtraWord).arg(words[4].text));
        }
        if (mSymbolsSeen.contains(code))
            FailAt(words[0], 0, Text(TextSymbolTwice).arg(words[0].text));
        mSymbolsSeen.insert(code);
        // The symbol table changes at once, so ResolveNames in Finish sees the names from this
        // section.
        mProgram.Symbols().SetSymbol(code, text, tag);
    }

    void FileLine(const QList<tWord>& words)
    {
        const tWord& first = words[0];
        if (first.text == u"oldarea") {
            if (words.size() < 2)
                FailAt(first, first.text.size(), Text(TextMissingValue).arg(first.text));
            tFileTableText::tOldArea area;
            area.number = int32_t(NumberIn(words[1], 0, INT32_MIN, INT32_MAX));
            if (words.size() > 2) {
                const QString& hex = words[2].text;
                const bool ok = hex.size() % 2 == 0 &&
                                std::all_of(hex.begin(), hex.end(), [](QChar c) { return HexValue(c) >= 0; });
                if (!ok)
                    FailAt(words[2], 0, Text(TextNotHex).arg(hex));
                area.record = QByteArray::fromHex(hex.toLatin1());
            }
            if (words.size() > 3)
                FailAt(words[3], 0, Text(TextExtraWord).arg(words[3].text));
            mProgram.FileTable().oldAreas.push_back(area);
            return;
        }
        const qsizetype colon = first.text.indexOf(u':');
        if (colon < 0)
            FailAt(first, 0, Text(TextUnknownLine).arg(first.text));
        // The group part is read from a copy of the word cut at the colon, so its column stays
        // right.
        const int group = int(NumberIn({first.text.left(colon), first.line, first.column}, 0, 0, FileTableGroups - 1));
        const int entry = int(NumberIn(first, colon + 1, 0, FileTableEntries - 1));
        if (words.size() < 2)
            FailAt(first, first.text.size(), Text(TextMissingValue).arg(first.text));
        const QByteArray text = WholeQuoted(words[1]);
        if (words.size() > 2)
            FailAt(words[2], 0, Text(TextExtraWord).arg(words[2].text));
        // Entries stay below 1000, so group × 1000 + entry is unique for each pair.
        if (mFileEntriesSeen.contains(group * 1000 + entry))
            FailAt(first, 0, Text(TextFileEntryTwice).arg(first.text));
        mFileEntriesSeen.insert(group * 1000 + entry);
        auto& g = mProgram.FileTable().groups[size_t(group)];
        // Growing the group fills any skipped entries with empty strings.
        if (g.size() <= size_t(entry))
            g.resize(size_t(entry) + 1);
        g[size_t(entry)] = text;
    }

    void TextLine(const QList<tWord>& words)
    {
        if (words[0].text == u"order") {
            // Only the first order line's position is kept; it is where a key missing from the
            // whole list is reported.
            if (!mOrderLine)
                mOrderLine = words[0];
            for (qsizetype i = 1; i < words.size(); ++i)
                mOrder.push_back({words[i], int(NumberIn(words[i], 0, FirstCommentKey, LastLiteralKey))});
            return;
        }
        const int key = int(NumberIn(words[0], 0, FirstCommentKey, LastLiteralKey));
        if (words.size() < 2)
            FailAt(words[0], words[0].text.size(), Text(TextMissingValue).arg(words[0].text));
        const QByteArray text = WholeQuoted(words[1]);
        if (words.size() > 2)
            FailAt(words[2], 0, Text(TextExtraWord).arg(words[2].text));
        // Listed keys are reserved too, so automatic keys never take them.
        mExplicitKeys.insert(key);
        mListedTexts.push_back({words[0], key, text});
    }

    void ResolveNames()
    {
        const tSymbolTable& symbols = mProgram.Symbols();
        for (const tNamedSymbol& s : mNamedSymbols) {
            std::vector<tElementCode> found;
            for (int bank : s.ref.banks) {
                for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n) {
                    const tElementCode code = world::ItemCode(bank, n - 1);
                    if (symbols.SymbolName(code) == s.ref.name)
                        found.push_back(code);
                }
            }
            // An empty name never resolves, even where entries with empty names exist.
            if (found.empty() || s.ref.name.isEmpty())
                FailAt(s.where, 0, Text(TextUnknownName).arg(FromCp1250(s.ref.name)));
            if (found.size() > 1) {
                QStringList where;
                for (tElementCode code : found)
                    where << BankWord(world::BankOf(code)) + QStringLiteral("#%1").arg(world::IndexOf(code) + 1);
                FailAt(s.where, 0, Text(TextAmbiguousName).arg(FromCp1250(s.ref.name), where.join(QStringLiteral(", "))));
            }
            mCodes[s.index] = found.front();
        }
    }

    void Finish()
    {
        ResolveNames();
        QHash<int, QByteArray> defined;
        QList<int> definedOrder;
        // A key defined twice with the same text is accepted, so elements may share it; a
        // different text for the same key fails.
        auto define = [&](const tWord& where, int key, const QByteArray& text) {
            const auto it = defined.constFind(key);
            if (it == defined.cend()) {
                defined.insert(key, text);
                definedOrder.append(key);
            } else if (*it != text) {
                FailAt(where, 0, Text(TextKeyHasOtherText).arg(key));
            }
        };
        int next[2] = {FirstCommentKey, FirstLiteralKey};
        const int last[2] = {LastCommentKey, LastAutoLiteralKey};
        for (tInlineText& t : mInlineTexts) {
            if (t.key < 0) {
                int& n = next[t.comment ? 0 : 1];
                const int high = last[t.comment ? 0 : 1];
                // Each kind has its own counter, which passes over every reserved key and
                // continues after the last key it gave. This mirrors what PlanTexts expects when
                // it leaves keys out.
                while (n <= high && mExplicitKeys.contains(n))
                    ++n;
                if (n > high)
                    FailAt(t.where, 0, Text(TextNoFreeKey).arg(t.comment ? FirstCommentKey : FirstLiteralKey).arg(high));
                t.key = n++;
            }
            mCodes[t.index] = FirstTextComment + t.key;
            define(t.where, t.key, t.text);
        }
        // Listed texts come after the inline ones, so definedOrder matches the order that
        // WriteTexts compares against.
        for (const tListedText& t : mListedTexts)
            define(t.where, t.key, t.text);

        QList<int> order = definedOrder;
        // An order list must name each defined key exactly once and no other key; it then replaces
        // the definition order.
        if (mOrderLine) {
            order.clear();
            QSet<int> listed;
            for (const auto& [where, key] : mOrder) {
                if (!defined.contains(key))
                    FailAt(where, 0, Text(TextKeyWithoutText).arg(key));
                if (listed.contains(key))
                    FailAt(where, 0, Text(TextKeyTwiceInOrder).arg(key));
                listed.insert(key);
                order.append(key);
            }
            for (int key : definedOrder) {
                if (!listed.contains(key)) {
                    FailAt(*mOrderLine, 0, Text(TextKeyMissingInOrder).arg(key));
                }
            }
        }
        for (int key : order)
            mProgram.Texts().AppendText(key, defined.value(key));
        mProgram.SetElements(std::move(mCodes));
    }
};

}  // namespace

std::span<const tMnemonic> Mnemonics()
{
    return MnemonicTable;
}

const char* MnemonicOf(tElementCode code)
{
    // Binary search, relying on the ascending order that the static_assert enforces.
    const auto it = std::lower_bound(std::begin(MnemonicTable), std::end(MnemonicTable), code,
                                     [](const tMnemonic& m, tElementCode c) { return m.code < c; });
    return it != std::end(MnemonicTable) && it->code == code ? it->name : nullptr;
}

tElementCode CodeOfMnemonic(QStringView name)
{
    // The hash is built once, on the first call. Unknown words give 0, which callers take as no
    // mnemonic.
    static const QHash<QString, tElementCode> codes = [] {
        QHash<QString, tElementCode> h;
        for (const tMnemonic& m : MnemonicTable)
            h.insert(QLatin1String(m.name), m.code);
        return h;
    }();
    return codes.value(name.toString(), 0);
}

QString DisassembleProgram(const tProgram& program)
{
    return tDisassembler(program).Run();
}

tProgram AssembleProgram(const QString& text)
{
    return tAssembler().Run(text);
}

}  // namespace kortie::language
