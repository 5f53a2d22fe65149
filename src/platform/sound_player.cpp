// Chooses the program's sound player: the audio stack when an output device exists,
// else the silent recording player. KORTIE_SILENT in the environment forces silence.
#include "platform/sound_player.h"

#include "platform/qt_sound_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtGlobal>

namespace kortie::platform {

std::unique_ptr<tSoundPlayer> CreateSoundPlayer()
{
    if (!qEnvironmentVariableIsSet("KORTIE_SILENT") && !QMediaDevices::audioOutputs().isEmpty())
        return std::make_unique<tQtSoundPlayer>();
    return std::make_unique<tRecordingSoundPlayer>();
}

}  // namespace kortie::platform
