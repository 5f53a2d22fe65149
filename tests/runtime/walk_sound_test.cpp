// The walking sound: it plays while the wizard walks and stops when the next statement
// comes, so a walk broken by other statements starts it again each time.
#include "platform/sound_player.h"
#include "support/run_fixture.h"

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

}  // namespace
}  // namespace kortie::test
