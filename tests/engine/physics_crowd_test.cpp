// A crowd of upright bodies walking into a pillar and into each other, as enemies press on the
// tower, played twice: once with the grid and the bodies' kept candidate lists, once testing every
// collider. Positions (to the bit) and touch flags must be the same move for move. The crowds also
// jam so tightly that lists overflow, re-enable bodies (new registrations in reused slots), flip
// layers and triggers in the middle of a frame, teleport bodies, change other bodies' size, centre,
// turn, scale and parent in the middle of a frame, and move solids (a small one that leaves its
// grid box now and then, and one too large for the grid to bound).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Clock.h"

namespace {

using engine::CharacterController;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::Vec3;

struct CrowdCase {
    const char* name;
    uint32_t seed;
    int bodies;
    float ring;       // distance from the pillar at which bodies start
    float minRadius;  // body radii are drawn from minRadius..maxRadius
    float maxRadius;
    float skin;    // skin width of every body (negative: drawn per body from 0..0.3)
    float speed;   // walking speed (units per frame)
    bool disturb;  // teleports, toggles, layer and trigger flips, moving solids
};

void put_bits(std::string& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    out += std::to_string(bits) + ",";
}

struct CrowdResult {
    std::string log;
    int sideTouches = 0;  // moves that ended touching something on the side
};

CrowdResult play_crowd(const CrowdCase& cc, bool grid, int frames) {
    std::mt19937 rng(cc.seed);
    auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    engine::FakeClock clock;
    engine::SceneOptions opts;
    opts.clock = &clock;
    engine::Scene scene(opts);
    PhysicsWorld& world = scene.system<PhysicsWorld>();
    world.set_broad_phase(grid);
    world.ignore_layer_collision(0, 3);

    // The pillar the crowd walks into, and two turned blocks beside it.
    GameObject* pillar = scene.CreateObject("pillar");
    auto* pc = pillar->AddComponent<engine::CapsuleCollider>();
    pc->radius = 1.5f;
    pc->height = 6.0f;
    pc->center = {0.0f, 3.0f, 0.0f};
    std::vector<engine::BoxCollider*> blocks;
    for (int i = 0; i < 2; ++i) {
        GameObject* go = scene.CreateObject("block" + std::to_string(i));
        go->transform().localPosition = {i == 0 ? 3.0f : -3.0f, 1.0f, 1.0f};
        go->transform().setEulerAngles({0.0f, 30.0f + 50.0f * static_cast<float>(i), 0.0f});
        auto* b = go->AddComponent<engine::BoxCollider>();
        b->size = {1.0f, 2.0f, 2.5f};
        blocks.push_back(b);
    }
    // A slab far below the crowd, too large for the grid to bound, that moves now and then.
    GameObject* slab = scene.CreateObject("slab");
    slab->transform().localPosition = {0.0f, -20.0f, 0.0f};
    slab->AddComponent<engine::BoxCollider>()->size = {80.0f, 0.5f, 80.0f};

    // An empty object a little aside that bodies are put on and taken off.
    GameObject* carrier = scene.CreateObject("carrier");
    carrier->transform().localPosition = {0.3f, 0.0f, -0.2f};

    std::vector<CharacterController*> bodies;
    for (int i = 0; i < cc.bodies; ++i) {
        GameObject* go = scene.CreateObject("b" + std::to_string(i));
        const float a = static_cast<float>(pick(8)) * 0.785398f + uni(-0.2f, 0.2f);
        const float d = cc.ring + uni(0.0f, 3.0f);
        go->transform().localPosition = {std::sin(a) * d, 0.0f, std::cos(a) * d};
        auto* body = go->AddComponent<CharacterController>();
        body->radius = uni(cc.minRadius, cc.maxRadius);
        body->height = body->radius * uni(2.0f, 4.0f);
        body->center = {0.0f, body->height * 0.5f + 0.05f, 0.0f};
        body->skinWidth = cc.skin >= 0.0f ? cc.skin : uni(0.0f, 0.3f);
        bodies.push_back(body);
    }

    auto other = [&bodies](auto& pickOne) {
        return bodies[static_cast<size_t>(pickOne(static_cast<int>(bodies.size())))];
    };

    CrowdResult result;
    for (int f = 0; f < frames; ++f) {
        scene.Step();
        result.log += "|";
        if (cc.disturb) {
            if (f % 7 == 3) {
                blocks[0]->transform().localPosition.z += 0.4f * (f % 14 == 3 ? 1.0f : -1.0f);
            }
            if (f % 25 == 10) slab->transform().localPosition.y = -20.0f + uni(-1.0f, 1.0f);
        }
        for (CharacterController* body : bodies) {
            if (cc.disturb) {
                switch (pick(40)) {
                    case 0: {  // back to the ring
                        const float a = uni(0.0f, 6.28f);
                        body->transform().localPosition = {std::sin(a) * cc.ring, 0.0f,
                                                           std::cos(a) * cc.ring};
                        break;
                    }
                    case 1:  // disabled and enabled again: a new registration, maybe a reused slot
                        body->set_enabled(false);
                        bodies[static_cast<size_t>(pick(static_cast<int>(bodies.size())))]->set_enabled(true);
                        break;
                    case 2: {
                        GameObject& go =
                            bodies[static_cast<size_t>(pick(static_cast<int>(bodies.size())))]->gameObject();
                        go.layer = go.layer == 0 ? 3 : 0;
                        break;
                    }
                    case 3:
                        blocks[1]->isTrigger = !blocks[1]->isTrigger;
                        break;
                    // Another body (moved already this frame or not) changed where it stands:
                    // the next frame's movers must see the change.
                    case 4:
                        other(pick)->center.y += uni(-0.02f, 0.02f);
                        break;
                    case 5:
                        other(pick)->radius *= uni(0.95f, 1.05f);
                        break;
                    case 6:
                        other(pick)->height *= uni(0.9f, 1.1f);
                        break;
                    case 7:
                        // A tilt turns the raised centre away from the axis.
                        other(pick)->transform().setEulerAngles({uni(-5.0f, 5.0f), uni(0.0f, 360.0f), 0.0f});
                        break;
                    case 8: {
                        Vec3& s = other(pick)->transform().localScale;
                        s.x = s.z = s.x == 1.0f ? 1.05f : 1.0f;
                        break;
                    }
                    case 9:
                        other(pick)->transform().localPosition.x += uni(-1e-3f, 1e-3f);
                        break;
                    case 10: {  // onto a carrier and off it, keeping its local pose
                        engine::Transform& t = other(pick)->transform();
                        t.SetParent(t.parent() ? nullptr : &carrier->transform(), false);
                        break;
                    }
                    default:
                        break;
                }
            }
            Vec3 p = body->transform().position();
            Vec3 toward{-p.x, 0.0f, -p.z};
            const float len = std::sqrt(toward.x * toward.x + toward.z * toward.z);
            const Vec3 motion = len > 1e-4f ? toward * (cc.speed / len) : Vec3{};
            const uint8_t flags = body->Move(motion);
            if (flags & CharacterController::Sides) ++result.sideTouches;
            result.log += std::to_string(static_cast<int>(flags));
            p = body->transform().position();
            put_bits(result.log, p.x);
            put_bits(result.log, p.y);
            put_bits(result.log, p.z);
        }
    }
    return result;
}

const CrowdCase kCrowds[] = {
    // name, seed, bodies, ring, radii, skin, speed, disturbed
    {"even crowd", 1, 120, 8.0f, 0.5f, 0.5f, 0.01f, 0.03f, false},
    {"mixed sizes and skins", 2, 150, 10.0f, 0.3f, 1.0f, -1.0f, 0.04f, false},
    {"disturbed crowd", 3, 140, 9.0f, 0.4f, 0.8f, 0.01f, 0.03f, true},
    {"fast walkers", 4, 90, 6.0f, 0.5f, 0.7f, 0.05f, 0.3f, true},
    // Tiny bodies packed on the pillar: more neighbours than a kept list holds.
    {"packed tiny bodies", 5, 160, 2.0f, 0.08f, 0.12f, 0.01f, 0.02f, true},
};

TEST(PhysicsCrowd, JammedCrowdsMoveAsWhenEveryColliderIsTested) {
    for (const CrowdCase& cc : kCrowds) {
        const CrowdResult withGrid = play_crowd(cc, true, 160);
        const CrowdResult everyCollider = play_crowd(cc, false, 160);
        ASSERT_EQ(withGrid.log, everyCollider.log) << cc.name;
        // The crowd really jams: many moves end pressed against something.
        EXPECT_GT(withGrid.sideTouches, cc.bodies * 160 / 10) << cc.name;
    }
}

}  // namespace
