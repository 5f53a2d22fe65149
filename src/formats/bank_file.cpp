/*
 * Reads and writes item banks in two forms: the bank file and a BMP picture. A bank file is a
 * header, which holds a 6-bit palette, followed by one record per item. Each record holds four
 * leading bytes and then the item's pixel rows as four bit planes. DecodeItemPlanes unpacks the
 * pixels for both bank readers. The loose reader takes the pixel values as system colours. The
 * strict one checks the file and can map the file's palette onto the system palette, asking the
 * user when the two differ. The writers turn each picture colour into its nearest system colour.
 * FastLoadBank looks for a bank next to the document, then in a default folder, and bank 0 falls
 * back to a built-in picture.
 */
#include "formats/bank_file.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "world/system_palette.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <new>

namespace kortie::formats {

using namespace kortie::world;

QString BankFileExtension(int bank)
{
    // A bank outside 0..LastUserBank has no extension, and an empty string is returned.
    if (bank < 0 || bank > LastUserBank)
        return {};
    const QChar letter = bank < 100 ? u'B' : u'C';
    // Bank 7 gives ".B07" and bank 112 gives ".C12".
    return QStringLiteral(".%1%2").arg(letter).arg(bank % 100, 2, 10, QLatin1Char('0'));
}

std::optional<int> BankNumberFromExtension(QStringView ext)
{
    // isDigit also accepts digits from other scripts, which all have codes above '9'; the extra
    // checks keep only 0..9.
    if (ext.size() != 4 || ext[0] != u'.' || !ext[2].isDigit() || !ext[3].isDigit() || ext[2].unicode() > '9' ||
        ext[3].unicode() > '9')
        return std::nullopt;
    // The letter may be in either case: ".c05" gives 105.
    const QChar letter = ext[1].toUpper();
    const int value = (ext[2].unicode() - '0') * 10 + (ext[3].unicode() - '0');
    if (letter == u'B')
        return value;
    if (letter == u'C')
        return 100 + value;
    return std::nullopt;
}

namespace {

uint8_t NormalisedTransparency(uint8_t b)
{
    // A transparency byte outside the palette means no transparent colour.
    return b < PaletteSize ? b : NoTransparentColour;
}

using tIndexMap = std::array<uint8_t, NamedColours>;

tIndexMap IdentityIndexMap()
{
    tIndexMap map;
    for (int i = 0; i < NamedColours; ++i)
        map[size_t(i)] = uint8_t(i);
    return map;
}

// The 29 pixel rows of an item record (four bit planes of 5 bytes per row, plane 0 holding
// the most significant bit) into the item's cell, each index passed through `map`.
void DecodeItemPlanes(QByteArrayView pixels, gfx::tIndexedPicture& picture, int item, const tIndexMap& map)
{
    const int itemRow = item / ItemsAcross;
    const int column = item % ItemsAcross;
    for (int py = 0; py < ItemHeight; ++py) {
        // Each pixel row takes 20 bytes, five for each plane. Pixel px is bit 7 - (px & 7) of byte
        // px >> 3, so the leftmost pixel is in the top bit.
        const QByteArrayView row = pixels.sliced(py * 20, 20);
        uint8_t* out = picture.Row(itemRow * ItemHeight + py) + column * ItemWidth;
        for (int px = 0; px < ItemWidth; ++px) {
            const int byte = px >> 3;
            const int bit = 7 - (px & 7);
            uint8_t v = 0;
            // Plane 0 is shifted in first, so it ends up as the top bit: bits 1, 0, 1, 1 from
            // planes 0 to 3 give 11.
            for (int plane = 0; plane < 4; ++plane)
                v = uint8_t((v << 1) | ((uint8_t(row[plane * 5 + byte]) >> bit) & 1));
            out[px] = map[v];
        }
    }
}

[[noreturn]] void Refuse(int textNo)
{
    throw tError(tErrorKind::File, textNo);
}

}  // namespace

void DecodeBankFile(QByteArrayView data, tItemBank& bank)
{
    tByteReader reader(data);
    // Short data is refused before anything is read. The header, palette included, is skipped, so
    // the pixel values are taken as system colours.
    reader.Need(BankFileSize);
    reader.Skip(BankFileHeaderSize);
    // The bank is assigned only after all records are read, so a throw partway leaves the bank
    // unchanged.
    auto picture = std::make_shared<gfx::tIndexedPicture>(BlankBankPicture());
    std::array<uint8_t, ItemsPerBank> transparent;
    std::array<uint8_t, ItemsPerBank> attribute;
    for (int itemRow = 0; itemRow < ItemsDown; ++itemRow) {
        for (int column = 0; column < ItemsAcross; ++column) {
            const int index = itemRow * ItemsAcross + column;
            tByteReader record(reader.Bytes(BankItemRecordSize));
            // Of the four leading bytes, the second is the attribute and the fourth the
            // transparency; the first and third are skipped.
            record.U8();
            attribute[size_t(index)] = record.U8();
            record.U8();
            transparent[size_t(index)] = NormalisedTransparency(record.U8());
            DecodeItemPlanes(record.Bytes(ItemHeight * 20), *picture, index, IdentityIndexMap());
        }
    }
    bank.picture = std::move(picture);
    bank.transparent = transparent;
    bank.attribute = attribute;
}

void ReadBankFile(const QString& path, tItemBank& bank)
{
    const QByteArray data = ReadWholeFile(path, BankFileSize * 2);
    try {
        DecodeBankFile(data, bank);
    } catch (const tError&) {
        // Any decoding error becomes the damaged-bank message, which names the file.
        throw tError::WithMessage(tErrorKind::File, Text(TextDamagedBank).arg(path));
    }
}

QByteArray EncodeBankFile(const tItemBank& bank)
{
    tByteWriter w(BankFileSize);
    w.Bytes("BANK");
    for (int i = 0; i < NamedColours; ++i) {
        const QRgb c = SystemPalette[size_t(i)];
        // Palette components are written in six bits: 255 becomes 63.
        w.U8(uint8_t(qRed(c) >> 2));
        w.U8(uint8_t(qGreen(c) >> 2));
        w.U8(uint8_t(qBlue(c) >> 2));
    }
    const gfx::tIndexedPicture blank = BlankBankPicture();
    // A bank with no picture is written as the blank picture.
    const gfx::tIndexedPicture& picture = bank.picture ? *bank.picture : blank;
    // The nearest system colour of each of the picture's palette entries.
    uint8_t nearest[256];
    // The nearest system colour is found once for each of the 256 indices, so each pixel needs
    // only one lookup.
    for (int i = 0; i < 256; ++i)
        nearest[i] = uint8_t(NearestPaletteIndexRgb(picture.Colour(uint8_t(i))));
    for (int itemRow = 0; itemRow < ItemsDown; ++itemRow) {
        for (int column = 0; column < ItemsAcross; ++column) {
            const int index = itemRow * ItemsAcross + column;
            // The record starts at zero, so only the plane bits that are set need writing.
            QByteArray record(BankItemRecordSize, '\0');
            record[0] = 38;
            record[1] = 1;
            record[2] = 28;
            record[3] = char(bank.transparent[size_t(index)]);
            record[584] = char(0xD8);
            record[585] = char(0xD3);
            for (int py = 0; py < ItemHeight; ++py) {
                const uint8_t* in = picture.Row(itemRow * ItemHeight + py) + column * ItemWidth;
                char* row = record.data() + 4 + py * 20;
                for (int px = 0; px < ItemWidth; ++px) {
                    const uint8_t v = nearest[in[px]];
                    for (int plane = 0; plane < 4; ++plane) {
                        // Plane 0 takes bit value 8, the reverse of DecodeItemPlanes: v = 11
                        // (1011) sets planes 0, 2 and 3.
                        if (v & (8 >> plane))
                            row[plane * 5 + (px >> 3)] = char(row[plane * 5 + (px >> 3)] | (0x80 >> (px & 7)));
                    }
                }
            }
            w.Bytes(record);
        }
    }
    return w.Take();
}

tSaveResult SaveBankFile(const tItemBank& bank, const QString& path)
{
    return SaveFileAtomically(path, EncodeBankFile(bank));
}

bool DecodeBankFileStrictly(QByteArrayView data, tItemBank& bank, tPaletteMatching matching,
                            const tAskPaletteMatching& askUser)
{
    // A short file is refused before the user is asked anything about its palette.
    if (data.size() < BankFileSize || data.first(4) != QByteArrayView("BANK"))
        Refuse(TextBadFormat);
    tIndexMap map = IdentityIndexMap();
    // With Keep the file's indices are used as they are and the palette is never read.
    if (matching != tPaletteMatching::Keep) {
        for (int i = NamedColours - 1; i >= 0; --i) {
            // Components are 6-bit; larger values from a careless writer count as full.
            auto component = [&](int k) { return std::min<int>(uint8_t(data[4 + i * 3 + k]), 63); };
            map[size_t(i)] = uint8_t(NearestPaletteIndex(component(0), component(1), component(2)));
        }
        // The user is asked only when some colour would move; with no callback the colours are
        // matched.
        if (matching == tPaletteMatching::Ask && map != IdentityIndexMap()) {
            const tPaletteAnswer answer = askUser ? askUser() : tPaletteAnswer::Match;
            if (answer == tPaletteAnswer::Cancel)
                return true;
            if (answer == tPaletteAnswer::Keep)
                map = IdentityIndexMap();
        }
    }
    try {
        auto picture = std::make_shared<gfx::tIndexedPicture>(BlankBankPicture());
        std::array<uint8_t, ItemsPerBank> transparent;
        for (int item = 0; item < ItemsPerBank; ++item) {
            const QByteArrayView record = data.sliced(BankFileHeaderSize + item * BankItemRecordSize, BankItemRecordSize);
            // Only 0..15 name a colour; the system never writes 16..127, so they mean none.
            const uint8_t t = uint8_t(record[3]);
            // The transparent colour goes through the same map as the pixels, so it stays on the
            // same colour. Bytes of NamedColours or more mean none.
            transparent[size_t(item)] = t < NamedColours ? map[t] : NoTransparentColour;
            DecodeItemPlanes(record.sliced(4, ItemHeight * 20), *picture, item, map);
        }
        bank.picture = std::move(picture);
        bank.transparent = transparent;
    } catch (const std::bad_alloc&) {
        Refuse(TextNoMemory);
    }
    // False means the bank was loaded, as opposed to cancelled.
    return false;
}

bool LoadBankFile(tItemBank& bank, const QString& path, tPaletteMatching matching, const tAskPaletteMatching& askUser)
{
    const QByteArray data = ReadWholeFile(path, BankFileSize * 2);
    return DecodeBankFileStrictly(data, bank, matching, askUser);
}

QByteArray EncodeBankBitmap(const tItemBank& bank)
{
    const gfx::tIndexedPicture blank = BlankBankPicture();
    const gfx::tIndexedPicture& picture = bank.picture ? *bank.picture : blank;
    const int width = picture.Width();
    const int height = picture.Height();
    // Rows of 4-bit pixels are padded to whole 4-byte words: a width of 21 gives 84 bits, so 12
    // bytes.
    const qsizetype rowSize = (qsizetype(width) * 4 + 31) / 32 * 4;
    // The size is the 14-byte file header, the 40-byte info header and 4 bytes per colour.
    constexpr qsizetype headerSize = 14 + 40 + NamedColours * 4;  // 118
    tByteWriter w(headerSize + rowSize * height);
    w.Bytes("BM");
    w.U32(uint32_t(rowSize * height + headerSize));
    w.U32(0);
    w.U32(uint32_t(headerSize));
    w.U32(40);
    w.I32(width);
    w.I32(height);
    w.U16(1);
    w.U16(4);
    w.Fill(0, 24);  // compression, image size, resolution, colours used and important
    for (int i = 0; i < NamedColours; ++i) {
        const QRgb c = SystemPalette[size_t(i)];
        // BMP colour entries are in blue, green, red order, followed by a zero byte.
        w.U8(uint8_t(qBlue(c)));
        w.U8(uint8_t(qGreen(c)));
        w.U8(uint8_t(qRed(c)));
        w.U8(0);
    }
    uint8_t nearest[256];
    for (int i = 0; i < 256; ++i)
        nearest[i] = uint8_t(NearestPaletteIndexRgb(picture.Colour(uint8_t(i))));
    QByteArray row(rowSize, '\0');
    // A positive height means rows are stored from the bottom, so the last picture row is written
    // first.
    for (int y = height - 1; y >= 0; --y) {
        row.fill('\0');
        const uint8_t* in = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            const uint8_t v = nearest[in[x]];
            // An even x goes in the high nibble and an odd x in the low one.
            row[x >> 1] = char(row[x >> 1] | ((x & 1) ? v : v << 4));
        }
        w.Bytes(row);
    }
    return w.Take();
}

