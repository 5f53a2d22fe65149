// Packed projects made entry by entry with minizip, names taken byte for byte, so that tests
// can build the archives no packer of ours would write; and snapshots of a folder tree to
// show that opening one changed nothing it should not.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <vector>

namespace kortie::test {

struct tRawEntry {
    QByteArray name;
    QByteArray data;
    uLong flags = 1u << 11;  // the name is UTF-8
    uLong versionMadeBy = 0;
    uLong externalAttributes = 0;
};

inline void MakeZip(const QString& path, const std::vector<tRawEntry>& entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path.toStdString();
    for (const tRawEntry& e : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 12, 1, 0, 2020};
        info.external_fa = e.externalAttributes;
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          6, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, e.versionMadeBy,
                                          e.flags, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Every file, folder and link below `root` (hidden ones too, links not followed), relative to
// it, with what it holds: a file's bytes as a hash, a link's target.
inline QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            out.insert(relative, "link " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            out.insert(relative, "folder");
        } else {
            QFile f(info.filePath());
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
            out.insert(relative, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        }
    }
    return out;
}

// The entries of `after` that `before` lacks or holds otherwise, and those it lost.
inline QStringList Changes(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed << QStringLiteral("+") + it.key();
        else if (before.value(it.key()) != it.value())
            changed << QStringLiteral("~") + it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed << QStringLiteral("-") + it.key();
    }
    return changed;
}

}  // namespace kortie::test
