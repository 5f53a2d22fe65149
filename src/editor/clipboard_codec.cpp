/*
 * Moves program blocks between a program and the clipboard in two flavours. The binary one is
 * written by EncodeBlock and checked element by element by DecodeBlock; the program text form is
 * made by BlockText and read back by BlockFromText. TakeBlock gathers codes, texts and hasText
 * flags as three parallel vectors, the shape every other function here works with. PasteBlock
 * first plans where each named symbol goes, then claims entries, hands the remapped codes to the
 * edit, and restores the symbol table if the edit refuses. Unsound input ends in a tError of kind
 * File, never in a partly read block.
 */
#include "editor/clipboard_codec.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/text.h"
#include "language/program_text.h"

#include <QHash>
#include <QMimeData>

namespace kortie::editor {

using namespace kortie::language;

namespace {

constexpr char Magic[] = "KPB";
// Magic (3 bytes), version (1) and the 32-bit length field (4). The stored length counts only the
// bytes after these 8.
constexpr int HeaderSize = 3 + 1 + 4;

[[noreturn]] void Damaged()
{
    throw tError(tErrorKind::File, TextClipboardDamaged);
}

bool IsNamedSymbol(tElementCode code)
{
    // Decides by bank and index range alone; whether the entry holds a text is left to callers.
    return IsSymbolBank(world::BankOf(code)) && world::IndexOf(code) >= 0 && world::IndexOf(code) < tSymbolTable::EntriesPerBank;
}

// A code that a program may hold: an item, a bank-200 element, a key or symbol, a comment
// or a literal, with the top byte clear.
bool IsProgramCode(tElementCode code)
{
    // Rejects zero, negative codes, and codes with any bit outside CodeBits before bank and index
    // are looked at.
    if (code != CodeBits(code) || code <= 0)
        return false;
    if (IsPayload(code))
        return true;
    const int bank = world::BankOf(code);
    // Item numbers are 1-based, so index 0 is number 1.
    const int number = world::IndexOf(code) + 1;
    if (number < 1)
        return false;
    // User banks and symbol banks hold up to ItemsPerBank items; any other bank is accepted only
    // when it is bank 200.
    if (bank <= world::LastUserBank || (bank >= FirstSymbolBank && bank <= LastSymbolBank))
        return number <= world::ItemsPerBank;
    return bank == 200;
}

// Whether an element travels with a text: comments and literals always, named symbols
// when their entry is not free.
bool CarriesText(tElementCode code)
{
    return IsPayload(CodeBits(code)) || IsNamedSymbol(CodeBits(code));
}

QByteArray NameOf(const QByteArray& symbolText)
{
    // Matching uses only the part before the first '=', so "speed=3" and "speed=7" share the name
    // "speed".
    const qsizetype eq = symbolText.indexOf('=');
    return eq < 0 ? symbolText : symbolText.left(eq);
}

tClipboardBlock Checked(tClipboardBlock block)
{
    // Refuses both an empty block and one longer than a whole program can hold.
    if (block.codes.empty() || block.codes.size() > size_t(ProgramCapacity))
        throw tError(tErrorKind::File, TextClipboardEmpty);
    return block;
}

}  // namespace

tShapeRange ShapeRangeOf(int bank, int number)
{
    // Constant banks split only at 144 and 149. Other banks have finer ranges; for example, number
    // 130 gives 121..135.
    if (IsConstantBank(bank)) {
        if (number >= 144 && number <= 148)
            return {144, 148};
        if (number >= 149)
            return {149, 150};
        return {1, 143};
    }
    if (number <= 119)
        return {1, 119};
    if (number == 120)
        return {120, 120};
    if (number <= 135)
        return {121, 135};
    if (number <= 143)
        return {136, 143};
    if (number <= 147)
        return {144, 147};
    return {number, number};  // 148, 149 and 150 each have a shape of their own
}

tClipboardBlock TakeBlock(const tProgram& program, tBlock block)
{
    tClipboardBlock out;
    // Clamping turns an out-of-range or inverted block into fewer or no elements instead of
    // reading outside the program.
    block.start = std::clamp(block.start, 0, program.Count());
    block.end = std::clamp(block.end, block.start, program.Count());
    for (int i = block.start; i < block.end; ++i) {
        const tElementCode code = CodeBits(program.ElementAt(i));
        QByteArray text;
        bool has = false;
        if (IsPayload(code)) {
            text = program.Texts().TextOf(TextKeyOf(code));
            has = true;
        } else if (IsNamedSymbol(code)) {
            text = program.Symbols().SymbolText(code);
            // A named symbol with an empty entry travels with hasText false, so a paste keeps its
            // number as it is.
            has = !text.isEmpty();
        }
        out.codes.push_back(code);
        out.texts.push_back(text);
        out.hasText.push_back(has);
    }
    return out;
}

QByteArray EncodeBlock(const tClipboardBlock& block)
{
    tByteWriter w;
    w.Bytes(QByteArrayView(Magic, 3));
    w.U8(ClipboardVersion);
    // The length is known only after the texts are written, so a zero goes in here and is patched
    // at the end.
    const qsizetype lengthAt = w.Size();
    w.U32(0);
    w.I32(int32_t(block.codes.size()));
    for (tElementCode c : block.codes)
        w.I32(c);
    for (size_t i = 0; i < block.codes.size(); ++i) {
        // A shorter hasText vector treats the elements past its end as carrying no text.
        if (i < block.hasText.size() && block.hasText[i]) {
            w.I32(block.codes[i]);
            w.ShortString(block.texts[i]);
        }
    }
    // A zero code ends the text entries; IsProgramCode refuses 0, so it cannot be read as an
    // element.
    w.I32(0);
    // For example, one element with no text gives 4 (count) + 4 (code) + 4 (terminator) = 12.
    w.PatchU32(lengthAt, uint32_t(w.Size() - HeaderSize));
    return w.Take();
}

tClipboardBlock DecodeBlock(QByteArrayView bytes)
{
    const QString damaged = Text(TextClipboardDamaged);
    tByteReader r(bytes, damaged);
    if (r.Remaining() < HeaderSize || r.Bytes(3) != QByteArrayView(Magic, 3) || r.U8() != ClipboardVersion)
        Damaged();
    const uint32_t length = r.U32();
    // The length must match exactly, so both missing and trailing bytes are refused.
    if (length != uint64_t(r.Remaining()))
        Damaged();
    const int32_t n = r.I32();
    // The count is checked against the bytes left (n codes plus the terminator) before reserve, so
    // a forged count cannot force a huge allocation.
    if (n < 1 || n > ProgramCapacity || qint64(n) * 4 + 4 > r.Remaining())
        Damaged();
    tClipboardBlock block;
    block.codes.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const tElementCode c = r.I32();
        if (!IsProgramCode(c))
            Damaged();
        block.codes.push_back(c);
    }
    block.texts.assign(size_t(n), QByteArray());
    block.hasText.assign(size_t(n), false);
    // Entries follow the elements that carry texts, in order; comments and literals
    // always have one.
    size_t next = 0;
    for (;;) {
        const tElementCode c = r.I32();
        if (c == 0)
            break;
        // Entries must come in element order and match a text-carrying element. Skipping past a
        // comment or literal is refused, since those always have an entry.
        while (next < block.codes.size() && (block.codes[next] != c || !CarriesText(c))) {
            if (IsPayload(block.codes[next]))
                Damaged();
            ++next;
        }
        // No element is left that this entry could belong to.
        if (next >= block.codes.size())
            Damaged();
        block.texts[next] = r.ShortString();
        block.hasText[next] = true;
        ++next;
    }
    // A comment or literal left without an entry makes the block unsound.
    for (; next < block.codes.size(); ++next)
        if (IsPayload(block.codes[next]))
            Damaged();
    // Bytes after the terminator are refused as well.
    if (!r.AtEnd())
        Damaged();
    return block;
}

