// The drive is spoken to through the kernel's CD-ROM interface: the table of contents in
// minutes, seconds and frames, and the drive's own play, pause, resume and stop orders. The
// device is opened without blocking (an empty drive must not hold the run up) and kept
// open while it answers; a drive that stops answering is closed and opened again later.
#include "platform/cd_drive.h"

#include <QFile>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kortie::platform {

namespace {

constexpr int FramesPerSecond = 75;
constexpr int64_t FramesPerMinute = 60 * FramesPerSecond;

int64_t FrameOf(const cdrom_msf0& msf)
{
    return msf.minute * FramesPerMinute + msf.second * FramesPerSecond + msf.frame;
}

cdrom_msf0 MsfOf(int64_t frame)
{
    cdrom_msf0 msf{};
    msf.minute = uint8_t(frame / FramesPerMinute);
    msf.second = uint8_t(frame / FramesPerSecond % 60);
    msf.frame = uint8_t(frame % FramesPerSecond);
    return msf;
}

}  // namespace

std::optional<int64_t> CdTrackLengthMs(const std::vector<tCdTocEntry>& toc, int track)
{
    for (size_t i = 0; i + 1 < toc.size(); ++i) {
        if (toc[i].track != track)
            continue;
        const int64_t frames = toc[i + 1].startFrame - toc[i].startFrame;
        if (!toc[i].audio || frames <= 0)
            return std::nullopt;
        return frames * 1000 / FramesPerSecond;
    }
    return std::nullopt;
}

QString tCdDrive::DefaultDevice()
{
    return QFile::exists(QStringLiteral("/dev/cdrom")) ? QStringLiteral("/dev/cdrom") : QStringLiteral("/dev/sr0");
}

tCdDrive::tCdDrive(QString devicePath) : mPath(std::move(devicePath)) {}

tCdDrive::~tCdDrive()
{
    if (mFd >= 0)
        ::close(mFd);
}

bool tCdDrive::Open()
{
    if (mFd < 0)
        mFd = ::open(QFile::encodeName(mPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (mFd < 0)
        return false;
    if (::ioctl(mFd, CDROM_DRIVE_STATUS, CDSL_CURRENT) != CDS_DISC_OK) {
        ::close(mFd);
        mFd = -1;
        return false;
    }
    return true;
}

bool tCdDrive::Ready()
{
    if (!Open())
        return false;
    const int disc = ::ioctl(mFd, CDROM_DISC_STATUS, 0);
    return disc == CDS_AUDIO || disc == CDS_MIXED;
}

std::vector<tCdTocEntry> tCdDrive::ReadToc()
{
    std::vector<tCdTocEntry> toc;
    cdrom_tochdr header{};
    if (!Open() || ::ioctl(mFd, CDROMREADTOCHDR, &header) != 0 || header.cdth_trk0 > header.cdth_trk1)
        return toc;
    for (int t = header.cdth_trk0; t <= header.cdth_trk1 + 1; ++t) {
        const bool leadOut = t > header.cdth_trk1;
        cdrom_tocentry entry{};
        entry.cdte_track = uint8_t(leadOut ? CDROM_LEADOUT : t);
        entry.cdte_format = CDROM_MSF;
        if (::ioctl(mFd, CDROMREADTOCENTRY, &entry) != 0)
            return {};
        toc.push_back({leadOut ? 0 : t, FrameOf(entry.cdte_addr.msf), (entry.cdte_ctrl & CDROM_DATA_TRACK) == 0});
    }
    return toc;
}

std::optional<int64_t> tCdDrive::TrackLengthMs(int track)
{
    if (!Ready())
        return std::nullopt;
    return CdTrackLengthMs(ReadToc(), track);
}

bool tCdDrive::Play(int track)
{
    const std::vector<tCdTocEntry> toc = ReadToc();
    for (size_t i = 0; i + 1 < toc.size(); ++i) {
        if (toc[i].track != track || !toc[i].audio)
            continue;
        const cdrom_msf0 from = MsfOf(toc[i].startFrame);
        // The end is the last frame before the next track begins.
        const cdrom_msf0 to = MsfOf(toc[i + 1].startFrame - 1);
        cdrom_msf msf{};
        msf.cdmsf_min0 = from.minute;
        msf.cdmsf_sec0 = from.second;
        msf.cdmsf_frame0 = from.frame;
        msf.cdmsf_min1 = to.minute;
        msf.cdmsf_sec1 = to.second;
        msf.cdmsf_frame1 = to.frame;
        return ::ioctl(mFd, CDROMPLAYMSF, &msf) == 0;
    }
    return false;
}

void tCdDrive::SetPaused(bool paused)
{
    if (mFd >= 0)
        ::ioctl(mFd, paused ? CDROMPAUSE : CDROMRESUME);
}

void tCdDrive::Stop()
{
    if (mFd >= 0)
        ::ioctl(mFd, CDROMSTOP);
}

}  // namespace kortie::platform
