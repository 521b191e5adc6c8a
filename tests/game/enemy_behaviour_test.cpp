// An enemy's life: it walks at the archer, stops at its range and strikes on its attack
// animation's event; arrows and skill hits cost it hit points; its death pays stars (and sometimes
// coins), counts as a kill and returns it to the pool after its delay.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Visual.h"
#include "game/StarFx.h"
#include "scene/EffectTemplates.h"
#include "tests/game/EnemyFixture.h"

namespace {

using engine::Vec3;
using Quelvane::BaseEnemy;

// Enemies are spawned with kinds made on the spot, so each test picks its own hit points, range
// and stars, then steps the scene and reads the animation state, the hit points and the
// controller's totals. The distance includes height, and state() returns a view that does not own
// its text, so it is best compared at once.
class EnemyBehaviour : public qvtest::EnemyFixture {
protected:
    float distanceToArcher(const BaseEnemy* e) const {
        return Vec3::Distance(e->transform().position(), player->transform().position());
    }
    std::string_view state(const BaseEnemy* e) const { return e->anim->current_state(); }
};

TEST_F(EnemyBehaviour, WalksToItsRangeThenAttacksAndAShortRangeIsRaisedToTheTowerBound) {
    struct Case {
        float range;
        float expectedStop;
    };
    // A range of 1.0 is raised to 2.5, while 4.0 is above the bound and stays as given.
    const Case cases[] = {{1.0f, 2.5f}, {4.0f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        BaseEnemy* e = SpawnKind(TestKind(c.range < 2.0f ? "short" : "long", 5, c.range), {0, 0, 12});
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->attackRange, c.expectedStop);
        EXPECT_EQ(state(e), "Walk");
        step_seconds(1.0f);
        EXPECT_TRUE(e->checkMove);
        // After one second the distance must be under 9.5, so the enemy has covered more than 2.5
        // of its 12 units.
        EXPECT_LT(distanceToArcher(e), 12.0f - 2.5f) << "walked toward the archer";
        step_seconds(5.0f);
        EXPECT_FALSE(e->checkMove);
        EXPECT_EQ(state(e), "Attack");
        const float d = distanceToArcher(e);
        EXPECT_LE(d, c.expectedStop + 1e-3f);
        // The enemy checks its range once per frame, so its last step can carry it past the range
        // by up to speedMove times the frame length. The extra 0.001 allows for float rounding.
        EXPECT_GT(d, c.expectedStop - e->speedMove * engine::kFixedStep - 1e-3f)
            << "stops within one frame's walk";
        EXPECT_NEAR(e->dir.y, 0.0f, 1e-6f);
        // This enemy is still alive, so no death will bring it back to the pool. It is returned by
        // hand to keep it out of the next case.
        gc->enemyController->Init();
        pool().despawn(&e->gameObject());
    }
}

TEST_F(EnemyBehaviour, EachStrikeEventTakesItsDamageFromTheArcher) {
    Quelvane::EnemyKind k = TestKind("striker", 50, 2.5f);
    k.damage = 2;
    // The strike falls at attackLength times attackEvent, here 1.0 * 0.5 = 0.5 s into each pass.
    // The checks at about 0.4, 0.6 and 1.6 s therefore see no strike, one strike and two strikes
    // of 2 damage.
    k.attackLength = 1.0f;
    k.attackEvent = 0.5f;
    BaseEnemy* e = SpawnKind(k, {0, 0, 2.0f});  // already in range
    ASSERT_NE(e, nullptr);
    const float start = player->currHealthPlayer;
    step(2);
    ASSERT_EQ(state(e), "Attack");
    // The first strike comes half an animation pass after the attack began, then one per pass.
    step_seconds(0.4f);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, start);
    step_seconds(0.2f);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, start - 2.0f);
    step_seconds(1.0f);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, start - 4.0f);
}

