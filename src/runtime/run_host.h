// What a running program needs from the world around it: the clock, random numbers, the
// calendar, questions and messages, the beep, sound, and a way to let time pass while the
// program waits. The engine never touches a window; the run window's host answers with
// the real clock and message boxes, the headless host with a virtual clock that jumps to
// the next due moment, scripted answers and a log, so two headless runs agree byte for byte.
#pragma once

#include "base/clock.h"
#include "base/random_source.h"

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <cstdint>

namespace kortie::platform {
class tSoundPlayer;
}

namespace kortie::runtime {

class tRunHost {
public:
    virtual ~tRunHost() = default;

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
};

}  // namespace kortie::runtime
