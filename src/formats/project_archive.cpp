// Packing and unpacking projects with minizip, which reads and writes through Qt devices so
// that an archive is written through tSaveFile and replaces the old one only when complete.
// Unpacking runs in two passes: the first checks every entry (name, kind, duplicates, caps,
// data and checksum) without writing; only then does the second write the files, into a
// hidden folder of its own that is renamed to the project's name at the end. That rename is
// what makes an unpacking whole or nothing, so its files are written directly, each one new
// (never opened when it exists), in folders made by the unpacker itself.
#include "formats/project_archive.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/save_file.h"
#include "base/text.h"
#include "formats/program_file.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace kortie::formats {

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr uLong kUtf8NameFlag = 1u << 11;

[[noreturn]] void Fail(int textNo, const QString& detail)
{
    throw tError(tErrorKind::File, textNo, detail);
}

// minizip's file functions over an already opened QIODevice, passed as the "file name".
voidpf ZCALLBACK DeviceOpen(voidpf, const void* device, int)
{
    return const_cast<void*>(device);
}

uLong ZCALLBACK DeviceRead(voidpf, voidpf stream, void* buf, uLong size)
{
    const qint64 n = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}

uLong ZCALLBACK DeviceWrite(voidpf, voidpf stream, const void* buf, uLong size)
{
    const qint64 n = static_cast<QIODevice*>(stream)->write(static_cast<const char*>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}

ZPOS64_T ZCALLBACK DeviceTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}

long ZCALLBACK DeviceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* device = static_cast<QIODevice*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = device->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = device->size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > ZPOS64_T(std::numeric_limits<qint64>::max() - base))
        return -1;
    return device->seek(base + qint64(offset)) ? 0 : -1;
}

int ZCALLBACK DeviceClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK DeviceError(voidpf, voidpf stream)
{
    auto* file = qobject_cast<QFileDevice*>(static_cast<QIODevice*>(stream));
    return file && file->error() != QFileDevice::NoError ? 1 : 0;
}

zlib_filefunc64_def DeviceFunctions()
{
    zlib_filefunc64_def f{};
    f.zopen64_file = DeviceOpen;
    f.zread_file = DeviceRead;
    f.zwrite_file = DeviceWrite;
    f.ztell64_file = DeviceTell;
    f.zseek64_file = DeviceSeek;
    f.zclose_file = DeviceClose;
    f.zerror_file = DeviceError;
    return f;
}

bool IsExcludedByExtension(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    for (const char* ext : {"zip", "bzip", "exe"}) {
        if (suffix.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Every file at any depth below `folder`, not entering dot-folders nor following links.
void CollectTree(const QString& folder, QStringList& out)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink())
            continue;
        if (e.isDir()) {
            if (!e.fileName().startsWith(u'.'))
                CollectTree(e.filePath(), out);
        } else if (e.isFile() && !IsExcludedByExtension(e.fileName())) {
            out.append(e.filePath());
        }
    }
}

// The entry name an archive gives a file: relative to the folder, or the bare name.
QString EntryNameFor(const QString& file, const QDir& folder)
{
    const QString relative = QDir::cleanPath(folder.relativeFilePath(QFileInfo(file).absoluteFilePath()));
    if (relative.isEmpty() || relative == QStringLiteral(".") || relative == QStringLiteral("..") ||
        relative.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(relative))
        return QFileInfo(file).fileName();
    return relative;
}

tm_zip ZipTime(const QDateTime& when)
{
    QDateTime t = when.isValid() ? when.toLocalTime() : QDateTime::currentDateTime();
    tm_zip z{};
    if (t.date().year() < 1980 || t.date().year() > 2107)
        t = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    z.tm_year = uInt(t.date().year());
    z.tm_mon = uInt(t.date().month() - 1);
    z.tm_mday = uInt(t.date().day());
    z.tm_hour = uInt(t.time().hour());
    z.tm_min = uInt(t.time().minute());
    z.tm_sec = uInt(t.time().second());
    return z;
}

// Closes a half-written archive so that minizip frees its state; the data is discarded.
struct tZipCloser {
    zipFile zip = nullptr;
    ~tZipCloser()
    {
        if (zip)
            zipClose(zip, nullptr);
    }
};

