// The CD channel's drive: whether a drive answers with an audio disc in it, how long each
// audio track of the disc is, and playing a track from its start to the start of the next
// (the disc's end for the last one) with pause, resume and stop. The system's drive is
// asked afresh at every question, so a disc put in or taken out during a run is noticed;
// the drive plays through its own audio output. Few machines have a drive: then it is
// never ready and every question has the answer "no".
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kortie::platform {

// One entry of a disc's table of contents: where a track starts (in frames of 1/75 s) and
// whether it holds sound; the lead-out entry closes the list.
struct tCdTocEntry {
    int track = 0;
    int64_t startFrame = 0;
    bool audio = true;
};

// The length in milliseconds of track `track` of a table of contents whose last entry is
// the lead-out: from its start to the next entry's; nothing for a track not on the disc or
// one that holds data, not sound.
std::optional<int64_t> CdTrackLengthMs(const std::vector<tCdTocEntry>& toc, int track);

class tCdDrive {
public:
    // The system's drive: /dev/cdrom, or /dev/sr0 where that link is missing.
    static QString DefaultDevice();

    explicit tCdDrive(QString devicePath = DefaultDevice());
    ~tCdDrive();
    tCdDrive(const tCdDrive&) = delete;
    tCdDrive& operator=(const tCdDrive&) = delete;

    // Whether the drive answers with a disc that holds sound.
    bool Ready();
    // The length of an audio track of the disc in the drive; nothing without one.
    std::optional<int64_t> TrackLengthMs(int track);
    // Plays a track to the start of the next; false when the drive cannot.
    bool Play(int track);
    void SetPaused(bool paused);
    void Stop();

private:
    QString mPath;
    int mFd = -1;

    bool Open();
    std::vector<tCdTocEntry> ReadToc();
};

}  // namespace kortie::platform
