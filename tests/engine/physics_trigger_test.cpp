// Trigger contacts: OnTriggerEnter once per overlap start on both objects, layer matrix, dropped
// pairs when a collider goes away (also from inside a callback), and warm frames allocating nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Collider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::SphereCollider;
using engine::Vec3;

// Writes "<self>><other>" for every contact; an optional action runs after recording.
struct ContactLog final : engine::Component {
    std::vector<std::string>* out;
    std::function<void(Collider&)> action;
    explicit ContactLog(std::vector<std::string>* o) : out(o) {}
    void OnTriggerEnter(Collider& other) override {
        out->push_back(gameObject().name + ">" + other.gameObject().name);
        if (action) action(other);
    }
};

class PhysicsTriggerTest : public qvtest::SceneFixture {
protected:
    GameObject* body(const std::string& name, Vec3 pos, bool trigger, int layer = 0) {
        GameObject* go = scene->CreateObject(name);
        go->layer = layer;
        go->transform().localPosition = pos;
        go->AddComponent<SphereCollider>()->isTrigger = trigger;
        go->AddComponent<ContactLog>(&log);
        return go;
    }
    ContactLog* logger(GameObject* go) { return go->GetComponent<ContactLog>(); }

    // Spheres spread along x (every third a trigger), each with a speed along x.
    struct Crowd {
        std::vector<GameObject*> objects;
        std::vector<float> speeds;
    };
    Crowd crowd(std::mt19937& rng, int count) {
        auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        Crowd c;
        for (int i = 0; i < count; ++i) {
            GameObject* go = body("o" + std::to_string(i), {uni(-8, 8), 0, uni(-1, 1)}, i % 3 == 0);
            go->GetComponent<SphereCollider>()->radius = uni(0.2f, 0.8f);
            c.objects.push_back(go);
            c.speeds.push_back(uni(-0.6f, 0.6f));
        }
        return c;
    }
    // Moves every sphere by its speed, turning it round at the ends.
    static void walk(Crowd& c) {
        for (size_t i = 0; i < c.objects.size(); ++i) {
            Vec3& p = c.objects[i]->transform().localPosition;
            p.x += c.speeds[i];
            if (p.x > 8.0f || p.x < -8.0f) c.speeds[i] = -c.speeds[i];
        }
    }
    // The overlap starts of one frame: those a test of every enabled pair with a trigger finds
    // (a pair in `touching` already overlapped) and those the step reported, both sorted.
    struct Starts {
        std::vector<std::string> expected, got;
    };
    // Steps one frame; `touching` becomes this frame's overlapping pairs.
    Starts step_crowd(const Crowd& c, std::vector<std::pair<size_t, size_t>>& touching) {
        const std::vector<GameObject*>& objects = c.objects;
        std::vector<std::pair<size_t, size_t>> now;
        Starts s;
        for (size_t i = 0; i < objects.size(); ++i) {
            for (size_t j = i + 1; j < objects.size(); ++j) {
                auto* a = objects[i]->GetComponent<SphereCollider>();
                auto* b = objects[j]->GetComponent<SphereCollider>();
                if (!a->enabled() || !b->enabled() || (!a->isTrigger && !b->isTrigger)) continue;
                if (!a->world_shape().overlaps(b->world_shape())) continue;
                now.emplace_back(i, j);
                if (std::find(touching.begin(), touching.end(), std::make_pair(i, j)) == touching.end()) {
                    s.expected.push_back(objects[i]->name + ">" + objects[j]->name);
                    s.expected.push_back(objects[j]->name + ">" + objects[i]->name);
                }
            }
        }
        log.clear();
        step();
        s.got = log;
        std::sort(s.got.begin(), s.got.end());
        std::sort(s.expected.begin(), s.expected.end());
        touching = now;
        return s;
    }

    std::vector<std::string> log;
};

TEST_F(PhysicsTriggerTest, EnterFiresOncePerOverlapStartOnBothObjects) {
    GameObject* arrow = body("arrow", {5, 0, 0}, true);
    body("enemy", {0, 0, 0}, false);
    step(2);
    EXPECT_TRUE(log.empty());

    arrow->transform().localPosition = {0.5f, 0, 0};
    step();
    // Earlier-registered object first.
    EXPECT_EQ(log, (std::vector<std::string>{"arrow>enemy", "enemy>arrow"}));
    step(10);  // still overlapping: nothing new
    EXPECT_EQ(log.size(), 2u);

    arrow->transform().localPosition = {5, 0, 0};
    step();
    arrow->transform().localPosition = {0.8f, 0, 0};
    step();
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(scene->system<PhysicsWorld>().contact_count(), 1u);
}

TEST_F(PhysicsTriggerTest, NoContactWithoutATriggerOnTheSameObjectOrBetweenIgnoredLayers) {
    body("a", {0, 0, 0}, false);
    body("b", {0.5f, 0, 0}, false);  // two solid bodies: no trigger contact
    GameObject* self = body("self", {20, 0, 0}, true);
    self->AddComponent<engine::BoxCollider>();  // its own colliders never touch each other
    scene->system<PhysicsWorld>().ignore_layer_collision(3, 4);
    body("coin", {40, 0, 0}, true, 3);
    body("wall", {40.5f, 0, 0}, false, 4);
    step(2);
    EXPECT_TRUE(log.empty());

    scene->system<PhysicsWorld>().ignore_layer_collision(3, 4, false);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"coin>wall", "wall>coin"}));
}

