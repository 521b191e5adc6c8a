// Object pool: reuse with reset on activation, idempotent return, warm pools that build nothing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/PoolMember.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::GameObject;
using engine::ObjectPool;
using engine::Vec3;

// A pooled effect that resets itself on every activation, as pooled templates do.
struct Resettable final : engine::Component {
    // Counts activations; nothing resets it, so it tells how many times an instance was spawned
    // across its reuses.
    int enables = 0;
    int disables = 0;
    int hits = 0;
    // World position as OnEnable sees it, which shows whether the pose was set before or after
    // activation.
    Vec3 enabled_at{};
    void OnEnable() override {
        ++enables;
        hits = 0;
        enabled_at = transform().position();
    }
    void OnDisable() override { ++disables; }
};

class PoolTest : public qvtest::SceneFixture {
protected:
    // Dereferences scene while members are initialised, so the base fixture must already have made
    // it in its own constructor.
    PoolTest() : pool(ObjectPool::of(*scene)) {
        pool.add_template("Fx", [](engine::Scene& s) {
            GameObject* go = s.CreateObject("Fx");
            // Deactivating before the component is added also keeps the build out of the counters:
            // enables and disables both start at 0 on the first spawn.
            go->SetActive(false);  // first activation happens at the spawn pose
            go->AddComponent<Resettable>();
            return go;
        });
    }
    static Resettable& fx(GameObject* go) { return *go->GetComponent<Resettable>(); }

    ObjectPool& pool;
};

TEST_F(PoolTest, SpawnReusesTheReturnedInstanceAndResetsItAtTheNewPose) {
    GameObject* first = pool.spawn("Fx", {1, 2, 3});
    ASSERT_NE(first, nullptr);
    // Dirties the instance so that the reset on the next activation can be observed.
    fx(first).hits = 5;
    EXPECT_EQ(fx(first).enabled_at, Vec3(1, 2, 3));
    EXPECT_TRUE(pool.despawn(first));
    EXPECT_FALSE(first->activeInHierarchy());

    GameObject* again = pool.spawn("Fx", {4, 0, -2});
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeInHierarchy());
    // One per spawn: a build that activated the component early would make this 3.
    EXPECT_EQ(fx(again).enables, 2);
    EXPECT_EQ(fx(again).hits, 0) << "activation must reset the instance";
    EXPECT_EQ(fx(again).enabled_at, Vec3(4, 0, -2)) << "OnEnable must see the new pose";
    EXPECT_EQ(pool.created_count("Fx"), 1);
    EXPECT_EQ(pool.live_count("Fx"), 1);
    EXPECT_EQ(pool.idle_count("Fx"), 0);
}

TEST_F(PoolTest, ReturningAnInstanceTwiceChangesNothing) {
    GameObject* a = pool.spawn("Fx", {});
    ASSERT_TRUE(pool.despawn(a));
    EXPECT_FALSE(pool.despawn(a));
    EXPECT_FALSE(pool.despawn(a));
    // Only the return that was accepted reaches OnDisable; the two refused ones leave the instance
    // untouched.
    EXPECT_EQ(fx(a).disables, 1);
    EXPECT_EQ(pool.idle_count("Fx"), 1);
    EXPECT_EQ(pool.live_count("Fx"), 0);
    // Had the second return queued it again, these two spawns would hand out one object twice.
    GameObject* x = pool.spawn("Fx", {});
    // The single idle instance went to the first spawn, so this one has to be built.
    GameObject* y = pool.spawn("Fx", {});
    EXPECT_NE(x, y);
    EXPECT_TRUE(x->activeInHierarchy());
    EXPECT_TRUE(y->activeInHierarchy());
}

TEST_F(PoolTest, ReturningWhatThePoolDidNotMakeIsIgnored) {
    GameObject* stranger = scene->CreateObject("Stranger");
    engine::Scene other;
    ObjectPool& other_pool = ObjectPool::of(other);
    // The same template name as in the fixture's pool, so a pool that matched returns by name
    // alone would wrongly accept this instance.
    other_pool.add_template("Fx", [](engine::Scene& s) { return s.CreateObject("Fx"); });
    GameObject* foreign = other_pool.spawn("Fx", {});

    EXPECT_FALSE(pool.despawn(stranger));
    EXPECT_FALSE(pool.despawn(foreign));
    EXPECT_FALSE(pool.despawn(nullptr));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_TRUE(foreign->activeSelf());
    EXPECT_EQ(other_pool.live_count("Fx"), 1);
}

TEST_F(PoolTest, AHandleSurvivesReuseSoHoldersMustCheckActivity) {
    GameObject* a = pool.spawn("Fx", {});
    engine::Handle<GameObject> held(a);
    // Read before the return, because the handle stays valid through reuse and only the generation
    // tells the two uses apart.
    const uint32_t gen = a->GetComponent<engine::PoolMember>()->generation();
    pool.despawn(a);
    EXPECT_TRUE(held) << "an idle instance is not destroyed";
    EXPECT_FALSE(held->activeInHierarchy());
    GameObject* b = pool.spawn("Fx", {});
    EXPECT_EQ(held.get(), b);
    EXPECT_NE(b->GetComponent<engine::PoolMember>()->generation(), gen);
}