TEST_F(EnemyBehaviour, ArrowsOfDamageTwoKillFiveHitPointsOnTheThirdAndTheUltimateKillsAtOnce) {
    struct Case {
        bool ultimate;
        int hitsToKill;
    };
    // With damage 2 the hit points go 5, 3, 1, -1, so the third arrow kills. In the ultimate one
    // arrow takes 999, which leaves -994.
    for (const Case c : {Case{false, 3}, Case{true, 1}}) {
        SCOPED_TRACE(c.ultimate);
        player->isUltimate = c.ultimate;
        player->DamagePlayer = 2;
        BaseEnemy* e = SpawnKind(TestKind("five", 5, 2.5f), {0, 0, 20});
        ASSERT_NE(e, nullptr);
        for (int i = 1; i <= c.hitsToKill; ++i) {
            // Checked before every arrow, so a death that comes too early fails here and not only
            // in the final count.
            ASSERT_FALSE(e->isDead()) << "alive before hit " << i;
            // An arrow touching the body: it goes back to the pool and the enemy is hit.
            engine::GameObject* arrow =
                pool().spawn(Quelvane::fx::kArrow, e->transform().position() + Vec3{0, 1, 0});
            ASSERT_NE(arrow, nullptr);
            // The contact between arrow and body is resolved within this single frame, which both
            // returns the arrow and applies the damage.
            step(1);
            EXPECT_FALSE(arrow->activeSelf()) << "the arrow that hit is back in the pool";
        }
        EXPECT_TRUE(e->isDead());
        EXPECT_EQ(e->hp, c.ultimate ? 5 - 999 : -1);
        // The corpse would otherwise wait out its timeDestroy, so it is returned now and the next
        // case starts without it.
        gc->enemyController->Init();
        pool().despawn(&e->gameObject());
        step(1);
    }
}

TEST_F(EnemyBehaviour, AHitPausesAnAttackerForPointEightSecondsAndAWalkerWalksOn) {
    BaseEnemy* attacker = SpawnKind(TestKind("pauser", 50, 2.5f), {0, 0, 2.0f});
    // Placed 20 units away with a range of 2.5, so it is still walking when it is hit, while the
    // other enemy is already attacking.
    BaseEnemy* walker = SpawnKind(TestKind("walker", 50, 2.5f), {0, 0, -20.0f});
    step(2);
    ASSERT_EQ(state(attacker), "Attack");
    attacker->GetHit(1);
    walker->GetHit(1);
    // Read without a frame in between: GetHit itself switches the animation.
    EXPECT_EQ(state(attacker), "Beaten");
    step(1);
    EXPECT_EQ(state(walker), "Walk") << "a walker cross-fades back to walking on its next frame";
    // One frame plus 0.7 s is still short of the 0.8 s pause, and the next 0.15 s goes past it.
    step_seconds(0.7f);
    EXPECT_EQ(state(attacker), "Beaten");
    EXPECT_FALSE(attacker->checkMove);
    step_seconds(0.15f);
    EXPECT_EQ(state(attacker), "Attack") << "resumes once MoveContinue has run";
}

TEST_F(EnemyBehaviour, EachHitThatDoesNotKillBringsItsOwnRecoveryPointEightSecondsLater) {
    // The attack animation is 1 s long, so its normalised time tells when it was last restarted.
    BaseEnemy* e = SpawnKind(TestKind("twice", 50, 2.5f), {0, 0, 2.0f});
    step(2);
    ASSERT_EQ(state(e), "Attack");
    const double t0 = scene->time().time;
    // Steps to a time counted from the first hit, so the rounding to whole frames does not add up
    // over several calls. The 1e-6 keeps a tiny error in the summed time from costing an extra
    // frame.
    auto stepTo = [&](double sinceFirstHit) {
        while (scene->time().time - t0 < sinceFirstHit - 1e-6) step(1);
    };
    e->GetHit(1);
    stepTo(0.5);
    e->GetHit(1);
    // Hits at 0 and 0.5 s leave recoveries due at 0.8 and 1.3 s. The second hit neither replaces
    // nor delays the first recovery.
    EXPECT_EQ(e->pendingMoveContinueCount(), 2);
    stepTo(0.78);
    EXPECT_EQ(state(e), "Beaten");
    stepTo(0.82);
    EXPECT_EQ(state(e), "Attack") << "the first hit's recovery runs 0.8 s after it, whatever came later";
    EXPECT_EQ(e->pendingMoveContinueCount(), 1);
    stepTo(1.25);
    // The attack resumed at 0.8 s, so at 1.25 s it is about 0.45 through its pass. Restarted at
    // 1.3 s, it is only about 0.05 in at 1.35 s; without the restart it would be near 0.55.
    const float before = e->anim->normalizedTime();
    EXPECT_GT(before, 0.4f);
    stepTo(1.35);
    EXPECT_EQ(state(e), "Attack");
    EXPECT_LT(e->anim->normalizedTime(), 0.1f) << "the second hit's recovery restarts the attack at 1.3 s";
    EXPECT_EQ(e->pendingMoveContinueCount(), 0);
}