struct tUnzCloser {
    unzFile unz = nullptr;
    ~tUnzCloser()
    {
        if (unz)
            unzClose(unz);
    }
};

// One checked entry of an archive.
struct tCheckedEntry {
    QStringList parts;  // the cleaned path, one part per folder level
    QString shown;      // the name as the archive gives it, printable, for messages
    bool folder = false;
    bool hidden = false;  // a part begins with ".": checked like the rest, never unpacked
    qint64 size = 0;      // the bytes its data inflates to
    unz64_file_pos pos{};
    tm_unz time{};
};

// An archive that passed every check, with the path each entry gets below the project
// folder: a folder level keeps the spelling of its first appearance, so entries that differ
// only in the case of a folder share that folder.
struct tCheckedArchive {
    QList<tCheckedEntry> entries;
    QStringList written;     // per entry, its path below the project folder; empty when hidden
    qint64 bytes = 0;        // the data of the entries that are unpacked
    qsizetype unpacked = 0;  // how many entries are unpacked
    qsizetype program = -1;  // the program file's entry, -1 when there is none
};

// The archive being unpacked, open for both passes.
struct tOpenArchive {
    QFile file;
    tUnzCloser unz;

    explicit tOpenArchive(const QString& path)
    {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            Fail(TextCannotOpenArchive, path);
        zlib_filefunc64_def functions = DeviceFunctions();
        unz.unz = unzOpen2_64(static_cast<QIODevice*>(&file), &functions);
        if (!unz.unz)
            Fail(TextDamagedArchive, path);
    }
};

// The entry's name as text: UTF-8 when flagged or valid as UTF-8, else Windows-1250.
// Empty when the name is flagged as UTF-8 but is not.
std::optional<QString> DecodeEntryName(const QByteArray& raw, uLong flags)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(raw);
    if (!utf8.hasError())
        return name;
    if (flags & kUtf8NameFlag)
        return std::nullopt;
    return FromCp1250(raw);
}

// The parts of a safe relative path, or nothing when the name could lead anywhere else.
std::optional<QStringList> CleanEntryName(QString name, bool& isFolder)
{
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u':'))
        return std::nullopt;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
    }
    isFolder = name.endsWith(u'/');
    QStringList parts;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral(".."))
            return std::nullopt;
        if (part != QStringLiteral("."))
            parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

bool IsLinkEntry(const unz_file_info64& info)
{
    const uLong host = info.version >> 8;
    // Unix (3) and macOS (19) hosts keep the file mode in the high half of the attributes.
    if (host != 3 && host != 19)
        return false;
    return ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

QDateTime EntryTime(const tm_unz& t)
{
    const QDate date(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday));
    const QTime time(int(t.tm_hour), int(t.tm_min), int(t.tm_sec));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// Inflates the current entry, handing each piece to `sink` (when given; false stops with
// `sinkFault`), and refuses data beyond `limit` bytes with `tooLarge`. The checksum is
// checked on closing. Returns the number of bytes.
qint64 InflateEntry(unzFile unz, const QString& shown, qint64 limit, int tooLarge,
                    const std::function<bool(const char*, int)>& sink = {}, int sinkFault = 0)
{
    if (unzOpenCurrentFile(unz) != UNZ_OK)
        Fail(TextDamagedArchive, shown);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(unz, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            unzCloseCurrentFile(unz);
            Fail(TextDamagedArchive, shown);
        }
        if (n == 0)
            break;
        total += n;
        if (total > limit) {
            unzCloseCurrentFile(unz);
            Fail(tooLarge, shown);
        }
        if (sink && !sink(buffer.constData(), n)) {
            unzCloseCurrentFile(unz);
            Fail(sinkFault, shown);
        }
    }
    if (unzCloseCurrentFile(unz) != UNZ_OK)
        Fail(TextDamagedArchive, shown);
    return total;
}

