/*
 * Reads and writes variables files (".V00" to ".V99") and moves their records into and out of
 * variable blocks. A file is a length word and magic text, a zero byte, a table of payload sizes
 * by kind, then a counted list of records, each with a code, index, kind and payload.
 * EncodeVariables writes that layout and DecodeVariables reads it back, stepping over kinds no
 * value has. AppendBlockRecords turns set variables, keys and array elements into records through
 * RecordOf; loading runs PrepareArrays before StoreRecords so arrays have room before their
 * elements are written.
 */
#include "formats/variables_file.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "language/string_ops.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>

namespace kortie::formats {

using namespace language;

namespace {

// The decoder compares the file's length word, taken modulo 100, against this length before it
// compares the text.
constexpr int32_t MagicLength = 20;
// One 32-bit word for each entry of a record's elementIndex, written ahead of an array's value.
constexpr qsizetype ElementIndexBytes = 40;
// Code, index and kind: the smallest record.
constexpr qsizetype RecordHeaderBytes = 12;
// Two-part and four-part reals are kept as six-byte reals (an exponent byte and a 40-bit
// signed mantissa), which is what the sizes 12 and 24 of the table leave room for.
constexpr qsizetype Real48Bytes = 6;
// Whole arrays are looked through up to this many elements for the ones holding a value.
constexpr int64_t MaxElementsScanned = int64_t(1) << 22;

// The size table every file written carries: kind and payload size.
constexpr std::array<std::pair<int32_t, int32_t>, 8> SizeTable = {{
    {0, 4}, {2, 44}, {4, 8}, {6, 48}, {8, 8}, {12, 12}, {24, 16}, {28, 24},
}};

// An integer record's value as the 32 bits it is written with.
int32_t SavedInteger(double v)
{
    // NaN fails this test and is saved as 0. Values below the range become INT32_MIN and values
    // above it INT32_MAX; the rest truncate toward zero, so -2.7 is saved as -2.
    if (!(v >= double(INT32_MIN)))
        return v < 0 ? INT32_MIN : 0;
    return v > double(INT32_MAX) ? INT32_MAX : int32_t(v);
}

int FileNumber(int number)
{
    // Maps any number into 0..99, even a negative one: 105 gives 5 and -1 gives 99.
    return ((number % 100) + 100) % 100;
}

void WriteReal48(tByteWriter& w, double v)
{
    // Byte 0 holds the exponent plus 128. Bytes 1..5 form a little-endian 40-bit word whose low 39
    // bits are the fraction below an implied leading 1 and whose top bit is the sign. Zero, NaN,
    // infinities and values whose biased exponent is below 1 stay six zero bytes.
    std::array<uint8_t, 6> b{};
    if (v != 0 && std::isfinite(v)) {
        int exponent = 0;
        const double m = std::frexp(std::fabs(v), &exponent);  // 0.5 <= m < 1
        // For 3.0, frexp gives m = 0.75 and exponent 2. So the fraction is 0.5 * 2^39 = 2^38 and
        // the exponent byte is 130; ReadReal48 turns that back into 1.5 * 2^(130 - 129) = 3.
        uint64_t fraction = uint64_t(std::llround((2 * m - 1) * double(uint64_t(1) << 39)));
        int biased = exponent + 128;
        // Rounding can carry to 2^39, a mantissa of exactly 2; that case is written as fraction 0
        // with the exponent one higher.
        if (fraction >> 39) {
            fraction = 0;
            ++biased;
        }
        // Magnitudes too large for the exponent byte saturate to the largest encodable one and
        // keep their sign.
        if (biased > 255) {
            biased = 255;
            fraction = (uint64_t(1) << 39) - 1;
        }
        if (biased >= 1) {
            b[0] = uint8_t(biased);
            for (int i = 0; i < 5; ++i)
                b[size_t(1 + i)] = uint8_t(fraction >> (8 * i));
            b[5] = uint8_t((b[5] & 0x7F) | (v < 0 ? 0x80 : 0));
        }
    }
    for (uint8_t byte : b)
        w.U8(byte);
}

double ReadReal48(QByteArrayView b)
{
    const uint8_t exponent = uint8_t(b[0]);
    if (exponent == 0)
        return 0;
    uint64_t fraction = 0;
    for (int i = 4; i >= 0; --i)
        fraction = (fraction << 8) | uint8_t(b[1 + i]);
    // The sign bit is masked off here and applied at the end. The bias of 129 undoes both the 128
    // added on writing and the shift from frexp's 0.5..1 mantissa to 1..2.
    fraction &= (uint64_t(1) << 39) - 1;
    const double v = std::ldexp(1 + double(fraction) / double(uint64_t(1) << 39), int(exponent) - 129);
    return (uint8_t(b[5]) & 0x80) ? -v : v;
}

// The kind a variable's records have.
int32_t KindOf(tElementCode code)
{
    const tSymbolType type = SymbolTypeOf(world::BankOf(code));
    const int number = world::IndexOf(code) + 1;
    int32_t kind = type == tSymbolType::String ? VarKindString : type == tSymbolType::Real ? VarKindReal : 0;
    if (tVariableBlock::IsArray(number))
        kind |= VarKindArray;
    // Four-part kinds carry both part flags, which DecodeVariables also requires when reading.
    const int parts = tVariableBlock::PartsOf(number);
    if (parts == 2)
        kind |= VarKindTwoPart;
    else if (parts == 4)
        kind |= VarKindTwoPart | VarKindFourPart;
    return kind;
}

int PartsOfKind(int32_t kind)
{
    return (kind & VarKindFourPart) ? 4 : (kind & VarKindTwoPart) ? 2 : 1;
}

bool IsVariableCode(tElementCode code)
{
    // Only a positive code in a variable (not constant) symbol bank, with a 1-based number within
    // the block's range, qualifies.
    if (code <= 0)
        return false;
    const int bank = world::BankOf(code);
    const int number = world::IndexOf(code) + 1;
    return IsSymbolBank(bank) && !IsConstantBank(bank) && number >= 1 && number <= tVariableBlock::Numbers;
}

// The storage places one value of `code` occupies: the components of a keyed entry or of a
// group, an array element, or the variable itself.
struct tPartRefs {
    int count = 1;
    std::array<tVariableRef, 4> refs;
};

// For keyed lists, each part is read at `index` as the key, and for arrays `index` is the flat
// element. Group numbers expand to their members' own slots, where `index` plays no part.
tPartRefs PartRefs(tElementCode code, int64_t index)
{
    tPartRefs r;
    const tSymbolType type = SymbolTypeOf(world::BankOf(code));
    const int number = world::IndexOf(code) + 1;
    const std::span<const int> members = tVariableBlock::GroupMembers(number);
    if (tVariableBlock::IsKeyedList(number)) {
        r.count = tVariableBlock::PartsOf(number);
        for (int p = 0; p < r.count; ++p)
            r.refs[size_t(p)] = {type, number, tVariableAccess::Key, index, p};
    } else if (tVariableBlock::IsArray(number)) {
        r.refs[0] = {type, number, tVariableAccess::Element, index, 0};
    } else if (!members.empty()) {
        r.count = int(members.size());
        for (int p = 0; p < r.count; ++p)
            r.refs[size_t(p)] = {type, members[size_t(p)], tVariableAccess::Slot, 0, 0};
    } else {
        r.refs[0] = {type, number, tVariableAccess::Slot, 0, 0};
    }
    return r;
}

int64_t ElementCount(const std::vector<int64_t>& sizes)
{
    // Empty sizes mean the array is not defined, so callers find no index in range.
    if (sizes.empty())
        return 0;
    int64_t count = 1;
    for (int64_t s : sizes)
        count *= s;  // the block keeps the product below MaxArrayElements
    return count;
}

// The block a record's code belongs to: the drawers, or the baskets when there are any.
tVariableBlock* BlockOf(tElementCode code, tVariableBlock& drawers, tVariableBlock* baskets)
{
    // `baskets` may be null, and callers skip a record whose block comes back null.
    return SymbolKindOf(world::BankOf(code)) == tSymbolKind::Drawer ? &drawers : baskets;
}

[[noreturn]] void Damaged(const QString& name, const QString& reason)
{
    throw tError::WithMessage(tErrorKind::File, Text(TextVariablesDamaged).arg(name, reason));
}

// Decodes one payload of `size` bytes. Payloads longer than a kind needs keep their extra
// bytes unread, so files with larger table entries still read in step.
void DecodePayload(tVariableRecord& rec, QByteArrayView payload, int recordNo, const QString& name)
{
    auto wrongSize = [&] { Damaged(name, Text(TextWrongRecordSize).arg(recordNo)); };
    tByteReader r(payload);
    const bool array = (rec.kind & VarKindArray) != 0;
    if (array) {
        if (payload.size() < ElementIndexBytes)
            wrongSize();
        for (int32_t& i : rec.elementIndex)
            i = r.I32();
    }
    if (rec.IsString()) {
        if (rec.parts == 1) {
            // A one-part text has no length word; it is every byte left in the payload after any
            // element index.
            rec.texts[0] = r.Bytes(r.Remaining()).toByteArray();
        } else {
            for (int p = 0; p < rec.parts; ++p) {
                if (r.Remaining() < 4)
                    wrongSize();
                // Each part of a multi-part text is a 32-bit length and then that many bytes; a
                // length past the payload's end is reported as damage.
                const uint32_t length = r.U32();
                if (length > uint32_t(r.Remaining()))
                    wrongSize();
                rec.texts[size_t(p)] = r.Bytes(qsizetype(length)).toByteArray();
            }
        }
        for (QByteArray& t : rec.texts) {
            // Overlong texts are cut to MaxStringLength instead of being refused.
            if (t.size() > MaxStringLength)
                t.truncate(qsizetype(MaxStringLength));
        }
        return;
    }
    const bool real = (rec.kind & VarKindReal) != 0;
    // Integers take 4 bytes, a one-part real an 8-byte double, and each part of a multi-part real
    // the six-byte form. So a two-part real needs 12 bytes and a four-part one 24.
    const qsizetype each = real ? (rec.parts == 1 ? 8 : Real48Bytes) : 4;
    if (r.Remaining() < each * rec.parts)
        wrongSize();
    for (int p = 0; p < rec.parts; ++p) {
        double v = 0;
        if (!real)
            v = double(r.I32());
        else if (rec.parts == 1)
            v = r.F64();
        else
            v = ReadReal48(r.Bytes(Real48Bytes));
        // A NaN or infinite value marks the whole file as damaged.
        if (!std::isfinite(v))
            Damaged(name, Text(TextNotFinite).arg(recordNo));
        rec.numbers[size_t(p)] = v;
    }
}

}  // namespace

bool IndexMatters(tElementCode code)
{
    if (code <= 0)
        return false;
    const int number = world::IndexOf(code) + 1;
    // Only keyed lists and arrays keep their index; every other variable is identified by its code
    // with index 0. KeyOf and the filter rely on this, so a stray index in a file still matches.
    return tVariableBlock::IsKeyedList(number) || tVariableBlock::IsArray(number);
}

tVariableKey KeyOf(const tVariableRecord& record)
{
    return {record.code, IndexMatters(record.code) ? int64_t(record.index) : 0};
}

void tVariableFilter::Add(tElementCode code, int64_t index)
{
    mExact.insert({code, IndexMatters(code) ? index : 0});
}

void tVariableFilter::AddWhole(tElementCode code)
{
    mWhole.insert(code);
}

bool tVariableFilter::Passes(tElementCode code, int64_t index) const
{
    // A code added with AddWhole passes at any index; otherwise the index is normalised the same
    // way Add stored it.
    return mWhole.contains(code) || mExact.contains({code, IndexMatters(code) ? index : 0});
}

QString VariablesFileName(const QString& documentPrefix, int number)
{
    const int n = FileNumber(number);
    // With no document prefix the name is "prog" plus the extension, so number -1 gives
    // "prog.V99".
    const QString extension = n < 10 ? QStringLiteral(".V0%1").arg(n) : QStringLiteral(".V%1").arg(n);
    if (documentPrefix.isEmpty())
        return QStringLiteral("prog") + extension;
    return documentPrefix + extension;
}

QByteArray EncodeVariables(std::span<const tVariableRecord> records)
{
    tByteWriter w(64 + qsizetype(records.size()) * 24);
    w.I32(MagicLength);
    w.Bytes(QByteArrayView(VariablesMagic, MagicLength));
    // DecodeVariables skips this byte without checking it.
    w.U8(0);
    w.I32(int32_t(SizeTable.size()));
    for (const auto& [kind, size] : SizeTable) {
        w.I32(kind);
        w.I32(size);
    }
    w.I32(int32_t(records.size()));
    for (const tVariableRecord& rec : records) {
        w.I32(rec.code);
        w.I32(rec.index);
        w.I32(rec.kind);
        const bool array = (rec.kind & VarKindArray) != 0;
        const int parts = PartsOfKind(rec.kind);
        // String records write their own payload size word, which the decoder reads for any kind
        // missing from the size table. A two-part text "AB", "CDE" outside an array takes (2 + 4)
        // + (3 + 4) = 13 bytes.
        if (rec.IsString()) {
            qsizetype size = array ? ElementIndexBytes : 0;
            for (int p = 0; p < parts; ++p)
                size += rec.texts[size_t(p)].size() + (parts > 1 ? 4 : 0);
            w.I32(int32_t(size));
        }
        if (array) {
            for (int32_t i : rec.elementIndex)
                w.I32(i);
        }
        for (int p = 0; p < parts; ++p) {
            if (rec.IsString()) {
                if (parts > 1)
                    w.I32(int32_t(rec.texts[size_t(p)].size()));
                w.Bytes(rec.texts[size_t(p)]);
            } else if (!(rec.kind & VarKindReal)) {
                w.I32(SavedInteger(rec.numbers[size_t(p)]));
            } else if (parts == 1) {
                w.F64(rec.numbers[0]);
            } else {
                WriteReal48(w, rec.numbers[size_t(p)]);
            }
        }
    }
    return w.Take();
}

std::optional<std::vector<tVariableRecord>> DecodeVariables(QByteArrayView data, const QString& name,
                                                            const tVariableFilter* filter)
{
    // A file too short for its magic text, or with another text, is not a variables file.
    if (data.size() < 4)
        return std::nullopt;
    tByteReader r(data, Text(TextVariablesDamaged).arg(name, Text(TextEndsEarly)));
    // The length is reduced modulo 100. With anything but the 20 magic bytes the comparison fails
    // and the data is not taken as a variables file.
    const qsizetype length = qsizetype(r.U32() % 100);
    if (r.Remaining() < length + 1 || r.Bytes(length) != QByteArrayView(VariablesMagic, MagicLength))
        return std::nullopt;
    r.Skip(1);

    const int32_t tableCount = r.I32();
    // Each table entry needs 8 bytes, so a count larger than the remaining data allows is damage,
    // found before the loop runs.
    if (tableCount < 0 || tableCount > r.Remaining() / 8)
        Damaged(name, Text(TextWrongSizeTable));
    std::map<int32_t, int32_t> sizes;
    for (int32_t i = 0; i < tableCount; ++i) {
        const int32_t kind = r.I32();
        const int32_t size = r.I32();
        if (size < 0)
            Damaged(name, Text(TextWrongSizeTable));
        // A kind listed twice keeps its last size.
        sizes[kind] = size;
    }
    const int32_t count = r.I32();
    // Every record needs at least its 12-byte header, which bounds the count the same way.
    if (count < 0 || count > r.Remaining() / RecordHeaderBytes)
        Damaged(name, Text(TextWrongRecordCount));

    std::vector<tVariableRecord> records;
    for (int32_t n = 1; n <= count; ++n) {
        tVariableRecord rec;
        rec.code = r.I32();
        rec.index = r.I32();
        rec.kind = r.I32();
        const auto known = sizes.find(rec.kind);
        // A kind not in the table is followed by its own 32-bit payload size.
        const qsizetype size = known != sizes.end() ? qsizetype(known->second) : qsizetype(r.U32());
        const QByteArrayView payload = r.Bytes(size);  // within the data, or the damaged error
        // Kinds of no value the language has are stepped over.
        if ((rec.kind & ~(VarKindArray | VarKindReal | VarKindTwoPart | VarKindFourPart | VarKindString)) != 0 ||
            ((rec.kind & VarKindString) && (rec.kind & VarKindReal)) ||
            ((rec.kind & VarKindFourPart) && !(rec.kind & VarKindTwoPart)) ||
            ((rec.kind & VarKindArray) && (rec.kind & VarKindTwoPart)))
            continue;
        // A record stepped over has already consumed its payload, so the reader is at the next
        // header.
        rec.parts = PartsOfKind(rec.kind);
        DecodePayload(rec, payload, n, name);
        // The filter applies after decoding, so a damaged record raises an error even when it
        // would not have been kept.
        if (!filter || filter->Passes(rec.code, rec.index))
            records.push_back(std::move(rec));
    }
    return records;
}

tSaveResult WriteVariables(const QString& path, std::span<const tVariableRecord> records)
{
    return SaveFileAtomically(path, EncodeVariables(records));
}

std::optional<std::vector<tVariableRecord>> ReadVariables(const QString& path, const tVariableFilter* filter)
{
    // The path doubles as the name in damage messages.
    const QByteArray data = ReadWholeFile(path, 512 * 1024 * 1024);
    return DecodeVariables(data, path, filter);
}

// ---- records and variable blocks ----

std::optional<tVariableRecord> RecordOf(const tVariableBlock& block, tElementCode code, int64_t index)
{
    if (!IsVariableCode(code))
        return std::nullopt;
    const int bank = world::BankOf(code);
    const tSymbolType type = SymbolTypeOf(bank);
    const int number = world::IndexOf(code) + 1;
    tVariableRecord rec;
    rec.code = code;
    rec.kind = KindOf(code);
    rec.parts = PartsOfKind(rec.kind);
    // An index that does not fit the 32-bit index field gives no record.
    if (IndexMatters(code)) {
        if (index < INT32_MIN || index > INT32_MAX)
            return std::nullopt;
        rec.index = int32_t(index);
    }
    if (tVariableBlock::IsArray(number)) {
        const std::vector<int64_t> sizes = block.ArraySizes(type, number);
        if (index < 0 || index >= ElementCount(sizes))
            return std::nullopt;
        int64_t rest = index;
        // The flat index becomes 1-based subscripts with the last dimension varying fastest. Sizes
        // {3, 4} and index 7 give subscripts 2 and 4, since 7 = 1 * 4 + 3.
        for (size_t d = sizes.size(); d-- > 0;) {
            rec.elementIndex[d] = int32_t(rest % sizes[d] + 1);
            rest /= sizes[d];
        }
    }
    const tPartRefs refs = PartRefs(code, index);
    // A code whose storage places differ in number from its kind's parts gives no record.
    if (refs.count != rec.parts)
        return std::nullopt;
    tRunErrors errors;
    try {
        for (int p = 0; p < refs.count; ++p) {
            const tVariableRef& ref = refs.refs[size_t(p)];
            if (type == tSymbolType::String) {
                // An unset key of a keyed string list is not read and keeps an empty text.
                if (ref.access != tVariableAccess::Key || block.IsSet(ref))
                    rec.texts[size_t(p)] = block.ReadString(ref, errors);
            } else {
                rec.numbers[size_t(p)] = block.Read(ref, errors).number;
            }
        }
    } catch (const tError&) {
        // Any tError while reading drops the record; the gathered run errors are discarded.
        return std::nullopt;
    }
    return rec;
}

std::vector<int64_t> SetElements(const tVariableBlock& block, tSymbolType type, int number)
{
    std::vector<int64_t> indices;
    // Only the first 2^22 elements are examined, so set elements beyond that are not listed.
    const int64_t count = std::min(ElementCount(block.ArraySizes(type, number)), MaxElementsScanned);
    for (int64_t i = 0; i < count; ++i) {
        if (block.IsSet({type, number, tVariableAccess::Element, i, 0}))
            indices.push_back(i);
    }
    return indices;
}

void AppendBlockRecords(const tVariableBlock& block, tSymbolKind kind, std::vector<tVariableRecord>& out)
{
    for (tSymbolType type : {tSymbolType::Integer, tSymbolType::Real, tSymbolType::String}) {
        const int bank = SymbolBank(type, kind);
        for (int number = 1; number <= tVariableBlock::Numbers; ++number) {
            const tElementCode code = world::ItemCode(bank, number - 1);
            // A number with group members yields no record here; only plain, keyed-list and array
            // numbers do.
            std::vector<int64_t> indices;
            if (tVariableBlock::IsKeyedList(number))
                indices = block.Keys(type, number);
            else if (tVariableBlock::IsArray(number))
                indices = SetElements(block, type, number);
            else if (tVariableBlock::GroupMembers(number).empty() && block.IsSet({type, number}))
                indices = {0};
            for (int64_t index : indices) {
                if (std::optional<tVariableRecord> rec = RecordOf(block, code, index))
                    out.push_back(std::move(*rec));
            }
        }
    }
}

void PrepareArrays(std::span<const tVariableRecord> records, std::span<const tVariableKey> extra,
                   tVariableBlock& drawers, tVariableBlock* baskets)
{
    std::map<tElementCode, int64_t> highest;
    // Keeps the highest index per array code, ignoring non-array codes and indices outside
    // 0..MaxArrayElements - 1.
    auto note = [&](tElementCode code, int64_t index) {
        if (!IsVariableCode(code) || !tVariableBlock::IsArray(world::IndexOf(code) + 1) || index < 0 ||
            index >= tVariableBlock::MaxArrayElements)
            return;
        int64_t& h = highest.try_emplace(code, index).first->second;
        h = std::max(h, index);
    };
    for (const tVariableRecord& rec : records)
        note(rec.code, rec.index);
    for (const tVariableKey& key : extra)
        note(key.first, key.second);
    for (const auto& [code, index] : highest) {
        tVariableBlock* block = BlockOf(code, drawers, baskets);
        const tSymbolType type = SymbolTypeOf(world::BankOf(code));
        const int number = world::IndexOf(code) + 1;
        // An array that already has sizes is left as it is, and a missing baskets block is
        // skipped.
        if (!block || !block->ArraySizes(type, number).empty())
            continue;
        // An undefined array becomes one-dimensional with room for its highest index: indices 3
        // and 9 give size 10. DefineArray's run errors are discarded.
        const int64_t size = index + 1;
        tRunErrors errors;
        block->DefineArray(type, number, std::span<const int64_t>(&size, 1), errors);
    }
}

void StoreRecords(std::span<const tVariableRecord> records, tVariableBlock& drawers, tVariableBlock* baskets,
                  tRunErrors& errors)
{
    for (const tVariableRecord& rec : records) {
        if (!IsVariableCode(rec.code))
            continue;
        tVariableBlock* block = BlockOf(rec.code, drawers, baskets);
        const int bank = world::BankOf(rec.code);
        const tSymbolType type = SymbolTypeOf(bank);
        const int number = world::IndexOf(rec.code) + 1;
        // A record is skipped without error when its block is missing or its string or array flag
        // disagrees with the code's bank and number.
        if (!block || rec.IsString() != (type == tSymbolType::String) ||
            ((rec.kind & VarKindArray) != 0) != tVariableBlock::IsArray(number))
            continue;
        const tPartRefs refs = PartRefs(rec.code, rec.index);
        if (refs.count != rec.parts)
            continue;
        // StoreRecords drops elements outside the current size, so an array not yet defined must
        // first be sized by PrepareArrays.
        if (tVariableBlock::IsArray(number) &&
            (rec.index < 0 || rec.index >= ElementCount(block->ArraySizes(type, number))))
            continue;
        for (int p = 0; p < refs.count; ++p) {
            if (type == tSymbolType::String)
                block->WriteString(refs.refs[size_t(p)], rec.texts[size_t(p)], errors);
            else
                block->Write(refs.refs[size_t(p)], rec.numbers[size_t(p)], errors);
        }
    }
}

std::vector<tVariableRef> ValueRefs(tElementCode code, int64_t index)
{
    if (!IsVariableCode(code))
        return {};
    const tPartRefs refs = PartRefs(code, index);
    return {refs.refs.begin(), refs.refs.begin() + refs.count};
}

void ResetVariable(tVariableBlock& block, tElementCode code, int64_t index, tRunErrors& errors)
{
    if (!IsVariableCode(code))
        return;
    const tSymbolType type = SymbolTypeOf(world::BankOf(code));
    const int number = world::IndexOf(code) + 1;
    // An array index outside the defined size is ignored; otherwise every part becomes an empty
    // text or 0.
    if (tVariableBlock::IsArray(number) && (index < 0 || index >= ElementCount(block.ArraySizes(type, number))))
        return;
    const tPartRefs refs = PartRefs(code, index);
    for (int p = 0; p < refs.count; ++p) {
        if (type == tSymbolType::String)
            block.WriteString(refs.refs[size_t(p)], QByteArray(), errors);
        else
            block.Write(refs.refs[size_t(p)], 0, errors);
    }
}

}  // namespace kortie::formats