TEST_F(EnemyBehaviour, PendingRecoveriesAreOnePerFrameOfHitsAndEndWithDeathOrRespawn) {
    BaseEnemy* e = SpawnKind(TestKind("flurry", 5, 2.5f), {0, 0, 2.0f});
    step(2);
    e->GetHit(1);
    e->GetHit(1);
    EXPECT_EQ(e->pendingMoveContinueCount(), 1) << "hits of one frame recover together";
    step(1);
    e->GetHit(1);
    EXPECT_EQ(e->pendingMoveContinueCount(), 2);
    // Three hits of 1 have left 2 of the 5 hit points, so this one kills while two recoveries are
    // still pending.
    e->GetHit(5);
    ASSERT_TRUE(e->isDead());
    EXPECT_EQ(e->pendingMoveContinueCount(), 0) << "a dead enemy does not recover";
    // Returns the corpse to the pool at once, without waiting for its timeDestroy, so that the
    // next spawn of the same kind gets this very instance.
    e->DestroyObj();

    BaseEnemy* again = SpawnKind(TestKind("flurry", 50, 2.5f), {0, 0, 2.0f});
    ASSERT_EQ(again, e) << "the pooled instance is reused";
    EXPECT_EQ(again->pendingMoveContinueCount(), 0);
}

TEST_F(EnemyBehaviour, WithShortFramesTheRecoveryAfterTheLatestHitIsAlwaysKept) {
    // At a quarter of the fixed step, a hit every frame asks for more recoveries than are kept; the
    // oldest give way, never the latest, so the attack restarts 0.8 s after the last hit.
    BaseEnemy* e = SpawnKind(TestKind("shortframes", 100000, 2.5f), {0, 0, 2.0f});
    step(2);
    ASSERT_EQ(state(e), "Attack");
    const float dt = engine::kFixedStep / 4.0f;
    // Twelve more hits than the list can hold, so the oldest entries have to give way.
    const int hits = BaseEnemy::kMaxPendingMoveContinue + 12;
    for (int i = 0; i < hits; ++i) {
        scene->Step(dt);
        e->GetHit(1);
    }
    // This needs the last kMaxPendingMoveContinue hits to fall within 0.8 s; otherwise early
    // recoveries run during the loop and the count stays lower. Keep that in mind when raising the
    // constant or lengthening dt.
    EXPECT_EQ(e->pendingMoveContinueCount(), BaseEnemy::kMaxPendingMoveContinue);
    const double lastHit = scene->time().time;
    while (scene->time().time - lastHit < 0.78) scene->Step(dt);
    EXPECT_EQ(state(e), "Attack") << "the kept earlier recoveries have run";
    EXPECT_GT(e->pendingMoveContinueCount(), 0) << "the latest hit's recovery is still to come";
    while (scene->time().time - lastHit < 0.81) scene->Step(dt);
    EXPECT_EQ(e->pendingMoveContinueCount(), 0);
    // At 0.81 s the restart is about 0.01 s old in a one-second attack, well under the 0.03
    // allowed.
    EXPECT_LT(e->anim->normalizedTime(), 0.03f) << "the attack restarted at the latest hit's recovery";
}

TEST_F(EnemyBehaviour, DeathPaysStarsShowsThePopUpDisablesTheBodyAndReturnsAfterTimeDestroy) {
    Quelvane::EnemyKind k = TestKind("three", 2, 2.5f, 3);
    // One frame and 1.4 s after the death the corpse must still be there; 0.15 s later the 1.5 s
    // are over.
    k.timeDestroy = 1.5f;
    BaseEnemy* e = SpawnKind(k, {5, 0, 15});
    ASSERT_NE(e, nullptr);
    step(1);
    const int stars = gc->totalStar;
    const int kills = gc->m_CurrEnemy;
    EXPECT_TRUE(Findable(e->transform().position(), 1.0f));
    e->GetHit(2);
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(gc->totalStar, stars + 3);
    EXPECT_EQ(gc->m_CurrEnemy, kills + 1);
    EXPECT_EQ(state(e), "Dead");
    // The body is unregistered inside GetHit, but the archer's search is asked only after the next
    // frame.
    EXPECT_FALSE(e->controller->registered()) << "the body is off";
    step(1);
    EXPECT_FALSE(Findable(e->transform().position(), 1.0f)) << "the archer's search no longer finds it";

    // The pop-up stands 5 units over the corpse and reads "+3".
    std::vector<engine::GameObject*> popups;
    // The tag matches much more than pop-ups, so the loop filters by name and skips inactive
    // objects, such as idle pooled copies.
    scene->FindWithTag("Untagged", popups);
    bool found = false;
    for (engine::GameObject* g : popups) {
        if (g->name != Quelvane::fx::kStar || !g->activeInHierarchy()) continue;
        found = true;
        EXPECT_EQ(g->GetComponent<engine::Visual>()->label, "+3");
        EXPECT_NEAR(g->transform().position().y, e->transform().position().y + 5.0f, 1e-4f);
    }
    EXPECT_TRUE(found);

    // A second hit on the corpse pays nothing and counts no second kill.
    e->GetHit(5);
    EXPECT_EQ(gc->totalStar, stars + 3);
    EXPECT_EQ(gc->m_CurrEnemy, kills + 1);

    step_seconds(1.4f);
    EXPECT_TRUE(e->gameObject().activeSelf());
    step_seconds(0.15f);
    EXPECT_FALSE(e->gameObject().activeSelf()) << "back in the pool timeDestroy after death";
}