QString BlockText(const tProgram& program, tBlock block)
{
    const tClipboardBlock b = TakeBlock(program, block);
    // A fresh program holding only the block, so its text form carries just the texts and symbol
    // entries the block uses.
    tProgram p;
    p.SetElements(b.codes);
    for (size_t i = 0; i < b.codes.size(); ++i) {
        const tElementCode c = b.codes[i];
        // A text key that appears twice is added once, with the first occurrence's text.
        if (IsPayload(c) && !p.Texts().HasText(TextKeyOf(c)))
            p.Texts().AppendText(TextKeyOf(c), b.texts[i]);
        else if (IsSymbolBank(world::BankOf(c)) || world::BankOf(c) == KeyBank)
            p.Symbols().SetSymbol(c, program.Symbols().SymbolText(c), program.Symbols().SymbolTag(c));
    }
    return DisassembleProgram(p);
}

tClipboardBlock BlockFromText(const QString& text)
{
    // Texts and symbol entries are then read back the same way TakeBlock reads them from a
    // program.
    const tProgram p = AssembleProgram(text);
    tClipboardBlock b;
    for (tElementCode c : p.Elements()) {
        c = CodeBits(c);
        QByteArray t;
        bool has = false;
        if (IsPayload(c)) {
            t = p.Texts().TextOf(TextKeyOf(c));
            has = true;
        } else if (IsNamedSymbol(c)) {
            t = p.Symbols().SymbolText(c);
            has = !t.isEmpty();
        }
        b.codes.push_back(c);
        b.texts.push_back(t);
        b.hasText.push_back(has);
    }
    return Checked(std::move(b));
}

std::unique_ptr<QMimeData> BlockMimeData(const tProgram& program, tBlock block)
{
    auto data = std::make_unique<QMimeData>();
    // The binary flavour goes under our MIME type; the text form is added for readers that take
    // plain text.
    data->setData(QString::fromLatin1(ClipboardMimeType), EncodeBlock(TakeBlock(program, block)));
    data->setText(BlockText(program, block));
    return data;
}

