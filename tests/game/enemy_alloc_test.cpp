// Once the pool is warm, enemies spawning, dying, paying coins and returning allocate nothing.

#include <gtest/gtest.h>

#include "scene/EffectTemplates.h"
#include "tests/game/EnemyFixture.h"
#include "tests/support/AllocCounter.h"

namespace {

class EnemyAlloc : public qvtest::EnemyFixture {
protected:
    bool Spawning() const override { return true; }

    // One frame of a busy run at a high level: every living enemy is shot by an arrow.
    void BusyFrame() {
        for (const auto& h : refs.enemies->m_ListEnemy) {
            Quelvane::BaseEnemy* e = h.get();
            if (!e || !e->gameObject().activeSelf() || e->isDead()) continue;
            pool().spawn(Quelvane::fx::kArrow, e->transform().position() + engine::Vec3{0, 1, 0});
        }
        gc->timeGenEnemy = 0.1f;
        step(1);
    }
};

TEST_F(EnemyAlloc, AWarmRunAtLevelTenAllocatesNothingPerFrame) {
    gc->levelInGame = 10;
    refs.enemies->SetEnemyLimit();
    player->DamagePlayer = 50;
    for (int i = 0; i < 1200; ++i) BusyFrame();  // warm: every kind, coin and pop-up has instances
    // A level-up writes the best level to the store and the HUD's level text; those frames are
    // the session controller's and are left out here.
    uint64_t allocated = 0;
    int measured = 0;
    const int64_t created = pool().total_created();
    const int starsBefore = gc->totalStar;
    for (int i = 0; i < 300; ++i) {
        const int level = gc->levelInGame;
        qvtest::AllocScope frame;
        BusyFrame();
        if (gc->levelInGame != level) continue;
        allocated += frame.count();
        ++measured;
    }
    EXPECT_EQ(allocated, 0u);
    EXPECT_GT(measured, 250);
    EXPECT_EQ(pool().total_created(), created) << "the pool was warm";
    EXPECT_GT(gc->totalStar, starsBefore) << "enemies died during the measured frames";
}

}  // namespace
