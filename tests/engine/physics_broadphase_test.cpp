// The grid that narrows character moves must change no result: seeded worlds of mixed shapes,
// layers, triggers and bodies are played twice, once with the grid and once testing every collider,
// and everything the physics reports (positions to the bit, touch flags, query results, trigger
// contacts) must be the same. The worlds also move, toggle and re-layer colliders in the middle of
// a frame, so the frame shapes kept by the first ask are exercised as well.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/time/Clock.h"

namespace {

using engine::CharacterController;
using engine::Collider;
using engine::GameObject;
using engine::LayerMask;
using engine::PhysicsWorld;
using engine::Vec3;

// Appends "<self>><other>" to the world's log for every contact.
struct ContactTrace final : engine::Component {
    std::string* out = nullptr;
    void OnTriggerEnter(Collider& other) override {
        *out += gameObject().name + ">" + other.gameObject().name + ";";
    }
};

void put_bits(std::string& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    out += std::to_string(bits) + ",";
}

void put_vec(std::string& out, Vec3 v) {
    put_bits(out, v.x);
    put_bits(out, v.y);
    put_bits(out, v.z);
}

// Plays one seeded world for `frames` frames and returns everything the physics reported.
std::string play_world(uint32_t seed, bool grid, int frames) {
    std::mt19937 rng(seed);
    auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    engine::FakeClock clock;
    engine::SceneOptions opts;
    opts.clock = &clock;
    engine::Scene scene(opts);
    PhysicsWorld& world = scene.system<PhysicsWorld>();
    world.set_broad_phase(grid);
    for (int l = 0; l < 4; ++l) {
        for (int m = l; m < 4; ++m) {
            if (pick(4) == 0) world.ignore_layer_collision(l, m);
        }
    }

    std::string log;
    // The arena is a few cells wide so that bodies crowd, with a few shapes far outside the grid's
    // usual range and one huge floor.
    const float extent = 6.0f + static_cast<float>(pick(3)) * 10.0f;
    std::vector<Collider*> solids;
    std::vector<CharacterController*> bodies;
    const int solidCount = 20 + pick(40);
    for (int i = 0; i < solidCount; ++i) {
        GameObject* go = scene.CreateObject("s" + std::to_string(i));
        go->layer = pick(4);
        go->transform().localPosition = {uni(-extent, extent), uni(-1.0f, 2.0f), uni(-extent, extent)};
        if (i == 0) go->transform().localPosition = {1.0e6f, 0.0f, -1.0e6f};
        go->transform().setEulerAngles({uni(-30, 30), uni(0, 360), uni(-30, 30)});
        Collider* c = nullptr;
        switch (pick(3)) {
            case 0: {
                auto* s = go->AddComponent<engine::SphereCollider>();
                s->radius = uni(0.1f, 1.5f);
                c = s;
                break;
            }
            case 1: {
                auto* s = go->AddComponent<engine::CapsuleCollider>();
                s->radius = uni(0.1f, 0.8f);
                s->height = uni(0.5f, 4.0f);
                s->direction = pick(3);
                c = s;
                break;
            }
            default: {
                auto* s = go->AddComponent<engine::BoxCollider>();
                s->size = {uni(0.1f, 4.0f), uni(0.1f, 3.0f), uni(0.1f, 4.0f)};
                if (i == 1) s->size = {400.0f, 0.2f, 400.0f};
                c = s;
                break;
            }
        }
        c->isTrigger = pick(5) == 0;
        c->center = {uni(-0.3f, 0.3f), uni(-0.3f, 0.3f), uni(-0.3f, 0.3f)};
        go->AddComponent<ContactTrace>()->out = &log;
        solids.push_back(c);
    }
    const int bodyCount = 10 + pick(40);
    for (int i = 0; i < bodyCount; ++i) {
        GameObject* go = scene.CreateObject("b" + std::to_string(i));
        go->layer = pick(4);
        go->transform().localPosition = {uni(-extent, extent), uni(0.0f, 1.0f), uni(-extent, extent)};
        auto* body = go->AddComponent<CharacterController>();
        body->radius = uni(0.2f, 0.9f);
        body->height = uni(0.5f, 3.0f);
        body->skinWidth = pick(2) == 0 ? 0.01f : uni(0.0f, 0.4f);
        if (pick(3) == 0) body->collisionMask = LayerMask(static_cast<uint32_t>(rng()));
        if (pick(4) == 0) {
            // A second collider on the same object never blocks its own body.
            go->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        }
        go->AddComponent<ContactTrace>()->out = &log;
        bodies.push_back(body);
    }

    std::vector<Collider*> found;
    for (int f = 0; f < frames; ++f) {
        scene.Step();
        log += "|";
        for (size_t i = 0; i < bodies.size(); ++i) {
            CharacterController* body = bodies[i];
            switch (pick(12)) {
                case 0:  // teleport a solid after some bodies have seen its frame shape
                    solids[static_cast<size_t>(pick(static_cast<int>(solids.size())))]
                        ->transform()
                        .localPosition = {uni(-extent, extent), uni(-1.0f, 2.0f), uni(-extent, extent)};
                    break;
                case 1:  // toggle a solid (it registers again at the end of the order)
                {
                    Collider* c = solids[static_cast<size_t>(pick(static_cast<int>(solids.size())))];
                    c->set_enabled(!c->enabled());
                    break;
                }
                case 2:
                    solids[static_cast<size_t>(pick(static_cast<int>(solids.size())))]->gameObject().layer =
                        pick(4);
                    break;
                case 3: {
                    Collider* c = solids[static_cast<size_t>(pick(static_cast<int>(solids.size())))];
                    c->isTrigger = !c->isTrigger;
                    break;
                }
                case 4:  // a body pushed by hand, not by a move
                    body->transform().Translate({uni(-0.5f, 0.5f), 0.0f, uni(-0.5f, 0.5f)});
                    break;
                case 5:
                    body->set_enabled(!body->enabled());
                    break;
                default:
                    break;
            }
            Vec3 motion{uni(-0.4f, 0.4f), uni(-0.1f, 0.1f), uni(-0.4f, 0.4f)};
            if (pick(20) == 0) motion = motion * 40.0f;        // a long move in many steps
            if (pick(50) == 0) motion = {3.0e7f, 0.0f, 0.0f};  // beyond the grid: every collider
            log += std::to_string(static_cast<int>(body->Move(motion)));
            put_vec(log, body->transform().position());
        }
        const Vec3 at{uni(-extent, extent), 0.5f, uni(-extent, extent)};
        world.overlap_sphere(at, uni(0.5f, 4.0f), LayerMask(static_cast<uint32_t>(rng())), found,
                             pick(2) == 0);
        for (Collider* c : found) log += c->gameObject().name + ",";
        engine::RaycastHit hit;
        if (world.raycast(at, {uni(-1, 1), uni(-0.2f, 0.2f), uni(-1, 1)}, 50.0f, LayerMask::everything(),
                          hit)) {
            log += "ray:" + hit.collider->gameObject().name;
            put_bits(log, hit.distance);
        }
    }
    return log;
}

TEST(PhysicsBroadPhase, MovesQueriesAndContactsMatchTheFullTestOnSeededWorlds) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const std::string withGrid = play_world(seed, true, 40);
        const std::string everyCollider = play_world(seed, false, 40);
        ASSERT_EQ(withGrid, everyCollider) << "seed " << seed;
        // The worlds really do touch, block and trigger (a silent world would prove nothing).
        if (seed == 1) {
            EXPECT_NE(withGrid.find('>'), std::string::npos);
        }
    }
}

