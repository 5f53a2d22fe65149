// The CD drive: a track's length runs from its start to the next entry of the disc's table
// of contents (the lead-out for the last), a data track or one the disc lacks has none;
// where no drive answers (this machine, a missing device, a file that is no drive) the
// drive is not ready, knows no track and plays nothing.
#include "platform/cd_drive.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kortie::platform {
namespace {

TEST(CdDrive, TrackLengthsRunToTheNextEntryOfTheTableOfContents)
{
    // Track 1 at 2 s (150 frames), track 2 (data) at 3 min, track 3 at 3 min 30.5 s, the
    // lead-out at 4 min.
    const std::vector<tCdTocEntry> toc = {
        {1, 150, true}, {2, 180 * 75, false}, {3, 210 * 75 + 37, true}, {0, 240 * 75, true}};
    struct tCase {
        int track;
        std::optional<int64_t> ms;
    };
    const tCase cases[] = {
        {1, (180 * 75 - 150) * 1000 / 75},
        {2, std::nullopt},                  // data, not sound
        {3, (30 * 75 - 37) * 1000 / 75},    // the last track ends at the lead-out
        {4, std::nullopt},                  // not on the disc
        {0, std::nullopt},
        {-1, std::nullopt},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(CdTrackLengthMs(toc, c.track), c.ms) << "track " << c.track;
    EXPECT_EQ(CdTrackLengthMs({}, 1), std::nullopt);
    // A table whose entries do not move forward has no length to give.
    EXPECT_EQ(CdTrackLengthMs({{1, 900, true}, {0, 900, true}}, 1), std::nullopt);
}

TEST(CdDrive, WithoutADriveNothingIsReadyOrPlayed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nie_naped"));
    test::Write(file, QByteArray(4096, '\0'));
    for (const QString& path : {dir.filePath(QStringLiteral("brak")), file, QStringLiteral("/dev/null")}) {
        tCdDrive drive(path);
        EXPECT_FALSE(drive.Ready()) << path.toStdString();
        EXPECT_EQ(drive.TrackLengthMs(1), std::nullopt);
        EXPECT_FALSE(drive.Play(1));
        drive.SetPaused(true);
        drive.Stop();
    }
}

}  // namespace
}  // namespace kortie::platform
