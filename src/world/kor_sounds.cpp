/*
 * Plays the wizard's effects through the player when there is one, skipping a repeat of the last
 * sound and looking for each file on disk before the built-in resources.
 */
#include "world/kor_sounds.h"

#include "base/paths.h"

#include <QDir>
#include <QFile>

namespace kortie::world {

tKorSounds::tKorSounds(platform::tSoundPlayer* player, QString folder)
    : mPlayer(player), mFolder(std::move(folder))
{
}

QString tKorSounds::FileFor(int number) const
{
    if (number < SoundStep || number > SoundShow)
        return {};
    // Sound 3 looks for KORTIE.w02: the number less one, as two zero-padded digits.
    const QString name = QStringLiteral("KORTIE.w%1").arg(number - 1, 2, 10, QLatin1Char('0'));
    QString onDisk = FindPathCaseInsensitive(QDir(mFolder).filePath(name));
    if (!onDisk.isEmpty())
        return onDisk;
    const QString builtIn = QStringLiteral(":/sounds/") + name;
    return QFile::exists(builtIn) ? builtIn : QString();
}

void tKorSounds::Play(int number)
{
    if (!mEnabled || number == mLast)
        return;
    const int previous = mLast;
    mLast = number;
    // Stopping silences the player only when walking was the last sound; mLast still becomes 0, so
    // the next step starts the walking sound again.
    if (number == SoundStopWalking) {
        if (previous == SoundStep && mPlayer)
            mPlayer->Stop();
        return;
    }
    if (mStopWave)
        mStopWave();
    if (!mPlayer)
        return;
    mPlayer->Stop();
    const QString file = FileFor(number);
    if (!file.isEmpty())
        mPlayer->Play(file);
}

}  // namespace kortie::world
