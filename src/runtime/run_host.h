// What a running program needs from the world around it: the clock, random numbers, the
// calendar, questions and messages, the beep, sound, and a way to let time pass while the
// program waits. The engine never touches a window; the run window's host answers with
// the real clock and message boxes, the headless host with a virtual clock that jumps to
// the next due moment, scripted answers and a log, so two headless runs agree byte for byte.
#pragma once

#include "base/clock.h"
#include "base/random_source.h"
#include "runtime/file_entry.h"

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kortie::platform {
class tJoystick;
class tSoundPlayer;
}

namespace kortie::runtime {

// What the keyboard input window shows and accepts.
struct tInputRequest {
    QString text;         // the text it opens with
    QRect box;            // in the run window's pixels, the scene's margin included
    int maxLength = 15;   // how many characters may be typed
    int caret = -1;       // where the caret stands; −1: the whole text selected
    bool numeric = false; // only digits, ",", "-" and Backspace are taken
    QColor foreground = Qt::black;
    QColor background = Qt::white;
};

// One playing of a medium on a channel (0 WAVE, 1 MIDI, 2 CD, 3 AVI): a file's range in
// milliseconds, or a CD track; a video with the rectangle of the scene it shows in.
struct tMediaPlay {
    int channel = 0;
    QString file;        // WAVE and MIDI
    int track = 0;       // CD
    int64_t fromMs = 0;
    int64_t toMs = 0;    // past the start; never beyond the medium's length
    int64_t atMs = 0;    // when it begins on the run's clock
    QRect rect;          // AVI: scene pixels, both corners inside
    bool stretch = false;  // AVI: the picture fills the rectangle (a rectangle was given)
};

// What the input window gave back: the text, and whether Esc closed it.
struct tInputResult {
    QString text;
    bool cancelled = false;
};

class tRunHost {
public:
    tRunHost();
    virtual ~tRunHost();

    // Milliseconds on a monotonic clock; the engine subtracts the time spent paused.
    virtual const tClock& Clock() const = 0;
    virtual tRandomSource& Random() = 0;
    // The calendar date and time that time and date terms read.
    virtual QDateTime CurrentDateTime() const = 0;

    // Lets the application live until the clock reaches `dueMs` or something the run
    // waits for happens (a key, the end button); the engine checks its state afterwards.
    // Used where a statement waits in the middle of a program (a helper called from an
    // expression, a timed wait).
    virtual void WaitUntil(int64_t dueMs) = 0;

    // The run has taken a slice of steps, or waits inside one: a display of the program's
    // variables may show them now. Called at most once a slice; nothing by default.
    virtual void SliceDone() {}
    // How many slices of nothing but quick statements the engine may run within one call
    // of Slice, as if the host had called it again after each without doing anything in
    // between (no key delivered, no limit looked at, no repaint); one by default.
    virtual int SlicesAtOnce() const { return 1; }

    // A run-time question: the text ends with "\nZatrzymać program?". True to stop.
    virtual bool AskStop(const QString& caption, const QString& text) = 0;
    // A message the run shows: a program error, or why the run was stopped.
    virtual void ShowMessage(const QString& caption, const QString& text) = 0;

    // A system beep of a kind (0 the default sound).
    virtual void Beep(int kind) = 0;
    // Places the mouse pointer over a pixel of the scene (it may lie over the margins).
    virtual void MovePointer(QPointF scenePoint) = 0;
    // The player of the wizard's sounds and the program's WAVE files; may be null.
    virtual platform::tSoundPlayer* SoundPlayer() = 0;

    // The media service. The engine times every playing itself on the run's clock (so a
    // run without a sound card goes on as if it had heard it); the host only makes it
    // heard. A playing replaces whatever the channel played; pausing keeps the place.
    virtual void MediaPlay(const tMediaPlay& play);
    virtual void MediaStop(int channel);
    virtual void MediaPause(int channel, bool paused);
    // Whether a CD drive with an audio disc answers; none by default.
    virtual bool CdAvailable();
    // The length in milliseconds of CD track `track`, nothing when the disc has no such track.
    virtual std::optional<int64_t> CdTrackLength(int track);
    // The length in milliseconds of a video that is not an AVI file (an AVI file's head is
    // read by the engine itself), as the host's media player finds it; nothing when it
    // cannot play the file. None by default: a host without a media player (the headless
    // one) knows AVI files only, and any other file is the player's question at once.
    virtual std::optional<int64_t> VideoLengthMs(const QString& file);

    // Shows the keyboard input window and returns once Enter or Esc closes it; the
    // application's events go on meanwhile.
    virtual tInputResult ReadInput(const tInputRequest& request) = 0;

    // The raw position of joystick 1 or 2, nothing when none answers. The system's
    // joysticks, opened when first read.
    virtual std::optional<QPoint> JoystickPosition(int joystick);

    // The question before a program deletes, renames or replaces a file or folder; true for
    // yes. A host that cannot ask answers no, so nothing is lost.
    virtual bool Confirm(const QString& caption, const QString& text);

    // Asks whether the program may start another program, shown by its whole command line
    // ("Program chce uruchomić: …"); the answer is no unless the user says yes.
    virtual bool AllowStart(const QString& commandLine);
    // Starts a file entry's file or application, detached from the run. By default the
    // system starts it; raises "Nie można uruchomić aplikacji." when it cannot.
    virtual void Launch(const tLaunch& launch);

private:
    std::array<std::unique_ptr<platform::tJoystick>, 2> mJoysticks;
};

}  // namespace kortie::runtime
