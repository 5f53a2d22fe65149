// The player of the program's WAVE channel: it plays a range of sample frames of a file
// (found by the WAVE file reader of its caller) exact to the frame, on a thread of its own
// (the range is read and fed to the audio output there, so the caller never waits on the
// disc or the device), pauses and resumes in place, and says when the range has been
// played. Without an audio output device (or with KORTIE_SILENT set) it plays silently: the
// range is timed by its length, so its end is still announced.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace kortie::platform {

// Where a range of samples lies in a file and how they are laid out.
struct tSampleRange {
    enum class tSample : uint8_t { UInt8, Int16, Int24, Int32, Float32 };
    tSample sample = tSample::Int16;
    int channels = 1;
    int sampleRate = 8000;
    int bytesPerFrame = 2;
    int64_t offset = 0;  // of the first frame, from the start of the file
    int64_t frames = 0;
};

class tWaveRangePlayer final : public QObject {
    Q_OBJECT
public:
    // The most sample bytes one range plays (about six minutes of CD-quality stereo).
    static constexpr int64_t MaxRangeBytes = 64 * 1024 * 1024;

    explicit tWaveRangePlayer(QObject* parent = nullptr);
    ~tWaveRangePlayer() override;

    // Plays the range of the file; false (nothing playing) when it is empty or cannot be
    // read. A range past the file's end plays what is there.
    bool Play(const QString& file, const tSampleRange& range);
    void Stop();
    void SetPaused(bool paused);
    bool Playing() const;
    // Whether sound really goes to a device (false: timed silently).
    bool Audible() const;

Q_SIGNALS:
    // The range has been played to its end (never after Stop).
    void Finished();

private:
    struct tImpl;
    std::unique_ptr<tImpl> mImpl;
};

}  // namespace kortie::platform
