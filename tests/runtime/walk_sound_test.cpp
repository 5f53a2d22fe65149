// The walking sound: it plays while the wizard walks and stops when the next statement
// comes, so a walk broken by other statements starts it again each time. The effects share
// the WAVE channel: one that starts silences the program's WAVE.
#include "platform/sound_player.h"
#include "support/media_files.h"
#include "support/run_fixture.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

QStringList SoundLogOf(const QString& text)
{
    runtime::tRunOptions options;
    options.soundFolder = QStringLiteral("sounds");
    tRunFixture run(text, options);
    run.Started().sounds.SetEnabled(true);
    auto* player = static_cast<platform::tRecordingSoundPlayer*>(run.host.SoundPlayer());
    for (int slices = 0; run.engine->Running() && slices < 10000; ++slices) {
        run.engine->Slice();
        run.host.WaitUntil(run.engine->HostDueMs());
    }
    EXPECT_EQ(run.engine->Outcome().status, runtime::tRunStatus::Normal);
    return player->Log();
}

TEST(WalkSound, StartsWithEachWalkAndStopsAtTheNextStatement)
{
    const QStringList log = SoundLogOf(QStringLiteral("step nl step nl drawer.int#1 assign 1 nl step nl"));
    const QString walk = QStringLiteral("stop|play :/sounds/KORTIE.w00|stop");
    EXPECT_EQ(log.join(QLatin1Char('|')), QStringList({walk, walk, walk}).join(QLatin1Char('|')));
}

TEST(WalkSound, EffectStopsTheProgramsWave)
{
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("long.wav"));
    Write(wave, SilentWave(5000));
    tRunFixture run(QStringLiteral("wave \"%1\" nl left nl if wave drawer.int#1 assign 1 nl").arg(wave));
    run.Started().sounds.SetEnabled(true);
    for (int slices = 0; run.engine->Running() && slices < 10000; ++slices) {
        run.engine->Slice();
        run.host.WaitUntil(run.engine->HostDueMs());
    }
    const QJsonArray media = run.host.Media();
    ASSERT_EQ(media.size(), 2);
    EXPECT_EQ(media[0].toObject()[QStringLiteral("action")].toString(), QStringLiteral("play"));
    EXPECT_EQ(media[1].toObject()[QStringLiteral("action")].toString(), QStringLiteral("stop"));
    runtime::tRunContext& ctx = run.engine->Context();
    EXPECT_EQ(ctx.drawers.Read({language::tSymbolType::Integer, 1}, ctx.errors).number, 0);  // no WAVE after the turn
}

}  // namespace
}  // namespace kortie::test