TEST_F(EnemyBehaviour, AKillReachesTheQuestRecordsInTheFileWhileTheRunGoesOn) {
    const int daily = engine::prefs().GetInt("daily_quest_KILLENEMY", 0);
    const int achievement = engine::prefs().GetInt("process_achievementKILLENEMY", 0);
    BaseEnemy* e = SpawnKind(TestKind("counted", 1, 2.5f), {0, 0, 20});
    ASSERT_NE(e, nullptr);
    e->GetHit(1);
    ASSERT_TRUE(e->isDead());
    // The run must still be going on, or the end of the run could have been what saved the
    // records.
    ASSERT_EQ(gc->stateGame, GameState::Ingame);
    // A second store opened on the same folder reads what is in the file, so a count held only in
    // the game's memory would fail here.
    auto reader = engine::PreferencesStore::open(dir.path());
    ASSERT_TRUE(reader && reader->persistent());
    EXPECT_EQ(reader->GetInt("daily_quest_KILLENEMY", 0), daily + 1);
    EXPECT_EQ(reader->GetInt("process_achievementKILLENEMY", 0), achievement + 1);
}

TEST_F(EnemyBehaviour, OneDeathInThreeOnAverageAlsoPaysCoinsAsThatManyPickups) {
    const Quelvane::EnemyKind k = TestKind("payer", 1, 2.5f, 3);
    const int deaths = 300;
    int drops = 0;
    int pickupsSeen = 0;
    for (int i = 0; i < deaths; ++i) {
        BaseEnemy* e = SpawnKind(k, {0, 0, 25});
        ASSERT_NE(e, nullptr);
        const int coinsBefore = gc->totalCoin;
        // Pickups of earlier deaths may still be live, so only the difference belongs to this one.
        const int liveBefore = liveCount("Coin");
        e->GetHit(1);
        const int paid = gc->totalCoin - coinsBefore;
        const int pickups = liveCount("Coin") - liveBefore;
        ASSERT_TRUE(paid == 0 || paid == 3) << "coins come as m_numStar or not at all";
        EXPECT_EQ(pickups, paid) << "one pickup per coin";
        if (paid) ++drops;
        pickupsSeen += pickups;
        e->DestroyObj();
    }
    EXPECT_EQ(pickupsSeen, 3 * drops);
    // One in three of 300 deaths gives 100 drops on average. The limits are 75 and 125, about
    // three standard deviations (8.2 each) to either side.
    EXPECT_GT(drops, deaths / 4);
    EXPECT_LT(drops, deaths * 5 / 12);
}

TEST_F(EnemyBehaviour, CoinPickupsJumpOutAndSoundGainGoldWhenTheyLand) {
    const Quelvane::EnemyKind k = TestKind("jumper", 1, 2.5f, 2);
    BaseEnemy* e = nullptr;
    // Kill until a death drops coins (one in three).
    for (int i = 0; i < 40 && liveCount("Coin") == 0; ++i) {
        // Forty kills at one in three leave a chance of less than one in ten million that none
        // drops coins. A corpse without coins is returned at once; the one that paid is left in
        // place.
        e = SpawnKind(k, {10, 0, 10});
        e->GetHit(1);
        if (liveCount("Coin") == 0) e->DestroyObj();
    }
    ASSERT_EQ(liveCount("Coin"), 2);
    const int before = sounds("Gain_Gold");
    // The landing has to fall between 0.45 and 0.55 s after the drop, and both coins sound, one
    // Gain_Gold each.
    step_seconds(0.45f);
    EXPECT_EQ(sounds("Gain_Gold"), before);
    step_seconds(0.1f);
    EXPECT_EQ(sounds("Gain_Gold"), before + 2);
}

