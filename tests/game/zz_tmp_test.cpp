/*
 * Drives a crowded fight for 1200 frames, then steps through 300 more and prints a line for each
 * frame in which allocations were counted, with the level before and after it for context.
 */
#include <gtest/gtest.h>
#include <execinfo.h>
#include <cstdio>
#include "scene/EffectTemplates.h"
#include "tests/game/EnemyFixture.h"
#include "tests/support/AllocCounter.h"
namespace {
class ZzTmp : public qvtest::EnemyFixture {
protected:
    bool Spawning() const override { return true; }
    void BusyFrame() {
        for (const auto& h : refs.enemies->m_ListEnemy) {
            Quelvane::BaseEnemy* e = h.get();
            if (!e || !e->gameObject().activeSelf() || e->isDead()) continue;
            engine::ObjectPool::of(*scene).spawn(Quelvane::fx::kArrow, e->transform().position() + engine::Vec3{0, 1, 0});
        }
        gc->timeGenEnemy = 0.1f;
        step(1);
    }
};
TEST_F(ZzTmp, Find) {
    gc->levelInGame = 10;
    refs.enemies->SetEnemyLimit();
    player->DamagePlayer = 50;
    // These frames run uncounted, so that one-time growth, such as a pool filling up, can happen
    // before the measured stretch.
    for (int i = 0; i < 1200; ++i) BusyFrame();
    for (int i = 0; i < 300; ++i) {
        const int level = gc->levelInGame;
        qvtest::AllocScope frame;
        BusyFrame();
        if (frame.count()) printf("frame %d alloc %llu level %d->%d ult %d t=%f\n", i, (unsigned long long)frame.count(), level, gc->levelInGame, player->isUltimate, player->timeShowAds);
    }
}
}