// Inserts, moves, erases and clears entries at random within `spread` of the origin and checks
// that every query visits exactly the entries whose bounds meet it, once each.
void check_grid_visits(uint32_t seed, float spread, size_t slots) {
    std::mt19937 rng(seed);
    auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    engine::BroadPhase grid;
    struct Box {
        Vec3 lo, hi;
        bool in = false;
    };
    std::vector<Box> boxes(slots);
    for (int round = 0; round < 200; ++round) {
        // Insert, move (often within the same cells) and erase entries at random.
        for (int k = 0; k < 40; ++k) {
            const auto slot = static_cast<uint32_t>(rng() % boxes.size());
            Box& b = boxes[slot];
            if (rng() % 5 == 0) {
                grid.erase(slot);
                b.in = false;
                continue;
            }
            const Vec3 c{uni(-spread, spread), uni(-2, 2), uni(-spread, spread)};
            const float w = rng() % 25 == 0 ? uni(20, 300) : uni(0.0f, 3.0f);
            b.lo = {c.x - w, c.y - 1.0f, c.z - uni(0, 3)};
            b.hi = {c.x + w, c.y + 1.0f, c.z + uni(0, 3)};
            grid.insert(slot, b.lo, b.hi);
            b.in = true;
        }
        if (round % 50 == 49) {
            grid.clear();
            for (Box& b : boxes) b.in = false;
        }
        const Vec3 q{uni(-spread - 5, spread + 5), uni(-3, 3), uni(-spread - 5, spread + 5)};
        const Vec3 qlo{q.x - uni(0, 4), q.y - 1.0f, q.z - uni(0, 4)};
        const Vec3 qhi{q.x + uni(0, 4), q.y + 1.0f, q.z + uni(0, 4)};
        std::vector<int> visits(boxes.size(), 0);
        ASSERT_TRUE(grid.query(qlo, qhi, [&visits](uint32_t slot) { ++visits[slot]; }));
        for (size_t s = 0; s < boxes.size(); ++s) {
            const Box& b = boxes[s];
            const bool meets = b.in && b.lo.x <= qhi.x && qlo.x <= b.hi.x && b.lo.y <= qhi.y &&
                               qlo.y <= b.hi.y && b.lo.z <= qhi.z && qlo.z <= b.hi.z;
            ASSERT_EQ(visits[s], meets ? 1 : 0) << "round " << round << " slot " << s;
        }
    }
}

TEST(PhysicsBroadPhase, GridVisitsExactlyTheEntriesWhoseBoundsMeetTheQuery) {
    // Spread over many cells, and packed into a few (more entries per cell than a bucket holds
    // side by side, so the overflow path is taken as well).
    check_grid_visits(7, 30.0f, 300);
    check_grid_visits(8, 2.0f, 120);
    engine::BroadPhase grid;
    // A box the grid cannot bound is refused, so the caller falls back to testing everything.
    EXPECT_FALSE(grid.query({-1e9f, 0, 0}, {1e9f, 0, 0}, [](uint32_t) {}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(grid.query({nan, 0, 0}, {1, 0, 0}, [](uint32_t) {}));
}

}  // namespace
