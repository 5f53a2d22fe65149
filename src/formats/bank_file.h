// Item bank files (".B00" to ".C99", 87,952 bytes): the marker "BANK", a 16-colour palette
// in 6-bit components, then ten row blocks of fifteen 586-byte item records, each holding
// the item's transparency byte and 29 pixel rows as four bit planes. The system writes
// every file with its own palette; the main program's reader trusts that and decodes the
// planes straight into palette indices, while the painter's strict reader checks the marker
// and can bring a foreign palette onto the system palette. Bank pictures are also exchanged
// with BMP files. No reader changes a bank unless it has read and checked all of the data.
#pragma once

#include "base/safe_save.h"
#include "world/bank_table.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace kortie::formats {

inline constexpr qsizetype BankFileHeaderSize = 52;
inline constexpr qsizetype BankItemRecordSize = 586;
inline constexpr qsizetype BankRowBlockSize = BankItemRecordSize * world::ItemsAcross;  // 8,790
inline constexpr qsizetype BankFileSize = BankFileHeaderSize + BankRowBlockSize * world::ItemsDown;  // 87,952

// ".B00".."B99" for banks 0..99, ".C00".."C99" for 100..199; empty outside 0..199.
QString BankFileExtension(int bank);
// The bank an extension names: exactly a point, B or C (either case) and two digits.
std::optional<int> BankNumberFromExtension(QStringView extension);

// Decodes a bank file's bytes into `bank` (picture, transparency and attribute bytes),
// without looking at the marker or the palette. Raises a tError of kind File when the
// data is shorter than a bank file; `bank` is then unchanged.
void DecodeBankFile(QByteArrayView data, world::tItemBank& bank);
// Reads and decodes a bank file from disk (found without regard to case).
void ReadBankFile(const QString& path, world::tItemBank& bank);
// The bytes of a bank file for a bank's picture; every colour is stored as its nearest
// system colour.
QByteArray EncodeBankFile(const world::tItemBank& bank);
tSaveResult SaveBankFile(const world::tItemBank& bank, const QString& path);

// How the painter's reader treats a file palette that differs from the system palette.
// The values are those of the painter's setting.
enum class tPaletteMatching {
    Keep = 0,   // the file's indices stay as they are
    Match = 1,  // every file colour becomes its nearest system colour
    Ask = 2,    // the user decides, once per file, and only when the palettes differ
};
enum class tPaletteAnswer { Match, Keep, Cancel };
// Asked at most once per read; an empty function counts as the answer Match.
using tAskPaletteMatching = std::function<tPaletteAnswer()>;

// The painter's reader over a bank file's bytes: the marker must be "BANK" and the data a
// whole bank file (else message 1009); the file's palette is treated as `matching` says.
// Sets the picture and transparency bytes (bytes 16..127 and any with bit 7 set read as
// none). Returns true when the user cancelled; on cancel or error `bank` is unchanged.
bool DecodeBankFileStrictly(QByteArrayView data, world::tItemBank& bank, tPaletteMatching matching,
                            const tAskPaletteMatching& askUser);
// The same for a file on disk.
bool LoadBankFile(world::tItemBank& bank, const QString& path, tPaletteMatching matching,
                  const tAskPaletteMatching& askUser);

// The bank picture as a 4-bit BMP file (118-byte header, the 16 system colours, bottom row
// first); every pixel is stored as its nearest system colour.
QByteArray EncodeBankBitmap(const world::tItemBank& bank);
// Writes EncodeBankBitmap to `path`, adding ".bmp" when the name has no extension.
tSaveResult ExportBankBitmap(const world::tItemBank& bank, const QString& path);

// Reads BMP bytes (1, 4, 8, 16, 24 or 32 bits, short or info header, uncompressed, bottom
// row first) into the bank picture, top-left aligned; what the picture does not cover is
// index 0 and every colour becomes its nearest system colour. With `resetTransparency`
// all transparency bytes become none. Raises tError with texts 1009..1013; `bank` is then
// unchanged.
void DecodeBankBitmap(QByteArrayView data, world::tItemBank& bank, bool resetTransparency);
void ImportBankBitmap(world::tItemBank& bank, const QString& path, bool resetTransparency);

// Replaces the bank picture by any image, top-left aligned, each colour matched to its
// nearest system colour; uncovered pixels are index 0. Transparency bytes stay.
void MatchBitmapToPalette(const QImage& source, world::tItemBank& bank);

// Where the main program looks for a bank: the document's own file (folder and base name
// of the scene or program plus the extension), then KORTIE plus the extension in the
// default folder; bank 0 falls back to the built-in standard items. A damaged file leaves
// the slot empty. Returns whether the slot holds a picture.
struct tFastLoad {
    bool loaded = false;
    bool fromDefaultFolder = false;
};
tFastLoad FastLoadBank(const QString& documentPrefix, int bank, world::tItemBank& slot, const QString& defaultFolder);

// The loader of a bank table: banks of one document with the default folder behind them.
class tBankFileLoader final : public world::tBankLoader {
public:
    tBankFileLoader(QString documentPrefix, QString defaultFolder)
        : mPrefix(std::move(documentPrefix)), mDefaultFolder(std::move(defaultFolder)) {}
    void SetDocumentPrefix(const QString& prefix) { mPrefix = prefix; }
    const QString& DocumentPrefix() const { return mPrefix; }
    bool LoadBank(int bank, world::tItemBank& slot) override;

private:
    QString mPrefix;
    QString mDefaultFolder;
};

}  // namespace kortie::formats
