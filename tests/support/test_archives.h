// Packed projects made entry by entry with minizip, names taken byte for byte, so that tests
// can build the archives no packer of ours would write.
#pragma once

#include "support/tree_snapshot.h"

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

}  // namespace kortie::test