TEST_F(PhysicsTriggerTest, DisablingAColliderDropsThePairAndReEnablingStartsItAgain) {
    GameObject* coin = body("coin", {0, 0, 0}, true);
    GameObject* player = body("player", {0.5f, 0, 0}, false);
    step();
    ASSERT_EQ(log.size(), 2u);

    // Despawned and re-spawned in the same place (as the pool does).
    coin->SetActive(false);
    step();
    EXPECT_EQ(scene->system<PhysicsWorld>().contact_count(), 0u);
    coin->SetActive(true);
    step();
    EXPECT_EQ(log.size(), 4u);

    // A disabled body (a dead enemy) is no longer touched.
    player->GetComponent<SphereCollider>()->set_enabled(false);
    coin->SetActive(false);
    coin->SetActive(true);
    step(2);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(PhysicsTriggerTest, CallbacksMayDespawnOrDestroyObjectsSafely) {
    // The enemy returns the arrow to the pool on contact: the arrow hears nothing afterwards.
    GameObject* enemy = body("enemy", {0, 0, 0}, false);
    GameObject* arrow = body("arrow", {0.5f, 0, 0}, true);
    // A second arrow destroyed at once by the enemy's callback: no use of freed memory.
    GameObject* arrow2 = body("arrow2", {-0.5f, 0, 0}, true);
    GameObject* victim = arrow2;
    logger(enemy)->action = [this, victim](Collider& other) {
        if (&other.gameObject() == victim) {
            scene->DestroyImmediate(victim);
        } else {
            other.gameObject().SetActive(false);
        }
    };
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"enemy>arrow", "enemy>arrow2"}));
    EXPECT_FALSE(arrow->activeSelf());

    // An object that deactivates itself stops its own remaining components and the other side.
    log.clear();
    GameObject* coin = body("coin", {30, 0, 0}, true);
    coin->AddComponent<ContactLog>(&log);  // a second listener on the coin
    logger(coin)->action = [coin](Collider&) { coin->SetActive(false); };
    body("player", {30.5f, 0, 0}, false);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"coin>player"}));
}

TEST_F(PhysicsTriggerTest, WarmContactFramesAllocateNothing) {
    // A crowd of bodies with a few triggers moving through them.
    std::vector<GameObject*> movers;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = scene->CreateObject("e");
        go->transform().localPosition = {static_cast<float>(i % 20) * 1.5f, 0,
                                         static_cast<float>(i / 20) * 1.5f};
        go->AddComponent<SphereCollider>();
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* go = body("t", {static_cast<float>(i) * 1.5f, 0, -3}, true);
        movers.push_back(go);
    }
    step(5);
    log.reserve(4096);
    size_t before = log.size();
    qvtest::AllocScope scope;
    for (int f = 0; f < 60; ++f) {
        for (GameObject* m : movers) m->transform().localPosition.z += 0.25f;
        scene->Step(engine::kFixedStep);
    }
    EXPECT_EQ(scope.count(), 0u);
    // The triggers met bodies on the way (the log itself was reserved above).
    EXPECT_GT(log.size(), before);
}

}  // namespace

// Colliders that keep overtaking each other along x (the axis the contact pass sorts by) report
// exactly the overlap starts a test of every pair finds, frame after frame.
TEST_F(PhysicsTriggerTest, ContactsOfCollidersThatOvertakeEachOtherMatchEveryPairTested) {
    std::mt19937 rng(11);
    Crowd c = crowd(rng, 40);
    std::vector<std::pair<size_t, size_t>> touching;  // last frame's overlapping pairs
    size_t entered = 0;
    for (int f = 0; f < 120; ++f) {
        walk(c);
        const Starts s = step_crowd(c, touching);
        ASSERT_EQ(s.got, s.expected) << "frame " << f;
        entered += s.expected.size();
    }
    EXPECT_GT(entered, 50u);  // the crowd really does meet
}

// The same crowd while colliders go away and come back between frames (each comes back at the end
// of the registration order): the contact pass, which keeps its order across these changes, still
// reports exactly the overlap starts of every pair tested, and a collider back again starts its
// pairs anew.
TEST_F(PhysicsTriggerTest, ContactsStayExactWhileCollidersLeaveAndComeBack) {
    std::mt19937 rng(23);
    Crowd c = crowd(rng, 40);
    auto on = [&c](size_t i) { return c.objects[i]->GetComponent<SphereCollider>()->enabled(); };
    std::vector<std::pair<size_t, size_t>> touching;
    size_t entered = 0;
    for (int f = 0; f < 160; ++f) {
        walk(c);
        // Some frames lose one or more colliders, some get them back, some both.
        // The same one may leave and come back within a frame.
        std::vector<size_t> changed;
        const int changes = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int n = 0; n < changes; ++n) {
            const size_t i = std::uniform_int_distribution<size_t>(0, c.objects.size() - 1)(rng);
            c.objects[i]->GetComponent<SphereCollider>()->set_enabled(!on(i));
            changed.push_back(i);
        }
        // A pair with a collider that left is gone, also when it is back.
        auto left = [&changed](size_t i) {
            return std::find(changed.begin(), changed.end(), i) != changed.end();
        };
        std::erase_if(touching, [&](const auto& p) { return left(p.first) || left(p.second); });
        const Starts s = step_crowd(c, touching);
        ASSERT_EQ(s.got, s.expected) << "frame " << f;
        entered += s.expected.size();
    }
    EXPECT_GT(entered, 50u);  // the crowd really does meet
}
