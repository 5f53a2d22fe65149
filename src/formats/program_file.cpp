/*
 * Writes and reads program files: the "BPR" marker, a version byte, an element count with 32-bit
 * element codes, then file-table groups, text records ended by -1, and one block per symbol bank.
 * Before encoding, text records whose keys the file cannot hold are moved to free keys, so the
 * elements and texts stay consistent. Reading checks every code, then reads the tables through
 * tProgramReader, whose Guard turns any short read into a damaged-file message naming the file.
 * The file's modification time selects the era conversions (renumbered codes, moved symbol banks,
 * old area records), and the caller's program is replaced only after everything has been read.
 */
#include "formats/program_file.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "language/area.h"

#include <QFileInfo>

namespace kortie::formats {

using namespace kortie::language;

namespace {

// Accepted: every code from FirstTextComment to LastLiteral; user and symbol banks with a 1-based
// item number up to ItemsPerBank; and any code in bank 200.
bool IsKnownCode(tElementCode code)
{
    code = CodeBits(code);
    const int bank = world::BankOf(code);
    const int number = world::IndexOf(code) + 1;
    if (code >= FirstTextComment && code <= LastLiteral)
        return true;
    if (code <= 0 || number < 1)
        return false;
    if (bank <= world::LastUserBank || (bank >= FirstSymbolBank && bank <= LastSymbolBank))
        return number <= world::ItemsPerBank;
    return bank == 200;
}

// ---- renumbering text keys a file cannot hold ----

void RenumberUnsavableKeys(tProgram& program)
{
    // Comments move to the first free key in 0..9999 and other payloads to the first free key in
    // 10000..LastSavableTextKey. When no key is free the element keeps its old key, and that
    // record is not written.
    tTextStore& texts = program.Texts();
    for (int i = 0; i < program.Count(); ++i) {
        const tElementCode code = CodeBits(program.ElementAt(i));
        if (!IsPayload(code) || TextKeyOf(code) <= LastSavableTextKey)
            continue;
        const int oldKey = TextKeyOf(code);
        const bool comment = IsTextComment(code);
        const int first = comment ? 0 : 10000;
        const int last = comment ? 9999 : LastSavableTextKey;
        int key = first;
        // Linear search for the lowest unused key in the range.
        while (key <= last && texts.HasText(key))
            ++key;
        if (key > last)
            continue;  // nowhere to go: the record stays out of the file
        const QByteArray text = texts.TextOf(oldKey);
        texts.AddText(key, text);
        const tElementCode newCode = FirstTextComment + key;
        // Every element that shared the old record moves with it.
        for (int j = i; j < program.Count(); ++j) {
            if (CodeBits(program.ElementAt(j)) == code)
                program.SetElementAt(j, newCode);
        }
        // The old record is deleted only after its text has been copied to the new key.
        texts.DeleteText(oldKey);
    }
}

bool WrittenSymbol(int bank, int number, const QByteArray& text)
{
    // Written: non-empty texts outside a constant bank's system range. Standard names of other
    // banks are written only when they differ from the default.
    if (text.isEmpty())
        return false;
    const tNumberRange system = SystemConstantRange(bank);
    if (IsConstantBank(bank) && number >= system.first && number <= system.last)
        return false;
    if (!IsConstantBank(bank) && number <= tSymbolTable::StandardNames)
        return text != tSymbolTable::DefaultText(bank, number);
    return true;
}

// ---- the conversions of old files ----

QDateTime Moment(int y, int mo, int d, int h, int mi)
{
    // Local time, so comparisons match the file's local modification time.
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

struct tEra {
    bool noGroupCount;    // the file table has 5 groups and no count byte
    bool oldKeyCodes;     // key codes 201070..201072 renumbered
    bool oldSymbolBanks;  // symbol banks before the three-kinds layout
    bool oldPictureCode;  // 200090 was the screen element
    bool oldEmptyLiterals;
    bool oldAreaRecords;  // area records after the file table, groups in the old order
};

tEra EraOf(const QDateTime& modified)
{
    // An unknown modification time turns every conversion off.
    if (!modified.isValid())
        return {};
    // The cutoffs grow from first to last, so an older file gets every conversion a newer one
    // gets.
    return {modified < Moment(1998, 8, 19, 22, 22), modified <= Moment(1998, 8, 27, 21, 30),
            modified <= Moment(1998, 11, 10, 2, 30),  modified <= Moment(1999, 2, 3, 20, 0),
            modified <= Moment(1999, 2, 28, 0, 0),    modified < Moment(1999, 3, 9, 21, 30)};
}

bool ConvertCodes(const tEra& era, std::vector<tElementCode>& codes, const tTextStore& texts)
{
    bool changed = false;
    auto set = [&](tElementCode& c, tElementCode v) {
        if (c != v) {
            c = v;
            changed = true;
        }
    };
    for (size_t i = 0; i < codes.size(); ++i) {
        tElementCode& c = codes[i];
        // The chain of else-ifs moves a code at most once within this step.
        if (era.oldKeyCodes) {
            if (c == 201070)
                set(c, 201054);
            else if (c == 201071)
                set(c, 201050);
            else if (c == 201072)
                set(c, 201070);
        }
        if (era.oldSymbolBanks) {
            // The bank is taken before the change and the loop breaks, so a code moves once:
            // 204xxx becomes 206xxx and not 209xxx.
            static const int moved[][2] = {{207, 210}, {206, 209}, {205, 207}, {204, 206}, {203, 204}, {202, 203}};
            const int bank = world::BankOf(c);
            for (const auto& m : moved) {
                if (c > 0 && bank == m[0]) {
                    set(c, c + (m[1] - m[0]) * 1000);
                    break;
                }
            }
            // The steps run in sequence on the same code, so 201072 becomes 201070 in the step
            // above and then 200147 here.
            if (c == 201071)
                set(c, 200148);
            else if (c == 201070)
                set(c, 200147);
        }
        if (era.oldPictureCode) {
            if (c == 200090)
                set(c, 200029);
            else if (c == 200111 && i + 2 < codes.size() && codes[i + 2] == 200085)
                set(c, 200029);
        }
        // Placeholders and literals with empty texts become empty elements.
        if (era.oldEmptyLiterals &&
            (c == ElLiteralPlaceholder || (IsLiteral(c) && texts.TextOf(TextKeyOf(c)).isEmpty())))
            set(c, ElEmpty);
    }
    return changed;
}

void MoveOldSymbolBanks(tSymbolTable& symbols)
{
    // Highest banks first, so each target is moved out before something is moved in: 207 goes to
    // 210 before 205 lands on 207. Each emptied entry gets its default text with the tag n.
    static const int moved[][2] = {{207, 210}, {206, 209}, {205, 207}, {204, 206}, {203, 204}, {202, 203}};
    for (const auto& m : moved) {
        for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n) {
            const tElementCode from = world::ItemCode(m[0], n - 1);
            symbols.SetSymbol(world::ItemCode(m[1], n - 1), symbols.SymbolText(from), symbols.SymbolTag(from));
            symbols.SetSymbol(from, tSymbolTable::DefaultText(m[0], n), n);
        }
    }
}

// ---- reading ----

class tProgramReader {
public:
    tProgramReader(QByteArrayView data, const QString& fileName) : mReader(data), mFileName(fileName) {}

