// Item bank files (".B00" to ".C99", 87,952 bytes): the marker "BANK", a 16-colour palette
// in 6-bit components, then ten row blocks of fifteen 586-byte item records, each holding
// the item's transparency byte and 29 pixel rows as four bit planes. The system writes
// every file with its own palette; the main program's reader trusts that and decodes the
// planes straight into palette indices.
#pragma once

#include "base/safe_save.h"
#include "world/bank_table.h"

#include <QString>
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
