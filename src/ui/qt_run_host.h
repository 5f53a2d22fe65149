// The host of a run inside the run window: the real monotonic clock, random numbers seeded
// from the system, the calendar, message boxes and the system beep. While a statement waits,
// the host keeps the application's events flowing until the moment comes, the run ends or
// the window wakes it (a key, the pause or end button). In evaluation mode nothing is shown:
// each message or question replaces the result file's content, and every question is
// answered "no", so the run goes on as it would after that answer; the question before
// another program starts is answered as the command line's "--allow-start" says.
#pragma once

#include "base/clock.h"
#include "base/random_source.h"
#include "platform/cd_drive.h"
#include "platform/midi_player.h"
#include "platform/sound_player.h"
#include "platform/wave_range_player.h"
#include "runtime/run_host.h"
#include "ui/scene_view.h"
#include "ui/video_panel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QEventLoop;
class QMessageBox;

namespace kortie::formats {
struct tWaveInfo;
}

namespace kortie::runtime {
class tRunEngine;
}

namespace kortie::ui {


// The sample frames of a WAVE file's range [fromMs, toMs), as the range player takes them.
platform::tSampleRange WaveSampleRange(const formats::tWaveInfo& info, int64_t fromMs, int64_t toMs);

// The question before a program starts another one: the whole command line, "yes" and "no",
// "no" the default and the answer to Esc. The box is made on the heap for its caller to run.
QMessageBox* NewAllowStartBox(QWidget* parent, const QString& commandLine);

class tQtRunHost final : public runtime::tRunHost {
public:
    // `player` plays the wizard's and the program's sounds; null makes the system's player.
    explicit tQtRunHost(std::unique_ptr<platform::tSoundPlayer> player = nullptr);
    ~tQtRunHost() override;
    tQtRunHost(const tQtRunHost&) = delete;
    tQtRunHost& operator=(const tQtRunHost&) = delete;

    // The engine whose end ends a wait.
    void SetEngine(const runtime::tRunEngine* engine) { mEngine = engine; }
    // The window message boxes belong to; it is hidden before a message that ends the run.
    void SetWindow(QWidget* window) { mWindow = window; }
    // The messages that end a run are left to the run's caller, which shows them with the
    // outcome once it has shown where the run ended; the outcome holds caption and text.
    void SetMessagesToCaller(bool on) { mMessagesToCaller = on; }
    // What to do when the run has taken a slice (the variable display follows it).
    void SetSliceDone(std::function<void()> sliceDone) { mSliceDone = std::move(sliceDone); }
    // The view the AVI panel is shown over.
    void SetSceneView(tSceneView* view) { mView = view; }
    // The AVI panel now shown, if any.
    tVideoPanel* VideoPanel() const { return mVideo; }
    // Evaluation mode: no message box is shown; each message goes into the result file
    // (nowhere when `resultFile` is empty) and every question is answered "no".
    void SetEvaluationMode(const QString& resultFile)
    {
        mEvaluating = true;
        mResultFile = resultFile;
    }
    const QString& ResultFile() const { return mResultFile; }
    // Evaluation mode's answer to the question before another program starts.
    void SetAllowStart(bool allow) { mAllowStart = allow; }
    bool Evaluating() const { return mEvaluating; }

    // Creates the result file or empties it; false with `error` set when it cannot be written.
    static bool StartResultFile(const QString& path, QString* error);

    // Ends the wait in progress, if any, at the next turn of the event loop.
    void Wake();
    // Whether a wait, a question, a message or the input window is running an event loop
    // of its own: the run window must outlive it, so the run does not end meanwhile.
    bool InNestedLoop() const { return mNested > 0; }

