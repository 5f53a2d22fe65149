// The wizard's six sound effects, KORTIE.w00 to KORTIE.w05 in the program's folder (a
// built-in copy stands in for a missing file). Sound n (1..6) plays the file with digits
// n − 1; 0 ends the walking sound. A sound already playing is not restarted, so
// consecutive steps keep one walking sound going. The effects share the WAVE channel with
// the program's sounds: starting one first silences whatever WAVE the program plays.
#pragma once

#include "platform/sound_player.h"

#include <QString>
#include <functional>

namespace kortie::world {

enum tKorSound : int {
    SoundStopWalking = 0,
    SoundStep = 1,
    SoundTurn = 2,
    SoundConjure = 3,
    SoundBump = 4,
    SoundHide = 5,
    SoundShow = 6,
};

class tKorSounds {
public:
    // `player` may be null (no sound at all); `folder` is where the files are looked for.
    tKorSounds(platform::tSoundPlayer* player, QString folder);

    // The sound effects switch: off during every program run, on at the user's choice.
    void SetEnabled(bool on) { mEnabled = on; }
    bool Enabled() const { return mEnabled; }
    int LastPlayed() const { return mLast; }
    void Forget() { mLast = SoundStopWalking; }

    void Play(int number);
    // What silences the program's WAVE channel before an effect starts (a run sets it).
    void SetWaveStopper(std::function<void()> stop) { mStopWave = std::move(stop); }
    // The file sound n would play: the program folder's copy, else the built-in one;
    // empty when neither exists.
    QString FileFor(int number) const;

private:
    platform::tSoundPlayer* mPlayer;
    QString mFolder;
    bool mEnabled = false;
    int mLast = SoundStopWalking;
    std::function<void()> mStopWave;
};

}  // namespace kortie::world
