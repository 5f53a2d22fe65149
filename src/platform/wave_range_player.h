// The player of the program's WAVE channel: it plays a range of a WAVE file exact to the
// sample frame (the samples are read by the file's own reader and handed to the audio
// output), pauses and resumes in place, and says when the range has been played. Without
// an audio output device (or with KORTIE_SILENT set) it plays silently: the range is timed
// by its length, so its end is still announced.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace kortie::platform {

class tWaveRangePlayer final : public QObject {
    Q_OBJECT
public:
    // The most sample bytes one range plays (about six minutes of CD-quality stereo).
    static constexpr int64_t MaxRangeBytes = 64 * 1024 * 1024;

    explicit tWaveRangePlayer(QObject* parent = nullptr);
    ~tWaveRangePlayer() override;

    // Plays `fromMs`..`toMs` of the file; false (nothing playing) when it is no WAVE file
    // this system plays. A range past the data is cut to it.
    bool Play(const QString& file, int64_t fromMs, int64_t toMs);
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
