#include "scene/Arena.h"

#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Visual.h"
#include "scene/Layers.h"

namespace Quelvane {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

GameObject* prop(engine::Scene& scene, engine::Transform* parent, const std::string& name,
                 const std::string& mesh, Color color, Vec3 pos, float yaw, Vec3 scale) {
    GameObject* g = scene.CreateObject(name, parent);
    g->layer = Layers::Ground;
    g->transform().localPosition = pos;
    g->transform().localRotation = engine::Quat::Euler(0, yaw, 0);
    g->AddComponent<engine::Visual>(mesh, color, scale);
    return g;
}

// Props of one environment, placed in a ring outside the play area so they never block the view
// of the enemies' path. `seed` keeps the layout fixed for a given environment.
void scatter(engine::Scene& scene, engine::Transform* parent, uint32_t seed, const char* const* meshes,
             int meshCount, const Color* colors, int count) {
    uint32_t s = seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        float a = (static_cast<float>(i) + next() * 0.6f) / static_cast<float>(count) * 2.0f * engine::kPi;
        float r = 26.0f + next() * 7.0f;
        int kind = static_cast<int>(next() * static_cast<float>(meshCount)) % meshCount;
        float sc = 0.8f + next() * 0.7f;
        prop(scene, parent, std::string("Prop") + std::to_string(i), meshes[kind], colors[kind],
             {std::cos(a) * r, 0.0f, std::sin(a) * r}, next() * 360.0f, {sc, sc, sc});
    }
}

}  // namespace

ArenaRefs BuildArena(engine::Scene& scene) {
    ArenaRefs refs;
    refs.root = scene.CreateObject("Arena");
    engine::Transform* root = &refs.root->transform();

    // Environment 0: green meadow with trees, bushes and rocks.
    refs.enviroments[0] = scene.CreateObject("Enviroment0", root);
    {
        engine::Transform* env = &refs.enviroments[0]->transform();
        prop(scene, env, "Ground", "ground", Color(0.42f, 0.66f, 0.33f), {}, 0, Vec3::one());
        prop(scene, env, "Path", "ground_path", Color(0.71f, 0.60f, 0.42f), {0, 0.01f, 0}, 45, {14, 1, 14});
        const char* meshes[] = {"env0_tree", "env0_bush", "env0_rock"};
        const Color colors[] = {Color(0.23f, 0.55f, 0.25f), Color(0.35f, 0.62f, 0.28f),
                                Color(0.55f, 0.55f, 0.58f)};
        scatter(scene, env, 11u, meshes, 3, colors, 28);
    }
    // Environment 1: frost valley with pines, ice crystals and boulders.
    refs.enviroments[1] = scene.CreateObject("Enviroment1", root);
    {
        engine::Transform* env = &refs.enviroments[1]->transform();
        prop(scene, env, "Ground", "ground", Color(0.86f, 0.90f, 0.95f), {}, 0, Vec3::one());
        prop(scene, env, "Path", "ground_path", Color(0.62f, 0.70f, 0.80f), {0, 0.01f, 0}, 45, {14, 1, 14});
        const char* meshes[] = {"env1_pine", "env1_crystal", "env1_rock"};
        const Color colors[] = {Color(0.16f, 0.40f, 0.36f), Color(0.55f, 0.80f, 0.98f),
                                Color(0.45f, 0.48f, 0.55f)};
        scatter(scene, env, 23u, meshes, 3, colors, 28);
    }
    refs.enviroments[1]->SetActive(false);

    // The floor: a flat solid under the whole arena that skill projectiles burst on.
    GameObject* floor = scene.CreateObject("Floor", root);
    floor->tag = Tags::Ground;
    floor->layer = Layers::Ground;
    auto* floorBox = floor->AddComponent<engine::BoxCollider>();
    floorBox->size = {2.0f * ArenaSize::kGroundRadius, 0.2f, 2.0f * ArenaSize::kGroundRadius};
    floorBox->center = {0.0f, -0.1f, 0.0f};

    // The tower at the centre: the archer stands on its top.
    refs.tower = scene.CreateObject("Tower", root);
    refs.tower->tag = Tags::Tower;
    refs.tower->layer = Layers::Ground;
    // The tower mesh is 5.6 units high: scaled so its platform is where the archer stands.
    refs.tower->AddComponent<engine::Visual>("tower", Color(0.62f, 0.52f, 0.42f),
                                             Vec3{0.75f, ArenaSize::kTowerHeight / 5.6f, 0.75f});

    // The barrier: a ring of low wall segments; only the archer's body collides with it.
    refs.wall = scene.CreateObject("Wall", root);
    for (int i = 0; i < ArenaSize::kWallSegments; ++i) {
        float a = static_cast<float>(i) / ArenaSize::kWallSegments * 2.0f * engine::kPi;
        GameObject* seg = scene.CreateObject("Segment" + std::to_string(i), &refs.wall->transform());
        seg->layer = Layers::Wall;
        seg->transform().localPosition = {std::sin(a) * ArenaSize::kWallRadius, 0.0f,
                                          std::cos(a) * ArenaSize::kWallRadius};
        seg->transform().localRotation = engine::Quat::Euler(0, a * engine::kRad2Deg, 0);
        float len = 2.0f * engine::kPi * ArenaSize::kWallRadius / ArenaSize::kWallSegments;
        // The wall mesh is a 4-unit segment.
        seg->AddComponent<engine::Visual>("wall", Color(0.50f, 0.44f, 0.40f), Vec3{len / 4.0f, 1.0f, 1.0f});
        auto* box = seg->AddComponent<engine::BoxCollider>();
        box->size = {len, 2.0f, 0.5f};
        box->center = {0, 1.0f, 0};
    }
    refs.wall->SetActive(false);

    // Spawn points, evenly around the arena, first one straight ahead of the camera's start.
    GameObject* points = scene.CreateObject("SpawnPoints", root);
    for (int i = 0; i < ArenaSize::kSpawnPoints; ++i) {
        float a = static_cast<float>(i) / ArenaSize::kSpawnPoints * 2.0f * engine::kPi;
        GameObject* p = scene.CreateObject("Point" + std::to_string(i), &points->transform());
        p->transform().localPosition = {std::sin(a) * ArenaSize::kSpawnRadius, 0.0f,
                                        std::cos(a) * ArenaSize::kSpawnRadius};
        refs.spawnPoints.push_back(&p->transform());
    }
    return refs;
}

}  // namespace Quelvane
