// The host of a run without a window: a virtual clock that jumps straight to the next due
// moment, a seeded random source, a fixed calendar start, scripted key presses, a fixed
// answer to every question, and a log of every message and question shown. Two runs with
// the same program, seed, start and input give the same results, byte for byte.
#pragma once

#include "platform/sound_player.h"
#include "runtime/run_engine.h"
#include "runtime/run_host.h"

#include <QJsonArray>
#include <QPointF>
#include <QStringList>
#include <vector>

namespace kortie::runtime {

// Input at a moment of the virtual clock: Esc, any key (Enter), a key pressed and
// released, pressed or released alone (by key code), a typed character, a click, the
// pointer moved, a joystick's position, the pause button down or up, or a line typed into
// the keyboard input window (closed with Enter, or with Esc).
struct tScriptedKey {
    enum class tAction {
        Esc, AnyKey, Stroke, Press, Release, Character, Click, Move, Joystick, Pause, Continue, Line, LineCancelled
    };
    int64_t atMs = 0;
    bool esc = false;  // kept for scripts built in code: true is Esc, false any key
    tAction action = tAction::AnyKey;
    int code = 0;      // a key code, a character, or a joystick's number
    QPointF point;     // a scene pixel, or a joystick's raw position
    QString text;      // a line typed into the input window
};

// Reads a script of input, one event per line: "MS esc", "MS key" (any key), "MS key CODE"
// (the key with that key code pressed and released), "MS press CODE", "MS release CODE",
// "MS char C" (a typed character: one character, or its code), "MS click X Y" (the left
// mouse button pressed and released at a scene pixel), "MS move X Y" (the pointer moved),
// "MS joystick N X Y" (joystick 1 or 2 at a raw position), "MS pause" and "MS continue"
// (the pause button), "MS line TEXT" (typed into the keyboard input window, then Enter)
// and "MS line-esc" (the window closed with Esc). A line waits for the window to open;
// keys struck before it went into the window. Empty lines and lines starting with '#'
// are ignored. Nothing, with `error` set, for a line it cannot read.
std::optional<std::vector<tScriptedKey>> ParseKeyScript(const QString& text, QString* error);

// Reads the lengths of a pretended CD's tracks: milliseconds separated by commas
// ("180000,240500"); nothing for an empty text or a length that is not a whole number of
// at least 1 ms.
std::optional<std::vector<int64_t>> ParseCdDisc(const QString& text);

class tHeadlessHost final : public tRunHost {
public:
    tHeadlessHost(uint64_t seed, const QDateTime& start);

    void SetKeys(std::vector<tScriptedKey> keys);
    void SetAnswerStop(bool stop) { mAnswerStop = stop; }
    // The answer to the questions before files and folders change (no unless set).
    void SetAnswerConfirm(bool yes) { mAnswerConfirm = yes; }
    // Whether the program may start other programs; and whether anything is started at all.
    void SetAllowStart(bool allow) { mAllowStart = allow; }
    void SetEngine(tRunEngine* engine) { mEngine = engine; }
    // The disc in the host's pretended CD drive: the lengths of its audio tracks 1, 2, …
    // in milliseconds; nothing (the default) for no drive at all.
    void SetCdDisc(std::optional<std::vector<int64_t>> trackLengthsMs) { mCdDisc = std::move(trackLengthsMs); }

    const tClock& Clock() const override { return mClock; }
    tRandomSource& Random() override { return mRandom; }
    QDateTime CurrentDateTime() const override { return mStart.addMSecs(mClock.NowMs()); }
    void WaitUntil(int64_t dueMs) override;
    bool AskStop(const QString& caption, const QString& text) override;
    void ShowMessage(const QString& caption, const QString& text) override;
    void Beep(int) override {}
    void MovePointer(QPointF) override {}  // no pointer to move; the run keeps its position
    // While Run drives the engine and no key waits to be delivered, before the time limit:
    // between slices Run then only moves the clock to the schedule, which a slice of quick
    // statements leaves due.
    int SlicesAtOnce() const override
    {
        return mRunning && mNextKey >= mKeys.size() && (mMaxMs < 0 || mClock.NowMs() < mMaxMs) ? 64 : 1;
    }
    platform::tSoundPlayer* SoundPlayer() override { return &mSound; }
    // Nothing is heard: each playing, stop and pause is recorded with its virtual time.
    void MediaPlay(const tMediaPlay& play) override;
    void MediaStop(int channel) override;
    void MediaPause(int channel, bool paused) override;
    bool CdAvailable() override { return mCdDisc.has_value(); }
    std::optional<int64_t> CdTrackLength(int track) override;
    // The next scripted line; a run that opens the window with none left is blocked.
    tInputResult ReadInput(const tInputRequest& request) override;
    // The scripted position of the joystick, nothing before the script gives one.
    std::optional<QPoint> JoystickPosition(int joystick) override;
    // The question is recorded in the messages and answered as SetAllowStart says.
    bool AllowStart(const QString& commandLine) override;
    // The question is recorded in the messages and answered as SetAnswerConfirm says.
    bool Confirm(const QString& caption, const QString& text) override;
    // The launch is recorded in the messages as "[uruchom] TARGET ARGS"; it is made only
    // when starting is allowed, so by default a headless run starts nothing, not even a
    // document's application.
    void Launch(const tLaunch& launch) override;

    int64_t NowMs() const { return mClock.NowMs(); }
    // Every message and question shown, in order.
    const QStringList& Messages() const { return mMessages; }
    // Every media action, in order: {"channel", "action" (play, stop, pause, resume),
    // "at_ms" on the host's clock (paused time included), and for a playing "file" (its
    // name) or "track", "from_ms", "to_ms"; a video's also "rect" [x1, y1, x2, y2] in scene
    // pixels and "stretch"}.
    const QJsonArray& Media() const { return mMedia; }

    // Runs the engine to its end, or until the virtual clock passes `maxMs` (−1: no limit).
    void Run(tRunEngine& engine, int64_t maxMs);

private:
    tManualClock mClock;
    tSeededRandom mRandom;
    QDateTime mStart;
    std::vector<tScriptedKey> mKeys;
    size_t mNextKey = 0;
    // Run is driving the engine, to the virtual time `mMaxMs` (−1: no limit).
    bool mRunning = false;
    int64_t mMaxMs = -1;
    std::vector<tScriptedKey> mLines;
    size_t mNextLine = 0;
    std::array<std::optional<QPoint>, 2> mJoysticks;
    bool mAnswerStop = false;
    bool mAnswerConfirm = false;
    bool mAllowStart = false;
    tRunEngine* mEngine = nullptr;
    platform::tRecordingSoundPlayer mSound;
    QStringList mMessages;
    QJsonArray mMedia;
    std::optional<std::vector<int64_t>> mCdDisc;

    void DeliverKeys();
};

}  // namespace kortie::runtime
