// The spawner: which kinds each level draws from, when enemies come, where they appear, and how
// the run's list of enemies is stopped and cleared.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/log/Log.h"
#include "engine/pool/PoolMember.h"
#include "tests/game/EnemyFixture.h"

namespace {

using engine::Vec3;
using Quelvane::BaseEnemy;
using Quelvane::EnemyController;

// Drives the enemy spawner inside the fixture's scene, with Spawning() returning true so that
// stepping frames makes enemies come. A test typically sets the level, the interval or the spawn
// points, steps time, and then reads the result back from the spawner's list and from the live
// counts per kind. The two differ on purpose: the list keeps an instance after it has gone back to
// the pool, and Init() is what empties it, while the live count drops at once.
class EnemySpawn : public qvtest::EnemyFixture {
protected:
    bool Spawning() const override { return true; }

    EnemyController& spawner() { return *refs.enemies; }
    // Names spawned so far, counted from the list (each instance listed once per run).
    int listed() const { return static_cast<int>(refs.enemies->m_ListEnemy.size()); }
    int liveEnemies() const {
        int n = 0;
        for (const std::string& name : refs.enemies->m_NamesEnemy) n += liveCount(name.c_str());
        return n;
    }
    // Kind indexes of every live enemy.
    std::set<size_t> liveKinds() const {
        std::set<size_t> kinds;
        const auto& names = refs.enemies->m_NamesEnemy;
        for (size_t i = 0; i < names.size(); ++i) {
            if (liveCount(names[i].c_str()) > 0) kinds.insert(i);
        }
        return kinds;
    }
    // Writes the level directly instead of earning it through kills, so the limit has to be
    // recomputed by hand. The spawn interval is left as it was, which lets a test choose it
    // separately.
    void SetLevel(int level) {
        gc->levelInGame = level;
        spawner().SetEnemyLimit();
    }
};

TEST_F(EnemySpawn, TheLevelSetsHowManyOfTheFirstKindsMayBeDrawn) {
    const int all = static_cast<int>(spawner().m_NamesEnemy.size());
    // With five or more kinds, `all` is larger than the 4 of level 9, so the step at level 10 can
    // be seen.
    ASSERT_GE(all, 5) << "the arena has at least five kinds";
    // Holds both sides of each step: the limit goes from 2 to 3 between levels 3 and 4, from 3 to
    // 4 between 6 and 7, and to every kind between 9 and 10.
    const std::pair<int, int> table[] = {{1, 1}, {2, 2}, {3, 2},    {4, 3},   {6, 3},
                                         {7, 4}, {9, 4}, {10, all}, {40, all}};
    for (auto [level, kinds] : table) {
        SetLevel(level);
        EXPECT_EQ(spawner().numEnemyLimit, kinds) << "level " << level;
    }
}

TEST_F(EnemySpawn, SpawnsDrawOnlyFromTheAllowedKinds) {
    // Enemies stand still so none reaches the archer while the spawns pile up.
    struct Case {
        int level;
        size_t kinds;
    };
    // A count of 0 stands for every kind and is replaced by the real number below.
    for (const Case c : {Case{1, 1}, Case{4, 3}, Case{10, 0}}) {
        SCOPED_TRACE(c.level);
        // Sends back the enemies of the previous case, and the one from the run's first frame, so
        // liveKinds() sees only draws made at this level.
        spawner().Init();
        SetLevel(c.level);
        gc->timeGenEnemy = 0.1f;
        // At 0.1 s apart this gives about 50 draws, plenty for each allowed kind to turn up.
        step_seconds(5.0f);
        const size_t expected = c.kinds ? c.kinds : spawner().m_NamesEnemy.size();
        std::set<size_t> kinds = liveKinds();
        ASSERT_FALSE(kinds.empty());
        // The set is sorted, so its last element is the highest index drawn. At level 4 three
        // kinds are allowed and that index must be 2; with the size check below, the set can only
        // be 0, 1, 2.
        EXPECT_EQ(*kinds.rbegin(), expected - 1) << "the last allowed kind appears, none after it";
        EXPECT_EQ(kinds.size(), expected) << "every allowed kind appears";
    }
}

TEST_F(EnemySpawn, AFreshRunSpawnsAtOnceAndTheNextEnemyComesOneIntervalLater) {
    ASSERT_EQ(listed(), 1) << "the first frame of the run spawned";
    EXPECT_FLOAT_EQ(gc->timeGenEnemy, 1.5f);
    // 1.45 s and then 0.1 s more put the two checks on either side of the 1.5 s interval.
    step_seconds(1.45f);
    EXPECT_EQ(liveEnemies(), 1);
    step_seconds(0.1f);
    EXPECT_EQ(liveEnemies(), 2) << "the second enemy comes 1.5 s after the first";
}

TEST_F(EnemySpawn, EnemiesAppearWithinOneUnitOfASpawnPointAtItsHeight) {
    gc->timeGenEnemy = 0.05f;
    // Drops what the timer still held from the 1.5 s interval, so the short one applies from here.
    spawner().m_TimeGen = 0.0f;
    // Carries on across frames, so each entry is checked once, in the frame it joined the list and
    // before the enemy has walked away.
    size_t checked = 0;
    for (int frame = 0; frame < 120; ++frame) {
        step(1);
        for (; checked < spawner().m_ListEnemy.size(); ++checked) {
            const BaseEnemy* e = spawner().m_ListEnemy[checked].get();
            ASSERT_NE(e, nullptr);
            const Vec3 b = e->transform().position();
            // At most one frame of walking since the spawn.
            const float slack = e->speedMove * engine::kFixedStep + 1e-3f;
            bool near = false;
            for (const auto& p : spawner().m_PonitsGen) {
                const Vec3 a = p->transform().position();
                // x and z are compared separately, so the allowed area is a square reaching one
                // unit each way, not a circle.
                if (std::fabs(a.x - b.x) <= 1.0f + slack && std::fabs(a.z - b.z) <= 1.0f + slack &&
                    std::fabs(a.y - b.y) < 1e-3f) {
                    near = true;
                }
            }
            EXPECT_TRUE(near) << "enemy " << checked << " spawned near a spawn point";
        }
    }
    // Without this the test would pass even if nothing had spawned.
    EXPECT_GE(checked, 30u);
}

TEST_F(EnemySpawn, DefeatMakesEveryEnemyIdleAndTheMenuReturnsThemAll) {
    gc->timeGenEnemy = 0.1f;
    step_seconds(2.0f);
    ASSERT_GT(listed(), 5);
    // State and AllVictory() are set by hand rather than through a real loss, which keeps the lose
    // sequence out of this test.
    gc->stateGame = GameState::Lose;
    spawner().AllVictory();
    step(1);
    for (const auto& h : spawner().m_ListEnemy) EXPECT_EQ(h->anim->current_state(), "Idle");
    const int before = listed();
    step_seconds(1.0f);
    EXPECT_EQ(listed(), before) << "nothing spawns outside Ingame";
    spawner().Init();
    EXPECT_TRUE(spawner().m_ListEnemy.empty());
    EXPECT_EQ(liveEnemies(), 0);
    spawner().Init();  // a second return of the same instances does nothing
    EXPECT_EQ(liveEnemies(), 0);
}

TEST_F(EnemySpawn, AReusedInstanceIsListedOnceAndTheListStopsGrowingOnceThePoolIsWarm) {
    gc->timeGenEnemy = 0.05f;
    // Kill everything that comes, so instances go back and are reused within the run.
    for (int frame = 0; frame < 600; ++frame) {
        for (const auto& h : spawner().m_ListEnemy) {
            BaseEnemy* e = h.get();
            // The list still holds instances that are back in the pool, so inactive ones are
            // skipped, as are those already dying.
            if (e && e->gameObject().activeSelf() && !e->isDead()) e->GetHit(1000);
        }
        gc->timeGenEnemy = 0.05f;  // level-ups would lengthen it
        step(1);
    }
    std::set<const BaseEnemy*> distinct;
    uint32_t lives = 0;
    for (const auto& h : spawner().m_ListEnemy) {
        distinct.insert(h.get());
        lives += h->gameObject().GetComponent<engine::PoolMember>()->generation();
    }
    // The set drops repeated pointers, so equal sizes mean no instance is listed twice.
    EXPECT_EQ(distinct.size(), spawner().m_ListEnemy.size());
    // With 10 instances the generations must add up to more than 20, an average above two each.
    EXPECT_GT(lives, distinct.size() * 2) << "instances were spawned several times each within the run";
    int created = 0;
    for (const std::string& n : spawner().m_NamesEnemy)
        created += engine::ObjectPool::of(*scene).created_count(n);
    EXPECT_LE(listed(), created) << "bounded by the instances the pool made";
}

TEST_F(EnemySpawn, NoKindsOrNoSpawnPointsIsLoggedAndSpawnsNothing) {
    // The run's first frame has already spawned one enemy; clearing it makes 0 the right count
    // below.
    spawner().Init();
    engine::log::Capture log;
    spawner().m_PonitsGen.clear();
    // Two full 1.5 s intervals, so a spawn falls due while there are no points.
    step_seconds(3.0f);
    EXPECT_EQ(listed(), 0);
    EXPECT_TRUE(log.contains("no enemy kinds or no spawn points"));
}

}  // namespace