    [[noreturn]] void Damaged(const QString& why) const
    {
        throw tError::WithMessage(tErrorKind::File, Text(TextDamagedProgram).arg(mFileName, why));
    }
    // Any tError raised by the reader inside `read` becomes a damaged-file message about data
    // ending midway.
    template <typename F>
    auto Guard(F read)
    {
        try {
            return read();
        } catch (const tError&) {
            Damaged(Text(TextEndsMidData));
        }
    }

    tByteReader mReader;
    QString mFileName;

    tFileTableText FileTable(const tEra& era)
    {
        tFileTableText table;
        // Older files have five groups and no count byte.
        int groups = 5;
        if (!era.noGroupCount) {
            groups = Guard([&] { return mReader.U8(); });
            if (groups > FileTableGroups)
                Damaged(Text(TextGroupTooLong).arg(groups));
        }
        for (int g = 0; g < groups; ++g) {
            const int m = Guard([&] { return mReader.I16(); });
            if (m < 0 || m > FileTableEntries)
                Damaged(Text(TextGroupTooLong).arg(m));
            for (int e = 0; e < m; ++e)
                table.groups[size_t(g)].push_back(Guard([&] { return mReader.ShortString(); }));
        }
        if (era.oldAreaRecords) {
            // Area records until one that is not: a number 1..200 and 17 bytes.
            while (mReader.Remaining() >= 21) {
                const qsizetype at = mReader.Position();
                const int32_t number = mReader.I32();
                if (number < 1 || number > FileTableEntries) {
                    // The reader steps back, so a non-area value is read again as the start of the
                    // texts.
                    mReader.Seek(at);
                    break;
                }
                table.oldAreas.push_back({number, mReader.Bytes(17).toByteArray()});
            }
            // The old group order is mapped onto the current one; group 0 is then filled from the
            // area records.
            auto old = table.groups;
            table.groups = {};
            table.groups[4] = old[2];
            table.groups[2] = old[0];
            table.groups[1] = old[3];
            table.groups[3] = old[1];
            // The area records become the areas' texts.
            for (const tFileTableText::tOldArea& a : table.oldAreas) {
                // A record is one defined byte followed by the coordinates; the group grows to the
                // area's number, so a gap is left as an empty text.
                tByteReader record(a.record);
                tArea area;
                area.defined = record.U8() != 0;
                for (int32_t& c : area.coordinates)
                    c = record.I32();
                auto& areas = table.groups[0];
                if (areas.size() < size_t(a.number))
                    areas.resize(size_t(a.number));
                areas[size_t(a.number - 1)] = FormatAreaText(area);
            }
            table.oldAreas.clear();
        }
        return table;
    }

