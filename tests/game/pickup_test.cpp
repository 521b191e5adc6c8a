// Pooled pickups and effects: timed returns, the arrow that misses, coins flying to the archer,
// skill projectiles bursting on the ground, the skill blast that hurts, the pop-up facing the camera.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "game/CheckBullet.h"
#include "game/Coin.h"
#include "game/DespawnObj.h"
#include "scene/EffectTemplates.h"
#include "tests/game/EnemyFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
namespace fx = Quelvane::fx;

// Takes pickups and effects from the pool by name, steps frames, and watches how each one ends: by
// its timer, by touching something, or by reaching the archer. The objects act on their own once
// spawned; the tests only read their active flag, position, sounds and live counts. Raw pointers
// are kept after an object has gone back, which works because the pool switches instances off and
// hands the same ones out again.
class Pickups : public qvtest::EnemyFixture {
protected:
    GameObject* Spawn(std::string_view name, Vec3 at) { return pool().spawn(name, at); }
    // Frames until `obj` is back in the pool (or `limit` frames).
    int FramesUntilReturned(GameObject* obj, int limit) {
        // Counts from 1, so an object that goes back during the first step gives 1. The -1 for
        // running out of frames fails the caller's lower bound.
        for (int f = 1; f <= limit; ++f) {
            step(1);
            if (!obj->activeSelf()) return f;
        }
        return -1;
    }
};

