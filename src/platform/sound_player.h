// Sound behind a small interface: the wizard's effects (and later the program's WAVE
// files) start without waiting and stop on request. The program uses the audio stack;
// tests and machines without an audio device use a silent player that records what
// would have been heard.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace kortie::platform {

class tSoundPlayer {
public:
    virtual ~tSoundPlayer() = default;
    // Starts a WAVE file, a path on disk or a ":/" resource, without waiting. Another
    // sound that was playing stops first; a repeat of the same sound may overlap its
    // earlier copy. False when the file cannot be played.
    virtual bool Play(const QString& source) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
};

// Plays nothing and keeps a log: "play <source>" and "stop" lines, in order.
class tRecordingSoundPlayer final : public tSoundPlayer {
public:
    bool Play(const QString& source) override
    {
        mLog << QStringLiteral("play ") + source;
        mPlaying = true;
        return true;
    }
    void Stop() override
    {
        mLog << QStringLiteral("stop");
        mPlaying = false;
    }
    bool IsPlaying() const override { return mPlaying; }

    const QStringList& Log() const { return mLog; }
    void ClearLog() { mLog.clear(); }

private:
    QStringList mLog;
    bool mPlaying = false;
};

// The audio stack's player when an audio output device exists, else a silent one.
std::unique_ptr<tSoundPlayer> CreateSoundPlayer();

}  // namespace kortie::platform