// The first pass: every entry's name, kind, method and data against the caps, before
// anything is written.
tCheckedArchive CheckArchive(unzFile unz, const tUnpackLimits& limits, const QString& archivePath)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(unz, &global) != UNZ_OK)
        Fail(TextDamagedArchive, archivePath);
    if (global.number_entry > ZPOS64_T(limits.maxEntries))
        Fail(TextTooManyEntries, archivePath);

    tCheckedArchive archive;
    QList<tCheckedEntry>& entries = archive.entries;
    QSet<QString> fileKeys;    // lower-case paths of files
    QSet<QString> folderKeys;  // lower-case paths of every folder level
    qint64 total = 0;
    int status = unzGoToFirstFile(unz);
    for (; status == UNZ_OK; status = unzGoToNextFile(unz)) {
        if (entries.size() >= limits.maxEntries)
            Fail(TextTooManyEntries, archivePath);
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            Fail(TextDamagedArchive, archivePath);
        QByteArray raw(qsizetype(info.size_filename), Qt::Uninitialized);
        if (unzGetCurrentFileInfo64(unz, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            Fail(TextDamagedArchive, archivePath);

        tCheckedEntry entry;
        const std::optional<QString> name = DecodeEntryName(raw, info.flag);
        entry.shown = name.value_or(QString::fromLatin1(raw.toPercentEncoding()));
        for (QChar& c : entry.shown) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = u'?';
        }
        const std::optional<QStringList> parts = name ? CleanEntryName(*name, entry.folder) : std::nullopt;
        if (!parts)
            Fail(TextHostileEntryName, entry.shown.isEmpty() ? QStringLiteral("\"\"") : entry.shown);
        entry.parts = *parts;
        entry.hidden = std::any_of(entry.parts.cbegin(), entry.parts.cend(),
                                   [](const QString& part) { return part.startsWith(u'.'); });
        if (IsLinkEntry(info))
            Fail(TextLinkInArchive, entry.shown);
        if ((info.flag & 1u) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED))
            Fail(TextUnsupportedEntry, entry.shown);

        const QString key = entry.parts.join(u'/').toLower();
        for (qsizetype i = 1; i < entry.parts.size(); ++i)
            folderKeys.insert(QStringList(entry.parts.mid(0, i)).join(u'/').toLower());
        if (entry.folder) {
            folderKeys.insert(key);
        } else {
            if (fileKeys.contains(key))
                Fail(TextDuplicateUnpackedName, entry.shown);
            fileKeys.insert(key);
            if (info.uncompressed_size > ZPOS64_T(limits.maxTotalBytes - total))
                Fail(TextArchiveTooLarge, entry.shown);
            entry.size = InflateEntry(unz, entry.shown, limits.maxTotalBytes - total, TextArchiveTooLarge);
            total += entry.size;
        }
        if (unzGetFilePos64(unz, &entry.pos) != UNZ_OK)
            Fail(TextDamagedArchive, archivePath);
        entry.time = info.tmu_date;
        entries.append(entry);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        Fail(TextDamagedArchive, archivePath);
    // A name that is a file in one entry and a folder in another cannot be unpacked.
    for (const QString& key : std::as_const(fileKeys)) {
        if (folderKeys.contains(key))
            Fail(TextHostileEntryName, key);
    }

    QHash<QString, QString> spelled;  // lower-case folder path -> the path as written
    bool namedProgramFound = false;
    const QString programName = QFileInfo(archivePath).completeBaseName() + QStringLiteral(".bpr");
    archive.written.reserve(entries.size());
    for (const tCheckedEntry& entry : std::as_const(entries)) {
        if (entry.hidden) {
            archive.written.append(QString());
            continue;
        }
        QString path;
        QString key;
        const qsizetype levels = entry.folder ? entry.parts.size() : entry.parts.size() - 1;
        for (qsizetype i = 0; i < levels; ++i) {
            const QString& part = entry.parts[i];
            key += (i ? QStringLiteral("/") : QString()) + part.toLower();
            auto it = spelled.constFind(key);
            if (it == spelled.cend())
                it = spelled.insert(key, path.isEmpty() ? part : path + u'/' + part);
            path = *it;
        }
        if (!entry.folder) {
            path = path.isEmpty() ? entry.parts.last() : path + u'/' + entry.parts.last();
            archive.bytes += entry.size;
            if (!namedProgramFound && entry.parts.last().endsWith(QStringLiteral(".bpr"), Qt::CaseInsensitive)) {
                namedProgramFound = entry.parts.last().compare(programName, Qt::CaseInsensitive) == 0;
                if (namedProgramFound || archive.program < 0)
                    archive.program = archive.written.size();
            }
        }
        ++archive.unpacked;
        archive.written.append(path);
    }
    return archive;
}