TEST_F(Pickups, EveryTimedTemplateReturnsByItselfAfterItsLifetime) {
    struct Case {
        std::string_view name;
        float life;
    };
    const Case cases[] = {
        {fx::kStar, Quelvane::fxlife::kStar},
        {fx::kArrow, Quelvane::fxlife::kArrow},  // an arrow that touches nothing
        {fx::kArrowHit, Quelvane::fxlife::kArrowHit},
        {fx::kExplosion, Quelvane::fxlife::kExplosion},
        {fx::kMagicAuraDead, Quelvane::fxlife::kMagicAuraDead},
        {fx::kWave, Quelvane::fxlife::kWave},
        {fx::kWaveCollider, Quelvane::fxlife::kWaveCollider},
        {fx::kLightBurst, Quelvane::fxlife::kBurst},
        {fx::kMeteoBurst, Quelvane::fxlife::kBurst},
        {fx::kLightUlti, Quelvane::fxlife::kSkillProjectile},  // one that never meets the ground
        {fx::kMeteo, Quelvane::fxlife::kSkillProjectile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // Far out and high up, so no contact ends a life before its timer does.
        GameObject* obj = Spawn(c.name, {40, 30, 40});
        ASSERT_NE(obj, nullptr);
        // Rounds instead of truncating: a quotient of 119.9999 must count as 120 frames, not 119.
        const int expected = static_cast<int>(std::lround(c.life / engine::kFixedStep));
        const int frames = FramesUntilReturned(obj, expected + 5);
        EXPECT_GE(frames, expected);
        EXPECT_LE(frames, expected + 1);
    }
}

TEST_F(Pickups, ARespawnRestartsTheLifetimeInsteadOfKeepingTheOldOne) {
    GameObject* obj = Spawn(fx::kExplosion, {40, 0, 40});  // lifetime 2 s
    ASSERT_NE(obj, nullptr);
    step_seconds(1.5f);
    // Returned with 0.5 s of its 2 s life left, the remainder that must not carry over.
    pool().despawn(obj);
    GameObject* again = Spawn(fx::kExplosion, {40, 0, 40});
    // The test only means something if the same instance comes back.
    ASSERT_EQ(again, obj);
    // 1.9 s and then 0.15 s more bracket the full 2 s of the second life.
    step_seconds(1.9f);
    EXPECT_TRUE(again->activeSelf()) << "not 0.5 s left over from the first life";
    step_seconds(0.15f);
    EXPECT_FALSE(again->activeSelf());
}

TEST_F(Pickups, ACoinSpinsInPlaceThenFliesToTheArcherAndIsPickedUpWithItsSound) {
    player->set_enabled(true);  // its model stands on the tower
    GameObject* coin = Spawn(fx::kCoin, {0, 0, 20});
    ASSERT_NE(coin, nullptr);
    auto* c = coin->GetComponent<Quelvane::Coin>();
    const float delay = c->pendingActiveRot();
    EXPECT_GE(delay, 1.1f);
    EXPECT_LE(delay, 1.9f);
    const Vec3 start = coin->transform().position();
    const engine::Quat spin0 = coin->transform().rotation();
    // Shorter than the smallest possible delay of 1.1 s, so the coin must still be waiting
    // whatever delay it drew.
    step_seconds(1.0f);
    // The flag is false while the coin spins in place and turns true when it starts to fly.
    EXPECT_FALSE(c->isRot);
    EXPECT_EQ(coin->transform().position(), start) << "spins in place before its delay";
    EXPECT_NE(coin->transform().rotation(), spin0);
    const int before = sounds("money_pickup_1");
    int frames = 0;
    // At most 0.9 s of delay is left here (1.9 less 1.0); the frame limit stops the loop if the
    // flag never turns.
    while (!c->isRot && frames < 120) {
        step(1);
        ++frames;
    }
    ASSERT_TRUE(c->isRot);
    // Flying: 50 units per second straight at the model.
    const Vec3 a = coin->transform().position();
    step(1);
    const Vec3 b = coin->transform().position();
    EXPECT_NEAR(Vec3::Distance(a, b), 50.0f * engine::kFixedStep, 1e-3f);
    // At 50 units per second this covers 30 units, and the coin started 20 out along z.
    step_seconds(0.6f);
    EXPECT_FALSE(coin->activeSelf()) << "returned on touching the archer";
    EXPECT_EQ(sounds("money_pickup_1"), before + 1);
    // A coin that is already back changes nothing when returned again.
    EXPECT_FALSE(pool().despawn(coin));
}

TEST_F(Pickups, ASkillProjectileThatReachesTheGroundBurstsThere) {
    // The projectile needs a ground to hit, and this is the one test here that adds it.
    AddGround();
    const int before = sounds(std::string(fx::kMeteoBurstSound).c_str());
    // Counts are taken beforehand and compared as differences, so earlier sounds or bursts do not
    // matter.
    const int bursts = liveCount(std::string(fx::kMeteoBurst).c_str());
    GameObject* meteor = Spawn(fx::kMeteo, {30, 0.5f, 30});
    ASSERT_NE(meteor, nullptr);
    step(2);
    EXPECT_FALSE(meteor->activeSelf());
    EXPECT_EQ(sounds(std::string(fx::kMeteoBurstSound).c_str()), before + 1);
    EXPECT_EQ(liveCount(std::string(fx::kMeteoBurst).c_str()), bursts + 1);
    // Anything other than the ground is ignored by the burst check.
    GameObject* high = Spawn(fx::kLightUlti, {30, 8.0f, 30});
    step(2);
    // Two steps from a height of 8 are not enough to reach the ground, so it is still in flight.
    EXPECT_TRUE(high->activeSelf());
}

TEST_F(Pickups, TheSkillBlastHurtsAnEnemyItTouchesWithTheUltimateBlow) {
    // Set before the blast touches anything, since the blow's strength is decided by this flag.
    player->isUltimate = true;
    Quelvane::BaseEnemy* e = SpawnKind(TestKind("tough", 500, 2.5f), {3, 0, 3});
    ASSERT_NE(e, nullptr);
    GameObject* blast = Spawn(fx::kWaveCollider, {0, 0, 0});
    ASSERT_NE(blast, nullptr);
    step(2);
    // Health is not clamped at zero: 500 less the blow of 999 leaves -499.
    EXPECT_EQ(e->hp, 500 - 999);
    EXPECT_TRUE(e->isDead());
    EXPECT_FALSE(blast->activeSelf()) << "a Bullet-tagged object that hurt an enemy goes back";
}

TEST_F(Pickups, TheStarPopUpFacesTheMainCamera) {
    step_seconds(0.5f);  // the run's camera framing has settled
    GameObject* star = Spawn(fx::kStar, {8, 5, 8});
    ASSERT_NE(star, nullptr);
    step(2);
    engine::Camera* cam = engine::Camera::main(*scene);
    ASSERT_NE(cam, nullptr);
    const Vec3 toCam = (cam->transform().position() - star->transform().position()).normalized();
    // A dot product of 0.999 allows about 2.6 degrees between the star's forward axis and the
    // direction to the camera.
    EXPECT_GT(Vec3::Dot(star->transform().forward(), toCam), 0.999f);
}

}  // namespace