    void MovePointer(QPointF scenePoint) override;
    const tClock& Clock() const override { return mClock; }
    tRandomSource& Random() override { return mRandom; }
    QDateTime CurrentDateTime() const override;
    void WaitUntil(int64_t dueMs) override;
    bool AskStop(const QString& caption, const QString& text) override;
    bool AllowStart(const QString& commandLine) override;
    // A Yes/No box whose No is the default and Esc; evaluation mode writes the question to
    // the result file and answers no.
    bool Confirm(const QString& caption, const QString& text) override;
    void ShowMessage(const QString& caption, const QString& text) override;
    void Beep(int kind) override;
    void SliceDone() override
    {
        if (mSliceDone)
            mSliceDone();
    }
    // The run window reads keys, repaints and looks at the clock between calls of Slice;
    // slices of quick statements take well under a microsecond each.
    int SlicesAtOnce() const override { return 8; }
    platform::tSoundPlayer* SoundPlayer() override { return mPlayer.get(); }
    // The WAVE channel plays through the range player and MIDI through the synthesizer's
    // player; a video plays in a panel over the scene view (a new one replaces it, a stop
    // removes it); a CD track plays in the system's drive.
    void MediaPlay(const runtime::tMediaPlay& play) override;
    void MediaStop(int channel) override;
    void MediaPause(int channel, bool paused) override;
    // The system's CD drive, asked afresh each time.
    bool CdAvailable() override { return CdDrive().Ready(); }
    std::optional<int64_t> CdTrackLength(int track) override { return CdDrive().TrackLengthMs(track); }
    platform::tCdDrive& CdDrive();
    // A video that is no AVI file is loaded by the media player, without being shown, while
    // the application's events go on; the run's end gives up on it and stops the statement,
    // and a player that has not answered within VideoProbeLimitMs counts as unable to play
    // the file. A length found is kept for the file as long as it is unchanged.
    std::optional<int64_t> VideoLengthMs(const QString& file) override;
    static constexpr int64_t VideoProbeLimitMs = 5000;
    // The WAVE channel's player, made at its first use.
    platform::tWaveRangePlayer& WavePlayer();
    // The MIDI channel's player, made at its first use.
    platform::tMidiPlayer& MidiPlayer();
    // The input window: a line edit over the run window, in the fixed-pitch face, until
    // Enter or Esc (or the end of the run, which counts as Esc).
    runtime::tInputResult ReadInput(const runtime::tInputRequest& request) override;

private:
    tSystemClock mClock;
    tSystemRandom mRandom;
    std::unique_ptr<platform::tSoundPlayer> mPlayer;
    std::unique_ptr<platform::tWaveRangePlayer> mWave;
    std::unique_ptr<platform::tMidiPlayer> mMidi;
    std::unique_ptr<platform::tCdDrive> mCd;
    QHash<QString, std::optional<int64_t>> mVideoLengths;  // by file, size and time of change
    const runtime::tRunEngine* mEngine = nullptr;
    QPointer<QWidget> mWindow;
    QPointer<tSceneView> mView;
    QPointer<tVideoPanel> mVideo;
    bool mEvaluating = false;
    bool mAllowStart = false;
    bool mMessagesToCaller = false;
    QString mResultFile;
    std::function<void()> mSliceDone;
    // The innermost wait's event loop, and a count that grows at every wake, so that
    // every wait open when the wake came ends, nested ones included.
    QEventLoop* mLoop = nullptr;
    uint64_t mWakes = 0;
    int mNested = 0;

    // Counts one nested event loop for as long as it lives.
    struct tNestedScope {
        explicit tNestedScope(int& depth) : mDepth(depth) { ++mDepth; }
        ~tNestedScope() { --mDepth; }
        tNestedScope(const tNestedScope&) = delete;
        tNestedScope& operator=(const tNestedScope&) = delete;
        int& mDepth;
    };
    // Runs a message box in its own event loop; the box lives on the heap, so nothing
    // that happens meanwhile can free it under the loop. Returns the button pressed.
    int RunBox(QMessageBox* box);

    void WriteResult(const QString& text);
};

}  // namespace kortie::ui