tSaveResult ExportBankBitmap(const tItemBank& bank, const QString& path)
{
    QString target = path;
    // .bmp is added only when the path has no suffix at all.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".bmp");
    return SaveFileAtomically(target, EncodeBankBitmap(bank));
}

namespace {

// Everything the importer needs from a BMP header, checked.
struct tBitmapLayout {
    int64_t width = 0;
    int64_t height = 0;
    int bits = 0;
    int64_t colourCount = 0;
    int colourEntrySize = 0;
};

tBitmapLayout ReadBitmapHeader(tByteReader& reader)
{
    auto need = [&](int64_t n) {
        // Each read is checked against the bytes left, so a cut-off header raises BadFormat before
        // anything is read past the end.
        if (n > reader.Remaining())
            Refuse(TextBadFormat);
    };
    need(14);
    if (reader.Bytes(2) != QByteArrayView("BM"))
        Refuse(TextBadFormat);
    reader.Skip(12);  // file size, reserved words, pixel offset: the rows follow the colours
    need(4);
    const uint32_t headerSize = reader.U32();
    tBitmapLayout layout;
    int planes = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    // Only the 12-byte core header, with 16-bit sizes and 3-byte colours, and the 40-byte info
    // header are read; any other header size is refused.
    if (headerSize == 12) {
        need(8);
        layout.width = reader.U16();
        layout.height = reader.U16();
        planes = reader.U16();
        layout.bits = reader.U16();
        layout.colourEntrySize = 3;
    } else if (headerSize == 40) {
        need(36);
        layout.width = reader.I32();
        layout.height = reader.I32();
        planes = reader.U16();
        layout.bits = reader.U16();
        compression = reader.U32();
        reader.Skip(12);  // image size and resolution
        coloursUsed = reader.U32();
        reader.Skip(4);  // important colours
        layout.colourEntrySize = 4;
    } else {
        Refuse(TextDamagedHeader);
    }
    const int bits = layout.bits;
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        Refuse(TextUnknownDataFormat);
    if (compression != 0)
        Refuse(TextPackedBitmap);
    // Rows stored top row first (a negative height) and negative widths are not read.
    if (layout.width < 0 || layout.height < 0)
        Refuse(TextUnknownDataFormat);
    // A colours-used value of 0 means the full table for 8 or fewer bits. Such tables are capped
    // at 2^bits: a 4-bit file that claims 300 colours reads 16. For direct colours, colours-used
    // is kept only so the table can be skipped.
    layout.colourCount = coloursUsed != 0 ? int64_t(coloursUsed) : (bits <= 8 ? int64_t(1) << bits : 0);
    if (bits <= 8)
        layout.colourCount = std::min(layout.colourCount, int64_t(1) << bits);
    // The whole colour table must be present before any of it is read.
    need(layout.colourCount * layout.colourEntrySize);
    return layout;
}

}  // namespace