    tTextStore Texts()
    {
        tTextStore texts;
        // A file that ends after its file table has no texts.
        if (mReader.AtEnd())
            return texts;
        const int count = Guard([&] { return mReader.I16(); });
        if (count < 0)
            Damaged(Text(TextBadTexts));
        for (int i = 0; i < count; ++i) {
            const int key = Guard([&] { return mReader.I16(); });
            if (key < 0)
                return texts;  // an early end mark
            texts.AppendText(key, Guard([&] { return mReader.ShortString(); }));
        }
        // The list must end with -1.
        if (Guard([&] { return mReader.I16(); }) != -1)
            Damaged(Text(TextBadTexts));
        return texts;
    }

    tSymbolTable Symbols()
    {
        tSymbolTable symbols;
        // Up to one block per symbol bank; the data may end after any block. The bank is stored
        // relative to FirstSymbolBank.
        for (int banks = 0; banks < LastSymbolBank - FirstSymbolBank + 1 && !mReader.AtEnd(); ++banks) {
            const int bank = Guard([&] { return mReader.I16(); });
            const int count = Guard([&] { return mReader.I16(); });
            if (bank < 0 || bank > 9 || count < 0 || count > tSymbolTable::EntriesPerBank)
                Damaged(Text(TextBadNames));
            for (int e = 0; e < count; ++e) {
                const int number = Guard([&] { return mReader.I16(); });
                if (number < 1 || number > tSymbolTable::EntriesPerBank)
                    Damaged(Text(TextBadNames));
                const QByteArray text = Guard([&] { return mReader.ShortString(); });
                const int tag = Guard([&] { return mReader.I16(); });
                symbols.SetSymbol(world::ItemCode(FirstSymbolBank + bank, number - 1), text, tag);
            }
        }
        return symbols;
    }
};

}  // namespace

QByteArray EncodeProgram(tProgram& program)
{
    // Changes the program itself, so the keys it holds afterwards match the file.
    RenumberUnsavableKeys(program);
    // Only a capacity guess; the writer grows as needed.
    tByteWriter w(6 + 4 * qsizetype(program.Count()) + 1024);
    w.Bytes("BPR");
    w.U8(ProgramVersion);
    w.I16(int16_t(program.Count()));
    for (tElementCode c : program.Elements())
        w.I32(c);

    const tFileTableText& table = program.FileTable();
    w.U8(FileTableGroups);
    for (const auto& group : table.groups) {
        int m = std::min<int>(int(group.size()), FileTableEntries);
        // Trailing empty entries are not written, and a group holds at most FileTableEntries
        // entries.
        while (m > 0 && group[size_t(m - 1)].isEmpty())
            --m;
        w.I16(int16_t(m));
        for (int e = 0; e < m; ++e)
            w.ShortString(group[size_t(e)]);
    }

    const int used = program.CountUsedTexts();
    w.I16(int16_t(used));
    for (const tTextRecord& r : program.Texts().Records()) {
        if (!r.used || r.key > LastSavableTextKey)
            continue;
        w.I16(int16_t(r.key));
        w.ShortString(r.text);
    }
    w.I16(-1);

    const tSymbolTable& symbols = program.Symbols();
    for (int bank = FirstSymbolBank; bank <= LastSymbolBank; ++bank) {
        w.I16(int16_t(bank - FirstSymbolBank));
        // The count is written as 0 and patched once the bank's entries are known.
        const qsizetype countAt = w.Size();
        w.I16(0);
        int written = 0;
        for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n) {
            const tElementCode code = world::ItemCode(bank, n - 1);
            const QByteArray text = symbols.SymbolText(code);
            if (!WrittenSymbol(bank, n, text))
                continue;
            w.I16(int16_t(n));
            w.ShortString(text);
            w.I16(int16_t(symbols.SymbolTag(code)));
            ++written;
        }
        w.PatchU16(countAt, uint16_t(written));
    }
    return w.Take();
}