bool HoldsBlock(const QMimeData& data)
{
    if (data.hasFormat(QString::fromLatin1(ClipboardMimeType)))
        return true;
    // Only a cheap prefix test. The full reading happens in BlockFromMimeData.
    return data.hasText() && data.text().trimmed().startsWith(QStringLiteral("kortie-program"));
}

tClipboardBlock BlockFromMimeData(const QMimeData& data)
{
    // Our flavour wins whenever it is present, even when text is offered too.
    if (data.hasFormat(QString::fromLatin1(ClipboardMimeType)))
        return DecodeBlock(data.data(QString::fromLatin1(ClipboardMimeType)));
    if (data.hasText())
        return BlockFromText(data.text());
    Damaged();
}

tPasteResult PasteBlock(tProgramEdit& edit, const tClipboardBlock& block, int target, bool lineEnd, bool replaceBlock)
{
    tProgram& program = edit.Program();
    const int n = int(block.codes.size());
    // Vectors of unequal length are refused as TooLarge, which shows no message.
    if (n == 0 || block.texts.size() != block.codes.size() || block.hasText.size() != block.codes.size())
        return tPasteResult::TooLarge;
    const int removed = replaceBlock ? edit.Block().Length() : 0;
    // The room needed is the pasted codes, plus one for a new line end, minus the replaced block.
    // For example, 10 codes with lineEnd over a 4-element block need 7.
    const int net = n + int(lineEnd) - removed;
    if (net > 0 && !program.CanInsert(net))
        return tPasteResult::TooLarge;

    // Plan the symbols first; the table changes only when every one has its place.
    const tSymbolTable& symbols = program.Symbols();
    QHash<tElementCode, tElementCode> mapped;
    QHash<tElementCode, QByteArray> claimed;  // free entries this paste gives a text
    // Looks up an entry as it would stand after this paste, counting free entries this plan has
    // already claimed.
    const auto textAt = [&](tElementCode c) { return claimed.contains(c) ? claimed.value(c) : symbols.SymbolText(c); };
    std::vector<tElementCode> codes = block.codes;
    for (int i = 0; i < n; ++i) {
        const tElementCode c = CodeBits(codes[size_t(i)]);
        // A symbol that travelled without a name keeps its number.
        if (!block.hasText[size_t(i)] || !IsNamedSymbol(c) || block.texts[size_t(i)].isEmpty())
            continue;
        // Every occurrence of one source code maps to the same target.
        if (mapped.contains(c)) {
            codes[size_t(i)] = mapped.value(c);
            continue;
        }
        const QByteArray text = block.texts[size_t(i)];
        const QByteArray name = NameOf(text);
        const int bank = world::BankOf(c);
        const tShapeRange range = ShapeRangeOf(bank, world::IndexOf(c) + 1);
        tElementCode found = 0;
        // First choice is the same code already holding this name, then any entry in the shape
        // range with the name, then the first free entry not yet claimed.
        if (!textAt(c).isEmpty() && NameOf(textAt(c)) == name)
            found = c;
        for (int k = range.first; k <= range.last && found == 0; ++k) {
            const tElementCode candidate = world::ItemCode(bank, k - 1);
            const QByteArray t = textAt(candidate);
            if (!t.isEmpty() && NameOf(t) == name)
                found = candidate;
        }
        for (int k = range.first; k <= range.last && found == 0; ++k) {
            const tElementCode candidate = world::ItemCode(bank, k - 1);
            if (!claimed.contains(candidate) && symbols.SymbolText(candidate).isEmpty()) {
                claimed.insert(candidate, text);
                found = candidate;
            }
        }
        // This return comes before any change, so the table is untouched.
        if (found == 0)
            return tPasteResult::NoSymbolSlots;
        mapped.insert(c, found);
        codes[size_t(i)] = found;
    }

    // A copy of the table lets a refused edit undo the claimed entries.
    const tSymbolTable before = program.Symbols();
    for (auto it = claimed.cbegin(); it != claimed.cend(); ++it)
        program.Symbols().SetSymbol(it.key(), it.value(), program.Symbols().SymbolTag(it.key()));
    if (!edit.PasteCodes(target, lineEnd, replaceBlock, std::move(codes), &block.texts)) {
        program.Symbols() = before;
        // If the length still fits, the refusal is put down to text keys.
        return program.CanInsert(net) ? tPasteResult::NoTextKeys : tPasteResult::TooLarge;
    }
    return tPasteResult::Pasted;
}

QString PasteCaption()
{
    return Text(TextClipboardCaption);
}

QString PasteMessage(tPasteResult result)
{
    switch (result) {
    case tPasteResult::NoSymbolSlots: return Text(TextClipboardSymbols);
    case tPasteResult::NoTextKeys: return Text(TextClipboardTextKeys);
    default: return {};
    }
}

}  // namespace kortie::editor