void DecodeBankBitmap(QByteArrayView data, tItemBank& bank, bool resetTransparency)
{
    try {
        tByteReader reader(data, Text(TextBadFormat));
        const tBitmapLayout layout = ReadBitmapHeader(reader);
        // Colours of the table as system indices; pixel values beyond the table stay 0. A
        // table beside direct colours is never looked at.
        std::array<uint8_t, 256> tableIndex{};
        const int64_t used = layout.bits <= 8 ? layout.colourCount : 0;  // at most 256
        for (int64_t i = 0; i < used; ++i) {
            const QByteArrayView entry = reader.Bytes(layout.colourEntrySize);
            // Table entries are blue, green, red; each 8-bit component is cut to six bits for
            // matching.
            tableIndex[size_t(i)] =
                uint8_t(NearestPaletteIndex(uint8_t(entry[2]) >> 2, uint8_t(entry[1]) >> 2, uint8_t(entry[0]) >> 2));
        }
        // This skips the table that may stand beside direct colours; for 8 or fewer bits nothing
        // is left to skip.
        reader.Skip((layout.colourCount - used) * layout.colourEntrySize);

        const int64_t rowSize = (layout.width * layout.bits + 31) / 32 * 4;
        // Comparing against the bytes left divided by rowSize avoids multiplying rowSize by a
        // large height. A zero width gives rowSize 0 and an empty pixel block.
        if (rowSize > 0 && layout.height > reader.Remaining() / rowSize)
            Refuse(TextBadFormat);
        const QByteArrayView pixels = reader.Bytes(rowSize * layout.height);

        auto picture = std::make_shared<gfx::tIndexedPicture>(BlankBankPicture());
        // A larger image is cropped to the bank picture; a smaller one leaves the rest of the
        // picture blank.
        const int rows = int(std::min<int64_t>(layout.height, BankPictureHeight));
        const int columns = int(std::min<int64_t>(layout.width, BankPictureWidth));
        for (int y = 0; y < rows; ++y) {
            // Rows are stored bottom first, so picture row y comes from stored row height - 1 - y.
            const auto* in = reinterpret_cast<const uint8_t*>(pixels.data() + (layout.height - 1 - y) * rowSize);
            uint8_t* out = picture->Row(y);
            for (int x = 0; x < columns; ++x) {
                switch (layout.bits) {
                case 1:
                    out[x] = tableIndex[(in[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    // An even x reads the high nibble and an odd x the low one, as the export
                    // writes them.
                    out[x] = tableIndex[(x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4];
                    break;
                case 8:
                    out[x] = tableIndex[in[x]];
                    break;
                case 16: {
                    // 5-5-5 with the top bit unused; c becomes c × 8 + 7 in eight bits.
                    const int v = in[2 * x] | (in[2 * x + 1] << 8);
                    // A 5-bit component goes to six bits: 31 gives 255, then 63; 0 gives 7, then
                    // 1.
                    auto six = [](int c5) { return (c5 * 8 + 7) >> 2; };
                    out[x] = uint8_t(NearestPaletteIndex(six((v >> 10) & 31), six((v >> 5) & 31), six(v & 31)));
                    break;
                }
                default: {
                    // For 24 and 32 bits each pixel starts with blue, green, red; the fourth byte
                    // of a 32-bit pixel is not used.
                    const uint8_t* p = in + x * (layout.bits / 8);
                    out[x] = uint8_t(NearestPaletteIndex(p[2] >> 2, p[1] >> 2, p[0] >> 2));
                    break;
                }
                }
            }
        }
        bank.picture = std::move(picture);
        // Without the reset, the item transparencies stay as they were and only the picture
        // changes.
        if (resetTransparency)
            bank.transparent.fill(NoTransparentColour);
    } catch (const std::bad_alloc&) {
        Refuse(TextNoMemory);
    }
}

void ImportBankBitmap(tItemBank& bank, const QString& path, bool resetTransparency)
{
    DecodeBankBitmap(ReadWholeFile(path), bank, resetTransparency);
}

void MatchBitmapToPalette(const QImage& source, tItemBank& bank)
{
    auto picture = std::make_shared<gfx::tIndexedPicture>(BlankBankPicture());
    // Converting to RGB32 makes every scan line an array of QRgb, whatever the source format.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const int rows = std::min(rgb.height(), BankPictureHeight);
    const int columns = std::min(rgb.width(), BankPictureWidth);
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* out = picture->Row(y);
        for (int x = 0; x < columns; ++x)
            out[x] = uint8_t(NearestPaletteIndexRgb(in[x]));
    }
    bank.picture = std::move(picture);
}

tFastLoad FastLoadBank(const QString& documentPrefix, int bank, tItemBank& slot, const QString& defaultFolder)
{
    tFastLoad result;
    const QString ext = BankFileExtension(bank);
    if (ext.isEmpty())
        return result;
    // The document's own bank, found whatever its case, comes first; the default folder's file
    // comes second.
    QString file = documentPrefix.isEmpty() ? QString() : FindPathCaseInsensitive(documentPrefix + ext);
    if (file.isEmpty()) {
        file = FindPathCaseInsensitive(QDir(defaultFolder).filePath(QStringLiteral("KORTIE") + ext));
        result.fromDefaultFolder = !file.isEmpty();
    }
    // Only bank 0 goes on without a file; it gets the built-in standard picture.
    if (file.isEmpty() && bank != 0)
        return result;
    // The slot is cleared before reading, so nothing of the previous bank is left behind.
    slot.Reset(bank);
    if (file.isEmpty()) {
        slot.picture = BuiltInStandardPicture();
        result.loaded = true;
        return result;
    }
    try {
        ReadBankFile(file, slot);
        // A bank taken from the default folder is not marked as coming from the project.
        slot.fromProject = !result.fromDefaultFolder;
        result.loaded = true;
    } catch (const tError&) {
        // A file that cannot be read leaves the slot empty, and loaded stays false.
        slot.Reset(bank);
    }
    return result;
}

bool tBankFileLoader::LoadBank(int bank, tItemBank& slot)
{
    return FastLoadBank(mPrefix, bank, slot, mDefaultFolder).loaded;
}

}  // namespace kortie::formats