// Refuses an unpacking that would not fit the file system holding `folder`: the data and
// one block for each file and folder.
void CheckFreeSpace(const tCheckedArchive& archive, const QString& folder, const tUnpackLimits& limits,
                    const QString& archivePath)
{
    qint64 free = -1;
    if (limits.freeBytes) {
        free = limits.freeBytes(folder);
    } else {
        const QStorageInfo storage(folder);
        if (storage.isValid())
            free = storage.bytesAvailable();
    }
    constexpr qint64 kBlock = 4096;
    if (free >= 0 && archive.bytes + kBlock * (archive.unpacked + 1) > free)
        Fail(TextNotEnoughSpace, archivePath);
}

// The folder a new project is written into before it gets its name: created empty, hidden,
// beside its final place (a rename never crosses file systems), and removed with all it
// holds unless it was moved into place.
class tStagingFolder {
public:
    tStagingFolder() = default;
    tStagingFolder(const tStagingFolder&) = delete;
    tStagingFolder& operator=(const tStagingFolder&) = delete;
    ~tStagingFolder()
    {
        if (!mPath.isEmpty())
            QDir(mPath).removeRecursively();
    }

    // False when no folder can be made in `parent`.
    bool Make(const QString& parent)
    {
        const QDir dir(parent);
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QString name =
                QStringLiteral(".kortie-unpack-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            if (dir.mkdir(name)) {
                mPath = dir.filePath(name);
                return true;
            }
            // A name that is taken is tried again; any other refusal is final.
            if (!QFileInfo(dir.filePath(name)).isSymLink() && !QFileInfo::exists(dir.filePath(name)))
                return false;
        }
        return false;
    }
    const QString& Path() const { return mPath; }

    // Renames the folder to `target`, never replacing anything that has that name; false
    // with errno set when it cannot.
    bool MoveTo(const QString& target)
    {
        const QByteArray from = QFile::encodeName(mPath);
        const QByteArray to = QFile::encodeName(target);
        int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: look first, then rename.
            struct stat st {};
            if (::lstat(to.constData(), &st) == 0) {
                errno = EEXIST;
                return false;
            }
            moved = ::rename(from.constData(), to.constData());
        }
        if (moved != 0)
            return false;
        mPath.clear();
        return true;
    }

private:
    QString mPath;
};

// The second pass: writes the unpacked entries into the empty folder `root`. Every folder
// below it is made here, so no spelling is ever looked up and no existing file is opened.
void WriteEntries(unzFile unz, const tCheckedArchive& archive, const QString& root, const QString& archivePath)
{
    QSet<QString> made;
    const auto makeFolders = [&](const QString& relative) {
        qsizetype slash = -1;
        do {
            slash = relative.indexOf(u'/', slash + 1);
            const QString level = slash < 0 ? relative : relative.left(slash);
            if (!made.contains(level)) {
                if (!QDir(root).mkdir(level))
                    Fail(TextCannotWriteUnpacked, QDir(root).filePath(level));
                made.insert(level);
            }
        } while (slash >= 0);
    };
    for (qsizetype i = 0; i < archive.entries.size(); ++i) {
        const tCheckedEntry& entry = archive.entries[i];
        const QString& relative = archive.written[i];
        if (entry.hidden)
            continue;
        if (entry.folder) {
            makeFolders(relative);
            continue;
        }
        const qsizetype slash = relative.lastIndexOf(u'/');
        if (slash > 0)
            makeFolders(relative.left(slash));
        const QString path = root + u'/' + relative;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            Fail(TextCannotWriteUnpacked, path);
        if (unzGoToFilePos64(unz, const_cast<unz64_file_pos*>(&entry.pos)) != UNZ_OK)
            Fail(TextDamagedArchive, archivePath);
        InflateEntry(unz, entry.shown, entry.size, TextDamagedArchive,
                     [&out](const char* data, int n) { return out.write(data, n) == n; }, TextCannotWriteUnpacked);
        if (!out.flush())
            Fail(TextCannotWriteUnpacked, path);
        const QDateTime when = EntryTime(entry.time);
        if (when.isValid())
            out.setFileTime(when, QFileDevice::FileModificationTime);
        out.close();
        if (out.error() != QFileDevice::NoError)
            Fail(TextCannotWriteUnpacked, path);
    }
}

