#include "formats/bank_file.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "world/system_palette.h"

#include <QDir>
#include <QFileInfo>

namespace kortie::formats {

using namespace kortie::world;

QString BankFileExtension(int bank)
{
    if (bank < 0 || bank > LastUserBank)
        return {};
    const QChar letter = bank < 100 ? u'B' : u'C';
    return QStringLiteral(".%1%2").arg(letter).arg(bank % 100, 2, 10, QLatin1Char('0'));
}

std::optional<int> BankNumberFromExtension(QStringView ext)
{
    if (ext.size() != 4 || ext[0] != u'.' || !ext[2].isDigit() || !ext[3].isDigit() || ext[2].unicode() > '9' ||
        ext[3].unicode() > '9')
        return std::nullopt;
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
    return b < PaletteSize ? b : NoTransparentColour;
}

}  // namespace

void DecodeBankFile(QByteArrayView data, tItemBank& bank)
{
    tByteReader reader(data);
    reader.Need(BankFileSize);
    reader.Skip(BankFileHeaderSize);
    auto picture = std::make_shared<gfx::tIndexedPicture>(BlankBankPicture());
    std::array<uint8_t, ItemsPerBank> transparent;
    std::array<uint8_t, ItemsPerBank> attribute;
    for (int itemRow = 0; itemRow < ItemsDown; ++itemRow) {
        for (int column = 0; column < ItemsAcross; ++column) {
            const int index = itemRow * ItemsAcross + column;
            tByteReader record(reader.Bytes(BankItemRecordSize));
            record.U8();
            attribute[size_t(index)] = record.U8();
            record.U8();
            transparent[size_t(index)] = NormalisedTransparency(record.U8());
            for (int py = 0; py < ItemHeight; ++py) {
                const QByteArrayView row = record.Bytes(20);
                uint8_t* out = picture->Row(itemRow * ItemHeight + py) + column * ItemWidth;
                for (int px = 0; px < ItemWidth; ++px) {
                    const int byte = px >> 3;
                    const int bit = 7 - (px & 7);
                    uint8_t v = 0;
                    for (int plane = 0; plane < 4; ++plane)
                        v = uint8_t((v << 1) | ((uint8_t(row[plane * 5 + byte]) >> bit) & 1));
                    out[px] = v;
                }
            }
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
        throw tError::WithMessage(tErrorKind::File, Text(TextDamagedBank).arg(path));
    }
}

QByteArray EncodeBankFile(const tItemBank& bank)
{
    tByteWriter w(BankFileSize);
    w.Bytes("BANK");
    for (int i = 0; i < NamedColours; ++i) {
        const QRgb c = SystemPalette[size_t(i)];
        w.U8(uint8_t(qRed(c) >> 2));
        w.U8(uint8_t(qGreen(c) >> 2));
        w.U8(uint8_t(qBlue(c) >> 2));
    }
    const gfx::tIndexedPicture blank = BlankBankPicture();
    const gfx::tIndexedPicture& picture = bank.picture ? *bank.picture : blank;
    // The nearest system colour of each of the picture's palette entries.
    uint8_t nearest[256];
    for (int i = 0; i < 256; ++i)
        nearest[i] = uint8_t(NearestPaletteIndexRgb(picture.Colour(uint8_t(i))));
    for (int itemRow = 0; itemRow < ItemsDown; ++itemRow) {
        for (int column = 0; column < ItemsAcross; ++column) {
            const int index = itemRow * ItemsAcross + column;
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

tFastLoad FastLoadBank(const QString& documentPrefix, int bank, tItemBank& slot, const QString& defaultFolder)
{
    tFastLoad result;
    const QString ext = BankFileExtension(bank);
    if (ext.isEmpty())
        return result;
    QString file = documentPrefix.isEmpty() ? QString() : FindPathCaseInsensitive(documentPrefix + ext);
    if (file.isEmpty()) {
        file = FindPathCaseInsensitive(QDir(defaultFolder).filePath(QStringLiteral("KORTIE") + ext));
        result.fromDefaultFolder = !file.isEmpty();
    }
    if (file.isEmpty() && bank != 0)
        return result;
    slot.Reset(bank);
    if (file.isEmpty()) {
        slot.picture = BuiltInStandardPicture();
        result.loaded = true;
        return result;
    }
    try {
        ReadBankFile(file, slot);
        slot.fromProject = !result.fromDefaultFolder;
        result.loaded = true;
    } catch (const tError&) {
        slot.Reset(bank);
    }
    return result;
}

bool tBankFileLoader::LoadBank(int bank, tItemBank& slot)
{
    return FastLoadBank(mPrefix, bank, slot, mDefaultFolder).loaded;
}

}  // namespace kortie::formats
