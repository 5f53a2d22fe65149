// Writes the seed files that are too large to keep beside the sources: whole item bank
// files made by the bank writer from the built-in standard items, and damaged copies of
// them (a foreign palette, transparency bytes the system never writes, a wrong marker,
// one byte short, bytes after the end). scripts/run-fuzz runs it before the fuzzers.
// Usage: make_fuzz_seeds FOLDER   (the bank seeds go to FOLDER/bank)
#include "formats/bank_file.h"
#include "world/bank_table.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

using namespace kortie;

bool Write(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

char& TransparencyByte(QByteArray& bank, int item)
{
    return bank[formats::BankFileHeaderSize + item * formats::BankItemRecordSize + 3];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("bank")) || !folder.cd(QStringLiteral("bank")))
        return 1;

    world::tItemBank standard;
    standard.picture = world::BuiltInStandardPicture();
    for (int i = 0; i < world::ItemsPerBank; ++i)
        standard.transparent[size_t(i)] = i % 5 == 0 ? world::NoTransparentColour : uint8_t(i % 16);
    const QByteArray file = formats::EncodeBankFile(standard);

    QByteArray foreign = file;  // the system palette backwards: every colour moves
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k)
            foreign[4 + i * 3 + k] = file[4 + (15 - i) * 3 + k];
    QByteArray odd = file;
    const char oddBytes[] = {16, 17, 127, char(128), char(200), char(255)};
    for (int i = 0; i < world::ItemsPerBank; ++i)
        TransparencyByte(odd, i) = oddBytes[i % sizeof oddBytes];
    QByteArray marker = file;
    marker[3] = 'C';

    bool ok = Write(folder, QStringLiteral("standard.B00"), file);
    ok &= Write(folder, QStringLiteral("blank.B00"), formats::EncodeBankFile(world::tItemBank()));
    ok &= Write(folder, QStringLiteral("foreign_palette.B00"), foreign);
    ok &= Write(folder, QStringLiteral("odd_transparency.B00"), odd);
    ok &= Write(folder, QStringLiteral("wrong_marker.B00"), marker);
    ok &= Write(folder, QStringLiteral("one_byte_short.B00"), file.first(file.size() - 1));
    ok &= Write(folder, QStringLiteral("trailing_bytes.B00"), file + QByteArray(100, '\x5a'));
    return ok ? 0 : 1;
}
