/*
 * Reads and writes data files of the file table by record, field and byte offset, guided by a
 * format string of type letters. ReadSelector parses the selector: record, field or offset, and an
 * optional character position. Seek then walks the loaded bytes with tWalk to the item, starting
 * from a record start remembered per path when one fits. ReadRecordAt decodes the item;
 * WriteDataFile builds the new bytes, splices them in, saves the whole file and drops the cached
 * copy. LoadData caches each file's bytes in the run's file state, keyed by path and checked
 * against size and modification time.
 */
#include "runtime/data_files.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/safe_save.h"
#include "base/text.h"
#include "language/run_errors.h"
#include "language/string_ops.h"
#include "runtime/file_entry.h"
#include "runtime/file_run_state.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstring>

namespace kortie::runtime {

using namespace language;

namespace {

// A data file larger than this is not read, and no write makes one larger: a child's file
// of scores or words never comes near it, and a record number typed wrong cannot fill the disk.
constexpr qsizetype MaxDataFile = 16 * 1024 * 1024;
// The longest text item kept: a read of a lone text field keeps one byte more than this, and a
// write cuts the text to this many bytes.
constexpr int MaxTextItem = 4095;

char Upper(char c)
{
    // ASCII-only uppercasing, so format letters compare without regard to case; lowercase 'r'
    // still matters when a read decides whether its value is real.
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Only these letters are fields; any other byte of the format is not walked, and ReadRecordAt
// copies it literally into the read text.
bool IsFieldLetter(char c)
{
    switch (Upper(c)) {
    case 'B': case 'I': case 'W': case 'L': case 'R': case 'S': case 'T': case 'C': return true;
    default: return false;
    }
}

// Width in bytes of the fixed fields; S, T and non-field bytes give 0.
int FixedSize(char c)
{
    switch (Upper(c)) {
    case 'B': case 'C': return 1;
    case 'I': case 'W': return 2;
    case 'L': return 4;
    case 'R': return 8;
    default: return 0;
    }
}

// Non-field bytes are ignored, so "I,S" counts 2.
int FieldCount(const QByteArray& format)
{
    int n = 0;
    for (const char c : format)
        n += IsFieldLetter(c) ? 1 : 0;
    return n;
}

// The type letter of field f (from 1) of the format, wrapping around it.
char FieldLetter(const QByteArray& format, int64_t f)
{
    // With 3 fields, f = 5 gives (5 - 1) % 3 = 1, the second field letter; a format with no field
    // letters acts as a single B.
    const int count = FieldCount(format);
    if (count == 0)
        return 'B';
    int64_t wanted = (f - 1) % count;
    for (const char c : format) {
        if (IsFieldLetter(c) && wanted-- == 0)
            return c;
    }
    return 'B';
}

// A walk over a file's bytes by its format. Reaching past the end extends the file when
// extending is allowed, with zero bytes, or with empty lines for text fields.
struct tWalk {
    // The walked bytes, grown in place when extending, so the caller's array changes as well.
    QByteArray& data;
    bool extend = false;
    // Set once any growth happened.
    bool extended = false;
    // Set when a growth was refused for passing MaxDataFile; callers stop walking on it.
    bool tooLarge = false;
    int64_t pos = 0;

    // Past the end, pos is clamped to the end; when extending, the missing amount is appended.
    // Example: 10 bytes, pos 8, delta 5 gives missing 3, so 3 zero bytes are appended and pos
    // becomes 13. For text, each missing step is one CRLF line.
    void MoveBy(int64_t delta, bool asText)
    {
        pos += delta;
        if (pos <= data.size())
            return;
        const int64_t missing = pos - data.size();
        pos = data.size();
        if (!extend)
            return;
        // A text step costs two bytes (CR and LF), so the limit check doubles the missing count.
        if (data.size() + missing * (asText ? 2 : 1) > MaxDataFile) {
            tooLarge = true;
            return;
        }
        if (asText) {
            for (int64_t i = 0; i < missing; ++i)
                data.append("\r\n", 2);
        } else {
            data.append(qsizetype(missing), '\0');
        }
        pos = data.size();
        extended = true;
    }
    void StepField(char c)
    {
        switch (Upper(c)) {
        // A string field ends just after its zero byte. With none left, it moves one past the end,
        // so an extending walk appends the terminating zero.
        case 'S': {
            const qsizetype zero = pos < data.size() ? data.indexOf('\0', qsizetype(pos)) : -1;
            if (zero >= 0)
                pos = zero + 1;
            else
                MoveBy(data.size() - pos + 1, false);
            return;
        }
        // A text line ends after its CR and an optional LF. With no CR left, it jumps to the end
        // and asks for one more line, which appends a CRLF when extending.
        case 'T': {
            const qsizetype cr = pos < data.size() ? data.indexOf('\r', qsizetype(pos)) : -1;
            if (cr >= 0) {
                pos = cr + 1;
                if (pos < data.size() && data[qsizetype(pos)] == '\n')
                    ++pos;
            } else {
                pos = data.size();
                MoveBy(1, true);
            }
            return;
        }
        // C takes no bytes when walking.
        case 'C':
            return;
        default:
            MoveBy(FixedSize(c), false);
        }
    }
    // One pass over every field letter of the format; it stops at once when a growth is refused.
    void StepRecord(const QByteArray& format)
    {
        for (const char c : format) {
            if (IsFieldLetter(c))
                StepField(c);
            if (tooLarge)
                return;
        }
    }
};

// Up to three numbers from 1: record, then field (or a byte offset for one-letter formats), then
// byte offset. count tells how many were given; the rest stay 1.
struct tSelector {
    int count = 0;
    int64_t n[3] = {1, 1, 1};
    int64_t charPos = 0;  // 0: none
};

// Each number is led by a comma. When a later comma has no number after it, the cursor goes back
// before that comma so what follows can use it. Values of 0 or less raise only while evaluating.
tSelector ReadSelector(tRunContext& ctx, int start, bool allowCharPos)
{
    tSelector s;
    for (int k = 0; k < 3; ++k) {
        const int before = ctx.pos;
        ctx.Expect(ElComma);
        if (!StartsNumber(ctx)) {
            if (k > 0)
                ctx.pos = before;
            break;
        }
        const int64_t v = ReadIntegerOr(ctx, 0, true);
        if (v <= 0 && ctx.evaluating)
            ctx.RaiseRunErrorAt(start, RunErrorWrongParameter);
        s.n[k] = v;
        s.count = k + 1;
    }
    // A bracketed character position is read only where allowed and when fewer than three numbers
    // were given.
    if (allowCharPos && s.count < 3 && ctx.Code() == ElIndexOpen) {
        ++ctx.pos;
        const int64_t p = ReadIntegerOr(ctx, 0);
        if (!ctx.Expect(ElIndexClose) && ctx.evaluating)
            ctx.RaiseRunErrorAt(start, RunErrorMissingParenthesis);
        if (p <= 0 && ctx.evaluating)
            ctx.RaiseRunErrorAt(start, RunErrorWrongParameter);
        s.charPos = p;
    }
    return s;
}

// The file's bytes; nothing after a failure that the program handles itself.
std::optional<QByteArray> LoadData(tRunContext& ctx, int start, const QString& path)
{
    // An empty path means the slot has no file.
    if (path.isEmpty()) {
        FileFailure(ctx, start, RunErrorFile, FileErrorNoFile);
        return std::nullopt;
    }
    const QFileInfo info(path);
    // A missing file reads as empty: reads then give zeros and a write creates it.
    if (!info.exists())
        return QByteArray();
    // Directories and files over the limit fail like a failed copy.
    if (!info.isFile() || info.size() > MaxDataFile) {
        FileFailure(ctx, start, RunErrorFile, FileErrorCopy);
        return std::nullopt;
    }
    struct stat st;
    // The size and nanosecond modification time decide whether the cached bytes still hold. A
    // failed stat never hits the cache.
    const bool stamped = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    const int64_t modified = stamped ? int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -1;
    tFileRunState::tDataFile& cached = FileState(ctx).dataFiles[path];
    if (stamped && cached.size == int64_t(st.st_size) && cached.modifiedNs == modified)
        return cached.bytes;
    try {
        // Resetting the entry also drops the remembered record position, because the contents may
        // have changed.
        cached = {};
        cached.bytes = ReadWholeFile(path, MaxDataFile);
        cached.size = stamped ? int64_t(st.st_size) : -1;
        cached.modifiedNs = modified;
        return cached.bytes;
    } catch (const tError&) {
        // The entry is removed on failure, so no half-filled cache stays behind.
        FileState(ctx).dataFiles.remove(path);
        FileFailure(ctx, start, RunErrorFile, FileErrorCopy);
        return std::nullopt;
    }
}

// Where the record reached last in the file begins, when it lies before `record` of the
// same format; record 1 at offset 0 otherwise.
std::pair<int64_t, int64_t> RecordHint(tRunContext& ctx, const QString& path, const QByteArray& format, int64_t record)
{
    const auto it = FileState(ctx).dataFiles.constFind(path);
    // A remembered record past the wanted one cannot be walked back from, so the walk starts at
    // record 1.
    if (it == FileState(ctx).dataFiles.constEnd() || it->format != format || it->record > record)
        return {1, 0};
    return {it->record, it->offset};
}

// Stores only into an entry LoadData made; without one nothing is remembered.
void RememberRecord(tRunContext& ctx, const QString& path, const QByteArray& format, int64_t record, int64_t offset)
{
    const auto it = FileState(ctx).dataFiles.find(path);
    if (it == FileState(ctx).dataFiles.end())
        return;
    it->format = format;
    it->record = record;
    it->offset = offset;
}

// Where an access lands: the selected item's position, the format narrowed to it, whether
// the seek extended the file, and the bytes of a new record's remaining fields.
struct tSeek {
    int64_t pos = 0;
    QByteArray format;
    bool extended = false;
    bool tooLarge = false;
    // Zero bytes to add after the written item, so a newly made record holds all its fields.
    int64_t remaining = 0;
    int64_t recordStart = -1;  // where the target record begins, −1 when not reached as it stands
};

// Walks to record n[0], then to the field and the byte offset, extending the data in place when
// extend is set.
tSeek Seek(QByteArray& data, const QByteArray& format, const tSelector& s, bool extend,
          std::pair<int64_t, int64_t> from = {1, 0})
{
    const bool wasEmpty = data.isEmpty();
    tWalk walk{data, extend};
    // The hint is used only when it names a later record and its offset lies within the data.
    walk.pos = from.first > 1 && from.second <= data.size() ? from.second : 0;
    bool reached = true;
    for (int64_t r = walk.pos > 0 ? from.first : 1; r < s.n[0]; ++r) {
        const int64_t before = walk.pos;
        walk.StepRecord(format);
        // The walk stops when a record takes no bytes: a format of only C letters, or a read past
        // the end, which stays clamped at the end.
        if (walk.tooLarge || (walk.pos == before && !walk.extended)) {
            reached = false;
            break;  // a format that does not move, or a file that may not grow further
        }
    }
    tSeek seek;
    // Only a record start reached without growing the file is worth remembering.
    seek.recordStart = reached && !walk.extended ? walk.pos : -1;
    const bool oneLetter = FieldCount(format) == 1;
    int64_t offset = 1;
    int64_t field = 1;
    if (oneLetter) {
        offset = s.count >= 2 ? s.n[1] : 1;
    } else {
        field = s.count >= 2 ? s.n[1] : 1;
        for (int64_t f = 1; f < field && !walk.tooLarge; ++f)
            walk.StepField(FieldLetter(format, f));
        offset = s.count >= 3 ? s.n[2] : 1;
    }
    if (!walk.tooLarge)
        walk.MoveBy(offset - 1, false);
    seek.pos = walk.pos;
    seek.tooLarge = walk.tooLarge;
    // A write at the very first byte of an empty file counts as extending too, though the walk
    // grew nothing.
    seek.extended = walk.extended || (wasEmpty && s.n[0] == 1 && field == 1 && offset == 1);
    // A byte offset selects one byte, read as "b"; a field alone selects that field's letter; a
    // record alone selects the whole format.
    if (s.count >= 3 || (s.count == 2 && oneLetter))
        seek.format = "b";
    else if (s.count == 2)
        seek.format = QByteArray(1, FieldLetter(format, field));
    else
        seek.format = format;
    if (seek.extended && s.count >= 2) {
        const int count = FieldCount(format);
        // Each later field counts its width, or one byte for S and T. Example: "BIL" writing field
        // 1 adds 2 + 4 = 6 zero bytes.
        for (int64_t f = field + 1; f <= count; ++f)
            seek.remaining += std::max(FixedSize(FieldLetter(format, f)), 1);
    }
    return seek;
}

template <typename T>
T ReadLittle(const QByteArray& data, int64_t pos)
{
    // Bytes outside the data read as zero, so a value cut off by the end of the file is padded.
    // The value is assembled in the machine's byte order.
    unsigned char bytes[sizeof(T)] = {};
    for (size_t i = 0; i < sizeof(T); ++i) {
        const int64_t at = pos + int64_t(i);
        bytes[i] = at >= 0 && at < data.size() ? uint8_t(data[qsizetype(at)]) : 0;
    }
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T>
QByteArray Little(T value)
{
    QByteArray bytes(qsizetype(sizeof(T)), '\0');
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// One pass of `format` from `pos`: its number, its bytes, and where it ends.
tRecordRead ReadRecordAt(const QByteArray& data, int64_t pos, const QByteArray& format, int64_t* end = nullptr)
{
    tRecordRead read;
    int64_t p = pos;
    auto byteAt = [&](int64_t at) { return at >= 0 && at < data.size() ? data[qsizetype(at)] : '\0'; };
    for (const char c : format) {
        const char u = Upper(c);
        // Text is copied up to its terminator, capped at MaxDataFile bytes; the terminator and an
        // LF after a CR are skipped.
        if (u == 'S' || u == 'T') {
            const char stop = u == 'S' ? '\0' : '\r';
            while (p < data.size() && data[qsizetype(p)] != stop && read.text.size() < MaxDataFile)
                read.text += data[qsizetype(p++)];
            if (p < data.size())
                ++p;
            if (u == 'T' && p < data.size() && data[qsizetype(p)] == '\n')
                ++p;
            // In a format of several letters, each text field is followed by a zero in the read
            // text to mark where it ends.
            if (format.size() > 1)
                read.text += '\0';
        } else if (u == 'C') {
            continue;
        } else if (IsFieldLetter(c)) {
            // Fixed fields copy their bytes, with zeros past the end.
            for (int i = 0; i < FixedSize(c); ++i)
                read.text += byteAt(p++);
        } else {
            // Non-field bytes of the format go into the text as they stand.
            read.text += c;
        }
    }
    if (end)
        *end = p;
    // The number comes only from the first letter, decoded at the item's start: for "IS" it is the
    // int16 at pos.
    const char first = format.isEmpty() ? 'B' : format[0];
    switch (Upper(first)) {
    case 'I': read.number = ReadLittle<int16_t>(data, pos); break;
    case 'W': read.number = ReadLittle<uint16_t>(data, pos); break;
    case 'L': read.number = ReadLittle<int32_t>(data, pos); break;
    case 'R': read.number = ReadLittle<double>(data, pos); break;
    default: read.number = uint8_t(byteAt(pos)); break;
    }
    read.isText = Upper(first) == 'S' || Upper(first) == 'T';
    // Only a lowercase r marks the item as real.
    read.isReal = first == 'r';
    if (read.isText && format.size() == 1)
        read.text = read.text.left(MaxTextItem + 1);
    // NaN and infinite values read as 0.
    if (!std::isfinite(read.number))
        read.number = 0;
    return read;
}

// The bytes of one value of the item's first type letter.
QByteArray NumberBytes(char letter, double v)
{
    const double whole = std::nearbyint(std::clamp(v, -9.2e18, 9.2e18));
    const int64_t i = int64_t(whole);
    switch (Upper(letter)) {
    case 'I': return Little<int16_t>(int16_t(uint16_t(i)));
    case 'W': return Little<uint16_t>(uint16_t(i));
    case 'L': return Little<int32_t>(int32_t(uint32_t(i)));
    case 'R': return Little<double>(v);
    default: return QByteArray(1, char(uint8_t(i)));
    }
}

// The file stays as it was; a program that handles its errors itself reads -101 and goes on.
[[noreturn]] void CannotWrite(tRunContext& ctx, int start, const QString& path)
{
    // The error number is set before the question is raised, so a program that goes on finds it.
    ctx.errors.lastNumber = FileErrorCreate;
    ctx.RaiseQuestionAt(start, ResourceCaption(tResourceFamily::File),
                        Text(TextCannotCreateFile).arg(QDir::toNativeSeparators(path)));
}

}  // namespace

bool StartsRecordSelector(const tRunContext& ctx)
{
    return ctx.Code() == ElComma || StartsNumber(ctx);
}

// Trial-parses the file element inside a measuring scope and always puts the cursor back. A parse
// error counts as not reading.
bool FileReadsRecord(tRunContext& ctx)
{
    if (ctx.Code() != ElFile)
        return false;
    const int saved = ctx.pos;
    bool reads = false;
    {
        tMeasureScope measure(ctx);
        try {
            ++ctx.pos;
            ReadFileNumber(ctx, saved);
            if (StartsRecordSelector(ctx)) {
                ReadSelector(ctx, saved, true);
                const tElementCode after = ctx.Code();
                // An assignment, increase or decrease after the selector makes it a write.
                reads = after != OpAssign && after != OpIncrease && after != OpDecrease;
            }
        } catch (const tError&) {
            reads = false;
        }
    }
    ctx.pos = saved;
    return reads;
}

void ForgetDataFile(tRunContext& ctx, int slot)
{
    // With no file table there is nothing cached.
    if (!ctx.files)
        return;
    // The named-file slot clears every cached file.
    if (slot == NamedFileSlot) {
        ctx.files->dataFiles.clear();
        return;
    }
    ctx.files->dataFiles.remove(SlotFile(ctx, slot).path);
}

tRecordRead ReadDataRecord(tRunContext& ctx, int start, const tFileNumber& number)
{
    const tSelector s = ReadSelector(ctx, start, false);
    // While measuring, only the selector is parsed.
    if (!ctx.evaluating)
        return {};
    const tSlotFile file = SlotFile(ctx, number.slot);
    std::optional<QByteArray> data = LoadData(ctx, start, file.path);
    if (!data)
        return {};
    // Reads never extend. A record start reached here is remembered, so a later read of a later
    // record can start from it.
    const tSeek seek = Seek(*data, file.format, s, false, RecordHint(ctx, file.path, file.format, s.n[0]));
    if (seek.recordStart >= 0)
        RememberRecord(ctx, file.path, file.format, s.n[0], seek.recordStart);
    return ReadRecordAt(*data, seek.pos, seek.format);
}

int64_t SelectedItemLength(tRunContext& ctx, int start, const tFileNumber& number, bool fields)
{
    const tSelector s = ReadSelector(ctx, start, false);
    if (!ctx.evaluating)
        return 0;
    const tSlotFile file = SlotFile(ctx, number.slot);
    // For fields: 1 when a field or byte is selected, otherwise the format's field count.
    // Otherwise the length counts separators and literal bytes of the read text too.
    if (fields)
        return s.count >= 2 ? 1 : FieldCount(file.format);
    std::optional<QByteArray> data = LoadData(ctx, start, file.path);
    if (!data)
        return 0;
    const tSeek seek = Seek(*data, file.format, s, false);
    return ReadRecordAt(*data, seek.pos, seek.format).text.size();
}

int64_t DataFileSize(tRunContext& ctx, int start, int slot)
{
    const std::optional<QByteArray> data = LoadData(ctx, start, SlotFile(ctx, slot).path);
    return data ? data->size() : 0;
}

int64_t DataRecordCount(tRunContext& ctx, int start, int slot)
{
    const tSlotFile file = SlotFile(ctx, slot);
    std::optional<QByteArray> data = LoadData(ctx, start, file.path);
    if (!data)
        return 0;
    // Counts passes of the format until the end. A partial last record still moves the walk, so it
    // counts as one.
    tWalk walk{*data, false};
    int64_t count = 0;
    while (walk.pos < data->size()) {
        const int64_t before = walk.pos;
        walk.StepRecord(file.format);
        if (walk.pos == before)
            break;
        ++count;
    }
    return count;
}

// Parses the selector, operator and value first, so measuring consumes the same elements. It then
// loads the file, seeks with extending, and reads the old item to learn where it ends. It replaces
// that item with the new bytes and saves the whole file.
void WriteDataFile(tRunContext& ctx, int start, const tFileNumber& number)
{
    const tSelector s = ReadSelector(ctx, start, true);
    const tElementCode op = ctx.Code();
    if (op != OpAssign && op != OpIncrease && op != OpDecrease) {
        if (ctx.evaluating)
            ctx.RaiseAt(ctx.pos, tErrorKind::Syntax, TextUnexpectedCommand);
        return;
    }
    ++ctx.pos;
    std::optional<QByteArray> text;
    tValue value;
    if (StartsString(ctx)) {
        text = ReadString(ctx);
    } else {
        const tNumberRead read = ReadNumber(ctx);
        if (read.result == NumberNone && ctx.evaluating)
            ctx.RaiseRunErrorAt(start, RunErrorMissingParameter);
        value = read.value;
    }
    if (!ctx.evaluating)
        return;
    const tSlotFile file = SlotFile(ctx, number.slot);
    std::optional<QByteArray> loaded = LoadData(ctx, start, file.path);
    if (!loaded)
        return;
    // Seek grows this local array, not the cached bytes.
    QByteArray data = *loaded;
    const tSeek seek = Seek(data, file.format, s, true);
    if (seek.tooLarge)
        return FileFailure(ctx, start, RunErrorFile, FileErrorCreate);
    // The old item's end decides how much is replaced; a newly extended item ends where it starts.
    int64_t oldEnd = seek.pos;
    const tRecordRead old = ReadRecordAt(data, seek.pos, seek.format, &oldEnd);
    const char letter = seek.format.isEmpty() ? 'B' : seek.format[0];
    QByteArray bytes;
    if (Upper(letter) == 'S' || Upper(letter) == 'T') {
        QByteArray current = old.text;
        // The zero that marks the end of a text field in a multi-letter format is not part of the
        // text.
        if (current.endsWith('\0'))
            current.chop(1);
        const int64_t p = s.charPos;
        // A number on a text field: = writes one byte of that code, += appends that many spaces,
        // and -= deletes that many characters from the position or the start. Example: "HELLO" -=
        // 2 at [2] removes "EL", leaving "HLO".
        if (!text) {
            const int64_t v = int64_t(std::trunc(value.number));
            if (op == OpAssign)
                text = QByteArray(1, char(uint8_t(v)));
            else if (op == OpIncrease)
                text = QByteArray(qsizetype(std::clamp<int64_t>(v, 0, MaxTextItem)), ' ');
            else {
                const qsizetype from = qsizetype(std::min<int64_t>(p > 0 ? p - 1 : 0, current.size()));
                current.remove(from, qsizetype(std::clamp<int64_t>(v, 0, current.size())));
                text.reset();
            }
        }
        if (text) {
            // The position is counted from 1; without one the end is used, capped at MaxTextItem.
            const qsizetype at = qsizetype(std::min<int64_t>(p > 0 ? p - 1 : current.size(), MaxTextItem));
            // = without a position replaces the text; with one it overwrites from there, padding
            // with spaces. Example: "AB" = "XY" at [4] pads to "AB " and gives "AB XY".
            if (op == OpAssign && p == 0) {
                current = *text;
            } else if (op == OpAssign) {
                if (current.size() < at)
                    current = current.leftJustified(at, ' ');
                current = current.left(at) + *text + current.mid(at + text->size());
            } else if (op == OpIncrease) {
                if (current.size() < at)
                    current = current.leftJustified(at, ' ');
                current.insert(p > 0 ? at : current.size(), *text);
            } else {
                const qsizetype found = current.indexOf(*text, p > 0 ? std::min<qsizetype>(at, current.size()) : 0);
                if (found >= 0 && !text->isEmpty())
                    current.remove(found, text->size());
            }
        }
        current = current.left(MaxTextItem);
        // Terminator bytes inside the text are removed, so the field stays one item before its
        // terminator is added.
        current.replace(Upper(letter) == 'S' ? QByteArray(1, '\0') : QByteArray("\r"), QByteArray());
        bytes = current + (Upper(letter) == 'S' ? QByteArray(1, '\0') : QByteArray("\r\n"));
    } else {
        // Text written to a number field is parsed as a number; += and -= apply to the old value
        // decoded from the first letter.
        double v = text ? QString::fromLatin1(text->trimmed()).toDouble() : value.number;
        if (op == OpIncrease)
            v = old.number + v;
        else if (op == OpDecrease)
            v = old.number - v;
        bytes = NumberBytes(letter, v);
    }
    if (seek.extended)
        bytes.append(qsizetype(seek.remaining), '\0');
    // Splice: the bytes before the item, the new bytes, then everything after the old item's end.
    const QByteArray updated = data.left(qsizetype(seek.pos)) + bytes + data.mid(qsizetype(std::max(oldEnd, seek.pos)));
    if (updated.size() > MaxDataFile)
        return FileFailure(ctx, start, RunErrorFile, FileErrorCreate);
    // The write guard gives the path actually written; with none, the file stays as it was.
    const std::optional<QString> target = ctx.writeGuard.Resolve(file.path);
    if (!target)
        CannotWrite(ctx, start, file.path);
    if (!SaveFileAtomically(*target, updated, tSaveName::Exact).ok)
        CannotWrite(ctx, start, file.path);
    // Drops the cached bytes and record position, so the next access reloads the file.
    ForgetDataFile(ctx, number.slot);
}

}  // namespace kortie::runtime