// Whether `folder` holds exactly what the archive would unpack: the same folders and files
// (names, sizes and bytes), no links and nothing else.
bool HoldsTheSameFiles(unzFile unz, const tCheckedArchive& archive, const QString& folder)
{
    const QFileInfo top(folder);
    if (top.isSymLink() || !top.isDir())
        return false;
    QSet<QString> folders;
    QHash<QString, qsizetype> files;
    for (qsizetype i = 0; i < archive.entries.size(); ++i) {
        const QString& relative = archive.written[i];
        if (archive.entries[i].hidden)
            continue;
        if (archive.entries[i].folder)
            folders.insert(relative);
        else
            files.insert(relative, i);
        for (qsizetype slash = relative.indexOf(u'/'); slash >= 0; slash = relative.indexOf(u'/', slash + 1))
            folders.insert(relative.left(slash));
    }
    qsizetype seenFolders = 0;
    qsizetype seenFiles = 0;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = root.relativeFilePath(info.filePath());
        if (info.isSymLink())
            return false;
        if (info.isDir()) {
            if (!folders.contains(relative))
                return false;
            ++seenFolders;
        } else if (info.isFile()) {
            const qsizetype i = files.value(relative, -1);
            if (i < 0 || info.size() != archive.entries[i].size)
                return false;
            ++seenFiles;
        } else {
            return false;
        }
    }
    if (seenFolders != folders.size() || seenFiles != files.size())
        return false;
    for (auto expected = files.cbegin(); expected != files.cend(); ++expected) {
        const tCheckedEntry& entry = archive.entries[expected.value()];
        QFile file(root.filePath(expected.key()));
        if (!file.open(QIODevice::ReadOnly) || unzGoToFilePos64(unz, const_cast<unz64_file_pos*>(&entry.pos)) != UNZ_OK)
            return false;
        bool same = true;
        try {
            InflateEntry(unz, entry.shown, entry.size, TextDamagedArchive, [&](const char* data, int n) {
                const QByteArray own = file.read(n);
                same = own.size() == n && std::memcmp(own.constData(), data, size_t(n)) == 0;
                return same;
            }, TextDamagedArchive);
        } catch (const tError&) {
            return false;
        }
        if (!same || !file.atEnd())
            return false;
    }
    return true;
}

tUnpacked Located(const tCheckedArchive& archive, const QString& folder, bool reused)
{
    tUnpacked result;
    result.folder = folder;
    result.reused = reused;
    for (qsizetype i = 0; i < archive.entries.size(); ++i) {
        if (!archive.entries[i].hidden && !archive.entries[i].folder)
            result.files.append(folder + u'/' + archive.written[i]);
    }
    if (archive.program >= 0)
        result.programFile = folder + u'/' + archive.written[archive.program];
    return result;
}

// The name of the folder "NAME.bzip" unpacks into: "NAME" without leading dots.
QString ProjectFolderName(const QString& archivePath)
{
    QString name = QFileInfo(archivePath).completeBaseName();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? Text(TextDefaultProjectFolder) : name;
}

// Unpacks into "NAME", "NAME (2)", ... in `parent`: an existing one that holds the same
// files is reopened, otherwise the first free name is made. Nothing when no folder can be
// written in `parent`.
std::optional<tUnpacked> UnpackInto(tOpenArchive& opened, const tCheckedArchive& archive, const QString& parent,
                                    const QString& name, const tUnpackLimits& limits, const QString& archivePath)
{
    constexpr int kMostFolders = 999;
    tStagingFolder staging;
    for (int n = 1; n <= kMostFolders; ++n) {
        const QString candidate = QDir(parent).filePath(n == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(n));
        const QString existing = FindPathCaseInsensitive(candidate);
        if (!existing.isEmpty() || QFileInfo(candidate).isSymLink()) {
            if (!existing.isEmpty() && HoldsTheSameFiles(opened.unz.unz, archive, existing))
                return Located(archive, existing, true);
            continue;
        }
        if (staging.Path().isEmpty()) {
            CheckFreeSpace(archive, parent, limits, archivePath);
            if (!staging.Make(parent))
                return std::nullopt;
            WriteEntries(opened.unz.unz, archive, staging.Path(), archivePath);
        }
        if (staging.MoveTo(candidate))
            return Located(archive, candidate, false);
        // Taken since it was looked at: the next name is tried.
        if (errno != EEXIST && errno != ENOTEMPTY)
            Fail(TextCannotWriteUnpacked, candidate);
    }
    Fail(TextCannotWriteUnpacked, QDir(parent).filePath(name));
}

}  // namespace

