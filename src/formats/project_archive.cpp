// Packing and unpacking projects with minizip, which reads and writes through Qt devices so
// that an archive is written by QSaveFile and replaces the old one only when complete.
// Unpacking runs in two passes: the first checks every entry (name, kind, caps, data and
// checksum) without writing; only then does the second write the files.
#include "formats/project_archive.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "formats/program_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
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

// One checked entry of an archive, ready to be written.
struct tCheckedEntry {
    QStringList parts;  // the cleaned path, one part per folder level
    bool folder = false;
    unz64_file_pos pos{};
    tm_unz time{};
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

bool IsInside(const QString& path, const QString& root)
{
    return path == root || path.startsWith(root + u'/');
}

// The folder `parts` below `root`, each level created when missing and reusing the spelling
// of an existing one; a level that is a link or a file is refused.
QString MakeFolderInside(const QString& root, const QStringList& parts, const QString& entryName)
{
    QString current = root;
    for (const QString& part : parts) {
        const QString wanted = current + u'/' + part;
        QString existing = FindPathCaseInsensitive(wanted);
        if (QFileInfo(wanted).isSymLink())
            existing = wanted;
        if (existing.isEmpty()) {
            if (!QDir(current).mkdir(part))
                Fail(TextCannotWriteUnpacked, entryName);
            current = wanted;
            continue;
        }
        const QFileInfo info(existing);
        if (info.isSymLink())
            Fail(TextLinkInArchive, entryName);
        if (!info.isDir())
            Fail(TextCannotWriteUnpacked, entryName);
        current = existing;
    }
    return current;
}

QDateTime EntryTime(const tm_unz& t)
{
    const QDate date(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday));
    const QTime time(int(t.tm_hour), int(t.tm_min), int(t.tm_sec));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

void ReadCurrentEntryInto(unzFile unz, QIODevice* out, const QString& entryName)
{
    if (unzOpenCurrentFile(unz) != UNZ_OK)
        Fail(TextDamagedArchive, entryName);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const int n = unzReadCurrentFile(unz, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            unzCloseCurrentFile(unz);
            Fail(TextDamagedArchive, entryName);
        }
        if (n == 0)
            break;
        if (out && out->write(buffer.constData(), n) != n) {
            unzCloseCurrentFile(unz);
            Fail(TextCannotWriteUnpacked, entryName);
        }
    }
    if (unzCloseCurrentFile(unz) != UNZ_OK)
        Fail(TextDamagedArchive, entryName);
}

// Reads every entry's data to its end, counting it against the size cap; the checksum is
// checked on closing.
qint64 CheckEntryData(unzFile unz, const QString& entryName, qint64 remaining)
{
    if (unzOpenCurrentFile(unz) != UNZ_OK)
        Fail(TextDamagedArchive, entryName);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(unz, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            unzCloseCurrentFile(unz);
            Fail(TextDamagedArchive, entryName);
        }
        if (n == 0)
            break;
        total += n;
        if (total > remaining) {
            unzCloseCurrentFile(unz);
            Fail(TextArchiveTooLarge, entryName);
        }
    }
    if (unzCloseCurrentFile(unz) != UNZ_OK)
        Fail(TextDamagedArchive, entryName);
    return total;
}

