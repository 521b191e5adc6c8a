// A warm run of the archer's loop (searching, aiming, shooting, arrows landing, regeneration,
// enemy strikes and the health bar) makes no heap allocation per frame.

#include <gtest/gtest.h>

#include "progression/PlayerPrefsUtil.h"
#include "tests/game/SessionFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

class PlayerWarmTest : public qvtest::SessionFixture {
protected:
    void PrepareStore() override { zephra::sdk::PlayerPrefsUtil::HealthPlayer(100000); }
};

TEST_F(PlayerWarmTest, AWarmFightAllocatesNothingPerFrame) {
    StartRun();
    for (int i = 0; i < 30; ++i) gc->CheckUpLevel();  // level 2, the HUD banner has run
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(SpawnEnemy(k, engine::Vec3{-4.0f + 4.0f * static_cast<float>(k), 0, 5.0f}), nullptr);
    }
    step_seconds(8.0f);  // warm: every pooled arrow, impact and tween record exists
    const int64_t arrowsBefore = player->arrivedArrows();
    qvtest::AllocScope scope;
    step(300);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(player->arrivedArrows(), arrowsBefore);  // the archer did shoot meanwhile
}

}  // namespace