QStringList ProjectFiles(const QString& folder, const QString& projectName)
{
    QStringList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink() || !e.fileName().startsWith(projectName, Qt::CaseInsensitive))
            continue;
        if (e.isDir()) {
            if (!e.fileName().startsWith(u'.'))
                CollectTree(e.filePath(), files);
        } else if (e.isFile() && !IsExcludedByExtension(e.fileName())) {
            files.append(e.filePath());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void PackProject(const QString& archivePath, const QString& folder, const QStringList& files)
{
    const QString target = SpellingForSave(archivePath);
    const QString targetCanonical = QFileInfo(target).canonicalFilePath();
    const QDir base(QFileInfo(folder).absoluteFilePath());

    struct tSource {
        QString path;
        QString entryName;
    };
    QList<tSource> sources;
    QSet<QString> names;
    for (const QString& file : files) {
        if (!targetCanonical.isEmpty() && QFileInfo(file).canonicalFilePath() == targetCanonical)
            continue;
        const QString entryName = EntryNameFor(file, base);
        if (names.contains(entryName.toLower()))
            Fail(TextDuplicateEntry, entryName);
        names.insert(entryName.toLower());
        sources.append({file, entryName});
    }

    tSaveFile out;
    if (!out.Open(target, tSaveName::Exact))
        Fail(TextCannotWriteArchive, target);
    zlib_filefunc64_def functions = DeviceFunctions();
    tZipCloser zip{zipOpen2_64(out.Device(), APPEND_STATUS_CREATE, nullptr, &functions)};
    if (!zip.zip)
        Fail(TextCannotWriteArchive, target);

    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (const tSource& source : std::as_const(sources)) {
        QFile in(source.path);
        const QFileInfo info(source.path);
        if (!info.isFile() || !in.open(QIODevice::ReadOnly))
            Fail(TextCannotReadProjectFile, source.path);
        zip_fileinfo zipInfo{};
        zipInfo.tmz_date = ZipTime(info.lastModified());
        const QByteArray entryName = source.entryName.toUtf8();
        const int large = info.size() >= 0xFFFFFFFFLL ? 1 : 0;
        if (zipOpenNewFileInZip4_64(zip.zip, entryName.constData(), &zipInfo, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, 9, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                    kUtf8NameFlag, large) != ZIP_OK)
            Fail(TextCannotWriteArchive, target);
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0)
                Fail(TextCannotReadProjectFile, source.path);
            if (n == 0)
                break;
            if (zipWriteInFileInZip(zip.zip, buffer.constData(), unsigned(n)) != ZIP_OK)
                Fail(TextCannotWriteArchive, target);
        }
        if (zipCloseFileInZip(zip.zip) != ZIP_OK)
            Fail(TextCannotWriteArchive, target);
    }
    const int closed = zipClose(zip.zip, nullptr);
    zip.zip = nullptr;
    if (closed != ZIP_OK || !out.Commit().ok)
        Fail(TextCannotWriteArchive, target);
}

tPackedSave SavePackedProject(language::tProgram& program, const QString& programFile, const QString& archivePath,
                              bool saveProgram)
{
    const QString archive =
        QFileInfo(archivePath).suffix().isEmpty() ? archivePath + QStringLiteral(".bzip") : archivePath;
    const QFileInfo archiveInfo(archive);
    QString target = programFile.isEmpty()
                         ? QDir(archiveInfo.absolutePath()).filePath(archiveInfo.completeBaseName() + QStringLiteral(".bpr"))
                         : QFileInfo(programFile).absoluteFilePath();
    // A new program has no file of its own yet: it is written as the archive's program.
    const QString existing = FindPathCaseInsensitive(target);
    if (saveProgram || programFile.isEmpty() || !QFileInfo(existing).isFile()) {
        const tSaveResult saved = SaveProgram(program, target);
        if (!saved.ok)
            throw tError::WithMessage(tErrorKind::File, saved.error);
        if (!saved.path.isEmpty())
            target = saved.path;
    } else {
        target = existing;
    }
    const QFileInfo programInfo(target);
    const QString folder = programInfo.absolutePath();
    PackProject(archive, folder, ProjectFiles(folder, programInfo.completeBaseName()));
    return {SpellingForSave(archive), target};
}