TEST_F(EnemyBehaviour, AReusedEnemyStartsFreshAndAnOldDeathDoesNotReturnItsNewLife) {
    BaseEnemy* e = SpawnKind(TestKind("reused", 4, 2.5f), {0, 0, 20});
    e->GetHit(10);
    ASSERT_TRUE(e->isDead());
    gc->enemyController->Init();
    // The first life's timed return is still pending when the instance goes back and is spawned
    // again. If it were not cancelled, it would take the new enemy out of the run.
    pool().despawn(&e->gameObject());  // back to the menu before its timed return
    BaseEnemy* again = SpawnKind(TestKind("reused", 4, 2.5f), {0, 0, 20});
    ASSERT_EQ(again, e) << "the pool reuses the idle instance";
    EXPECT_EQ(again->hp, 4);
    EXPECT_TRUE(again->checkMove);
    EXPECT_TRUE(again->controller->registered());
    EXPECT_EQ(state(again), "Walk");
    // This wait has to be longer than the timeDestroy that TestKind gives, or the check would end
    // before the old return was due.
    step_seconds(3.0f);
    EXPECT_TRUE(again->gameObject().activeSelf()) << "the first life's return was dropped";
}

TEST_F(EnemyBehaviour, OutsideIngameEnemiesStandStillAndStrikesDoNothing) {
    BaseEnemy* far = SpawnKind(TestKind("idle_far", 5, 2.5f), {0, 0, 15});
    BaseEnemy* near = SpawnKind(TestKind("idle_near", 5, 2.5f), {0, 0, 2.0f});
    step(2);
    // Set directly on the controller, so nothing but the state itself can hold the enemies back.
    // The far one shows that walking stops, the near one that strikes do no damage.
    gc->stateGame = GameState::Lose;
    const Vec3 at = far->transform().position();
    const float health = player->currHealthPlayer;
    step_seconds(3.0f);
    // Compared exactly: not even a part of a step is allowed.
    EXPECT_EQ(far->transform().position(), at);
    EXPECT_FLOAT_EQ(player->currHealthPlayer, health);
    // Contacts are not gated by the state: a hit still hurts and a death still pays.
    const int stars = gc->totalStar;
    near->GetHit(5);
    EXPECT_TRUE(near->isDead());
    EXPECT_EQ(gc->totalStar, stars + 1);
}

}  // namespace

TEST_F(EnemyBehaviour, AnAttackerKeepsFacingTheArcherAndTurnsWhenItIsMovedAround) {
    BaseEnemy* e = SpawnKind(TestKind("turner", 50, 2.5f), {0, 0, 2.0f});  // already in range
    ASSERT_NE(e, nullptr);
    // Each move changes the direction to the archer; from the third spot on, one move changes
    // only its x and the next only its z.
    const Vec3 spots[] = {{0, 0, 2.0f},     {2.0f, 0, 0},    {-1.2f, 0, -1.6f},
                          {1.2f, 0, -1.6f}, {1.2f, 0, 1.6f}, {0, 0, 2.0f}};
    // Taken before any frame has run. The first spot equals the spawn point, so the check for a
    // turn there relies on the enemy not facing the archer when it spawns.
    engine::Quat previous = e->transform().rotation();
    // Every spot is 2 units from the origin, for example sqrt(1.2^2 + 1.6^2) = 2, which is inside
    // the range of 2.5, so the enemy turns on the spot and does not start walking.
    for (const Vec3& at : spots) {
        SCOPED_TRACE(at.x);
        e->transform().setPosition(at);
        // Several frames on one spot: the same direction each frame, the same facing.
        for (int frame = 0; frame < 3; ++frame) {
            step();
            ASSERT_FALSE(e->checkMove) << "attacks where it stands";
            // Normalised first and flattened afterwards: if the two stood at different heights,
            // the result would be shorter than one unit, so the order is part of what is expected.
            Vec3 expected = (player->transform().position() - e->transform().position()).normalized();
            expected.y = 0.0f;
            EXPECT_EQ(e->transform().rotation(), engine::Quat::LookRotation(expected));
        }
        EXPECT_NE(e->transform().rotation(), previous) << "turned toward the archer from the new spot";
        previous = e->transform().rotation();
    }
}