TEST_F(PoolTest, SpawnUnderAParentTakesTheWorldPoseAndReturnLeavesTheParent) {
    GameObject* parent = scene->CreateObject("Holder");
    parent->transform().localPosition = {10, 0, 0};
    GameObject* a = pool.spawn("Fx", {12, 1, 0}, engine::Quat::Euler(0, 90, 0), &parent->transform());
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    // The spawn pose is in world space: 12 minus the parent's 10 leaves a local x of 2.
    EXPECT_NEAR(a->transform().localPosition.x, 2.0f, 1e-5f);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
    pool.despawn(a);
    EXPECT_NE(a->transform().parent(), &parent->transform());
    // Destroying the old parent must not take the idle instance with it.
    scene->Destroy(parent);
    step();
    // Getting the same pointer back proves that the instance outlived its old parent and was still
    // queued as idle.
    EXPECT_EQ(pool.spawn("Fx", {}), a);
}

TEST_F(PoolTest, DestroyedInstancesLeaveTheBooksAndAreNeverHandedOut) {
    GameObject* parent = scene->CreateObject("Parent");
    // Destroyed through its parent while in use, whereas the next one is destroyed directly while
    // idle; the pool has to notice both.
    GameObject* live = pool.spawn("Fx", {}, {}, &parent->transform());
    GameObject* idle = pool.spawn("Fx", {});
    pool.despawn(idle);
    scene->Destroy(parent);
    scene->Destroy(idle);
    step();
    EXPECT_EQ(pool.live_count("Fx"), 0);
    EXPECT_EQ(pool.idle_count("Fx"), 0);
    GameObject* fresh = pool.spawn("Fx", {});
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->alive());
    // Counts every build, including the two destroyed instances, so it does not go down when
    // objects die.
    EXPECT_EQ(pool.created_count("Fx"), 3);
    (void)live;
}

TEST_F(PoolTest, AnInstanceDestroyedThisFrameIsSkippedBySpawn) {
    GameObject* a = pool.spawn("Fx", {});
    pool.despawn(a);
    scene->Destroy(a);  // freed at the end of the frame, already gone for handles
    GameObject* b = pool.spawn("Fx", {});
    ASSERT_NE(b, nullptr);
    // No step has run since the destroy, so the old memory is still held and a differing address
    // really means another object.
    EXPECT_NE(b, a);
    EXPECT_TRUE(b->alive());
}

TEST_F(PoolTest, UnknownTemplatesAndEmptyFactoriesAreLoggedAndGiveNull) {
    // Has to exist before the calls below, as their messages are looked up in it.
    engine::log::Capture cap;
    pool.add_template("Broken", [](engine::Scene&) -> GameObject* { return nullptr; });
    EXPECT_EQ(pool.spawn("Nope", {}), nullptr);
    EXPECT_EQ(pool.spawn("Broken", {}), nullptr);
    EXPECT_FALSE(pool.add_template("", [](engine::Scene& s) { return s.CreateObject("x"); }));
    EXPECT_TRUE(cap.contains("Nope"));
    EXPECT_TRUE(cap.contains("Broken"));
    EXPECT_EQ(pool.live_count("Broken"), 0);
}

TEST_F(PoolTest, PreloadBuildsIdleInstancesOnlyUpToTheCount) {
    pool.preload("Fx", 4);
    // The count is a target and not an addition: with 4 already idle, asking for 3 builds none,
    // where adding would give 7.
    pool.preload("Fx", 3);
    EXPECT_EQ(pool.idle_count("Fx"), 4);
    EXPECT_EQ(pool.created_count("Fx"), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NE(pool.spawn("Fx", {}), nullptr);
    EXPECT_EQ(pool.created_count("Fx"), 4);
}

TEST_F(PoolTest, AWarmPoolBuildsNothingAndAllocatesNothingOverARun) {
    // A factory that builds active objects, as most templates do.
    pool.add_template("Arrow", [](engine::Scene& s) {
        GameObject* go = s.CreateObject("Arrow");
        go->AddComponent<Resettable>();
        return go;
    });
    std::vector<GameObject*> out;
    // The list peaks at 21 entries, before the oldest is dropped, so it never grows inside the
    // measured frames.
    out.reserve(32);
    auto frame = [&](int i) {
        out.push_back(pool.spawn(i % 2 ? "Arrow" : "Fx", {static_cast<float>(i), 0, 0}));
        // Spawning comes before returning, so 21 instances are briefly live and 20 remain at the
        // end of each frame.
        if (out.size() > 20) {
            pool.despawn(out.front());
            pool.despawn(out.front());  // a second return of the same instance, as game code may do
            out.erase(out.begin());
        }
        step();
    };
    // From frame 20 on each frame also returns one. That frame spawns an 11th Fx before the oldest
    // Fx goes back, and frame 21 does the same for Arrow, so both templates reach their peak here.
    for (int i = 0; i < 100; ++i) frame(i);  // warm up
    const int64_t built = pool.total_created();
    // Opened only after the warm-up, so the builds and first-time growth above are not counted.
    qvtest::AllocScope scope;
    // Starts again at 0 after the warm-up ended on 99, so Fx and Arrow keep alternating and
    // neither needs more than its 11 instances.
    for (int i = 0; i < 600; ++i) frame(i);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(pool.total_created(), built);
    EXPECT_EQ(pool.live_count("Fx") + pool.live_count("Arrow"), 20);
}

}  // namespace