QList<tCheckedEntry> CheckArchive(unzFile unz, const tUnpackLimits& limits, const QString& archivePath)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(unz, &global) != UNZ_OK)
        Fail(TextDamagedArchive, archivePath);
    if (global.number_entry > ZPOS64_T(limits.maxEntries))
        Fail(TextTooManyEntries, archivePath);

    QList<tCheckedEntry> entries;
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

        const std::optional<QString> name = DecodeEntryName(raw, info.flag);
        QString shown = name.value_or(QString::fromLatin1(raw.toPercentEncoding()));
        for (QChar& c : shown) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = u'?';
        }
        tCheckedEntry entry;
        const std::optional<QStringList> parts = name ? CleanEntryName(*name, entry.folder) : std::nullopt;
        if (!parts)
            Fail(TextHostileEntryName, shown.isEmpty() ? QStringLiteral("\"\"") : shown);
        entry.parts = *parts;
        if (IsLinkEntry(info))
            Fail(TextLinkInArchive, shown);
        if ((info.flag & 1u) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED))
            Fail(TextUnsupportedEntry, shown);

        const QString key = entry.parts.join(u'/').toLower();
        for (qsizetype i = 1; i < entry.parts.size(); ++i)
            folderKeys.insert(QStringList(entry.parts.mid(0, i)).join(u'/').toLower());
        if (entry.folder) {
            folderKeys.insert(key);
        } else {
            fileKeys.insert(key);
            if (info.uncompressed_size > ZPOS64_T(limits.maxTotalBytes - total))
                Fail(TextArchiveTooLarge, shown);
            total += CheckEntryData(unz, shown, limits.maxTotalBytes - total);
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
    return entries;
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

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        Fail(TextCannotWriteArchive, target);
    zlib_filefunc64_def functions = DeviceFunctions();
    tZipCloser zip{zipOpen2_64(static_cast<QIODevice*>(&out), APPEND_STATUS_CREATE, nullptr, &functions)};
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
    if (closed != ZIP_OK || !out.commit())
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
    QFile in(archive.isEmpty() ? archivePath : archive);
    if (archive.isEmpty() || !in.open(QIODevice::ReadOnly))
        Fail(TextCannotOpenArchive, archivePath);
    zlib_filefunc64_def functions = DeviceFunctions();
    tUnzCloser unz{unzOpen2_64(static_cast<QIODevice*>(&in), &functions)};
    if (!unz.unz)
        Fail(TextDamagedArchive, archivePath);

    const QList<tCheckedEntry> entries = CheckArchive(unz.unz, limits, archivePath);

    if (!QDir().mkpath(targetFolder))
        Fail(TextCannotWriteUnpacked, targetFolder);
    const QString root = QFileInfo(targetFolder).canonicalFilePath();
    if (root.isEmpty())
        Fail(TextCannotWriteUnpacked, targetFolder);

    tUnpacked result;
    bool namedProgramFound = false;
    const QString programName = QFileInfo(archivePath).completeBaseName() + QStringLiteral(".bpr");
    for (const tCheckedEntry& entry : entries) {
        const QString entryName = entry.parts.join(u'/');
        if (entry.folder) {
            MakeFolderInside(root, entry.parts, entryName);
            continue;
        }
        const QString parent = MakeFolderInside(root, entry.parts.mid(0, entry.parts.size() - 1), entryName);
        const QString wanted = parent + u'/' + entry.parts.last();
        const QString path = QFileInfo(wanted).isSymLink() ? wanted : SpellingForSave(wanted);
        const QFileInfo pathInfo(path);
        if (pathInfo.isSymLink())
            Fail(TextLinkInArchive, entryName);
        if (!IsInside(QFileInfo(pathInfo.absolutePath()).canonicalFilePath(), root))
            Fail(TextHostileEntryName, entryName);

        QSaveFile out(path);
        if (unzGoToFilePos64(unz.unz, &entry.pos) != UNZ_OK)
            Fail(TextDamagedArchive, archivePath);
        if (!out.open(QIODevice::WriteOnly))
            Fail(TextCannotWriteUnpacked, path);
        ReadCurrentEntryInto(unz.unz, &out, entryName);
        if (!out.commit())
            Fail(TextCannotWriteUnpacked, path);
        const QDateTime when = EntryTime(entry.time);
        if (when.isValid()) {
            QFile stamped(path);
            if (stamped.open(QIODevice::ReadOnly))
                stamped.setFileTime(when, QFileDevice::FileModificationTime);
        }

        if (!result.files.contains(path))
            result.files.append(path);
        if (!namedProgramFound && entry.parts.last().endsWith(QStringLiteral(".bpr"), Qt::CaseInsensitive)) {
            namedProgramFound = entry.parts.last().compare(programName, Qt::CaseInsensitive) == 0;
            if (namedProgramFound || result.programFile.isEmpty())
                result.programFile = path;
        }
    }
    return result;
}

QString UnpackFolderFor(const QString& archivePath)
{
    const QString folder = QFileInfo(archivePath).absolutePath();
    QTemporaryFile probe(folder + QStringLiteral("/TMPXXXXXX"));
    if (probe.open())
        return folder;
    return QDir::tempPath();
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

QString OpenProjectFile(const QString& chosen, bool preferPacked)
{
    const tOpenTarget target = ResolveOpenName(chosen, preferPacked, ExistsCaseInsensitive);
    if (target.kind == tOpenTarget::tKind::Program) {
        const QString existing = FindPathCaseInsensitive(target.path);
        return existing.isEmpty() ? target.path : existing;
    }
    const QString archive = FindPathCaseInsensitive(target.path);
    const tUnpacked unpacked = UnpackProject(archive, UnpackFolderFor(archive));
    if (unpacked.programFile.isEmpty())
        throw tError::WithMessage(tErrorKind::File,
                                  Text(TextNoProgramInProject).arg(QFileInfo(archive).completeBaseName()));
    return unpacked.programFile;
}

}  // namespace kortie::formats
