// The sound player of the program: WAVE files through the audio stack, never waiting.
// The media players live on a thread of their own, because the audio stack may hold
// a call for up to a second; Play and Stop only check the file and leave a request.
// A few voices let a quickly repeated sound (the wizard's step every 60 ms) overlap
// its previous copy instead of cutting it: the output buffers about 200 ms, so cutting
// would silence every copy but the last. A different sound stops what was playing.
#pragma once

#include "platform/sound_player.h"

#include <memory>

namespace kortie::platform {

// Plays WAVE files from disk or ":/" resources on the default audio output.
class tQtSoundPlayer final : public tSoundPlayer {
public:
    // Voices kept at most; when all are busy the one started earliest is reused.
    static constexpr int kMaxVoices = 8;

    tQtSoundPlayer();
    ~tQtSoundPlayer() override;
    tQtSoundPlayer(const tQtSoundPlayer&) = delete;
    tQtSoundPlayer& operator=(const tQtSoundPlayer&) = delete;

    // False, with everything stopped, when the source is missing or not a WAVE file.
    // Restarting the sound that is playing lets the earlier copy finish; any other
    // sound stops.
    bool Play(const QString& source) override;
    void Stop() override;
    // True from Play until the sound ends or fails; false right after Stop.
    bool IsPlaying() const override;

    // Voices created so far; never more than kMaxVoices.
    int VoiceCount() const;

private:
    struct tEngine;
    std::unique_ptr<tEngine> mEngine;
};

}  // namespace kortie::platform