tUnpacked UnpackProject(const QString& archivePath, const QString& targetFolder, const tUnpackLimits& limits)
{
    const QString archive = FindPathCaseInsensitive(archivePath);
    if (archive.isEmpty())
        Fail(TextCannotOpenArchive, archivePath);
    tOpenArchive opened(archive);
    const tCheckedArchive checked = CheckArchive(opened.unz.unz, limits, archive);

    const QFileInfo target(QFileInfo(targetFolder).absoluteFilePath());
    if (target.exists() || target.isSymLink())
        Fail(TextCannotWriteUnpacked, targetFolder);
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        Fail(TextCannotWriteUnpacked, targetFolder);
    CheckFreeSpace(checked, parent, limits, archive);
    tStagingFolder staging;
    if (!staging.Make(parent))
        Fail(TextCannotWriteUnpacked, targetFolder);
    WriteEntries(opened.unz.unz, checked, staging.Path(), archive);
    if (!staging.MoveTo(target.filePath()))
        Fail(TextCannotWriteUnpacked, targetFolder);
    return Located(checked, target.filePath(), false);
}

QString ProjectsDataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/kortie/projects");
}

tUnpacked OpenPackedProject(const QString& archivePath, const tUnpackLimits& limits)
{
    const QString archive = FindPathCaseInsensitive(archivePath);
    if (archive.isEmpty())
        Fail(TextCannotOpenArchive, archivePath);
    tOpenArchive opened(archive);
    const tCheckedArchive checked = CheckArchive(opened.unz.unz, limits, archive);
    if (checked.program < 0)
        throw tError::WithMessage(tErrorKind::File,
                                  Text(TextNoProgramInProject).arg(QFileInfo(archive).completeBaseName()));

    const QString name = ProjectFolderName(archive);
    const QString beside = QFileInfo(archive).absolutePath();
    if (QFileInfo(beside).isWritable()) {
        if (std::optional<tUnpacked> unpacked = UnpackInto(opened, checked, beside, name, limits, archive))
            return *unpacked;
    }
    const QString data = ProjectsDataFolder();
    if (data.isEmpty() || !QDir().mkpath(data))
        Fail(TextCannotWriteUnpacked, data.isEmpty() ? beside : data);
    if (std::optional<tUnpacked> unpacked = UnpackInto(opened, checked, data, name, limits, archive))
        return *unpacked;
    Fail(TextCannotWriteUnpacked, QDir(data).filePath(name));
}

tOpenTarget ResolveOpenName(const QString& chosen, bool preferPacked, const std::function<bool(const QString&)>& exists)
{
    const QString suffix = QFileInfo(chosen).suffix();
    const bool packedSuffix = suffix.compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0 ||
                              suffix.compare(QStringLiteral("bzip"), Qt::CaseInsensitive) == 0;
    if (!packedSuffix && !(suffix.isEmpty() && preferPacked))
        return {tOpenTarget::tKind::Program, chosen};

    QString archive = chosen;
    const QString stem = suffix.isEmpty() ? chosen : chosen.left(chosen.size() - suffix.size() - 1);
    if (suffix.isEmpty()) {
        const QString zipName = chosen + QStringLiteral(".zip");
        archive = exists(zipName) ? zipName : chosen + QStringLiteral(".bzip");
    }
    if (!exists(archive))
        return {tOpenTarget::tKind::Program, stem + QStringLiteral(".bpr")};
    return {tOpenTarget::tKind::Archive, archive};
}


QString OpenProjectFile(const QString& chosen, bool preferPacked, const tUnpackLimits& limits)
{
    const tOpenTarget target = ResolveOpenName(chosen, preferPacked, ExistsCaseInsensitive);
    if (target.kind == tOpenTarget::tKind::Program) {
        const QString existing = FindPathCaseInsensitive(target.path);
        return existing.isEmpty() ? target.path : existing;
    }
    return OpenPackedProject(target.path, limits).programFile;
}

}  // namespace kortie::formats