tSaveResult SaveProgram(tProgram& program, const QString& path)
{
    return SaveFileAtomically(path, EncodeProgram(program));
}

tProgramLoad DecodeProgram(QByteArrayView data, const QDateTime& modified, const QString& fileName, tProgram& program)
{
    tProgramReader r(data, fileName);
    // Six bytes: the marker, the version and the element count.
    if (data.size() < 6 || !data.startsWith("BPR"))
        throw tError::WithMessage(tErrorKind::File, Text(TextNotAProgram).arg(fileName));
    r.mReader.Skip(3);
    const int version = r.mReader.U8();
    // Version 1 has its own message saying it cannot be converted.
    if (version == 1)
        throw tError::WithMessage(tErrorKind::File, Text(TextCannotConvert));
    if (version < 2 || version > ProgramVersion)
        throw tError::WithMessage(tErrorKind::File, Text(TextNotAProgram).arg(fileName));
    const int count = r.mReader.I16();
    // The count is checked before the vector is allocated.
    if (count < 0 || count > ProgramCapacity)
        r.Damaged(Text(TextCountOutOfRange).arg(count));
    std::vector<tElementCode> codes(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        codes[size_t(i)] = r.Guard([&] { return r.mReader.I32(); });
        if (!IsKnownCode(codes[size_t(i)]))
            r.Damaged(Text(TextUnknownCode).arg(codes[size_t(i)]).arg(i));
    }

    const tEra era = EraOf(modified);
    // Everything is read into a separate program, so an error leaves `program` as it was.
    tProgram loaded;
    // A file may end right after its elements: its tables are then empty.
    if (!r.mReader.AtEnd())
        loaded.FileTable() = r.FileTable(era);
    loaded.Texts() = r.Texts();
    tSymbolTable symbols = r.Symbols();
    bool converted = false;
    // Symbol banks are moved before the codes are converted, and a conversion is reported even if
    // no code changes.
    if (era.oldSymbolBanks) {
        MoveOldSymbolBanks(symbols);
        converted = true;
    }
    loaded.Symbols() = symbols;
    converted |= ConvertCodes(era, codes, loaded.Texts());
    loaded.SetElements(std::move(codes));
    program = std::move(loaded);
    return {converted};
}

tProgramLoad LoadProgram(const QString& path, tProgram& program)
{
    const QString found = FindPathCaseInsensitive(path);
    // The file is read through at most 16 MiB; its time comes from the path found without regard
    // to case, or from `path` when none is found.
    const QByteArray data = ReadWholeFile(path, 16 * 1024 * 1024);
    return DecodeProgram(data, QFileInfo(found.isEmpty() ? path : found).lastModified(), path, program);
}

}  // namespace kortie::formats
