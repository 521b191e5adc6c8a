#pragma once
// A run in the game scene with the spawner off and the archer's own loop off, so enemies and
// pickups act only where a test places them and no arrow flies unless a test fires it.

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Visual.h"
#include "game/BaseEnemy.h"
#include "scene/EnemyKind.h"
#include "scene/EnemyTemplates.h"
#include "scene/Layers.h"
#include "tests/game/SessionFixture.h"

namespace qvtest {

class EnemyFixture : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        StartRun();
        player->set_enabled(false);
    }

    engine::ObjectPool& pool() { return engine::ObjectPool::of(*scene); }

    // A test kind with the given numbers, registered as "Enemy_<name>".
    static Quelvane::EnemyKind TestKind(const char* name, int maxHp, float range, int stars = 1) {
        Quelvane::EnemyKind k;
        k.name = name;
        k.maxHp = maxHp;
        k.attackRange = range;
        k.m_numStar = stars;
        k.damage = 1;
        k.speedMove = 3.0f;
        k.timeDestroy = 1.5f;
        k.attackLength = 1.0f;
        k.attackEvent = 0.5f;
        return k;
    }
    Quelvane::BaseEnemy* SpawnKind(const Quelvane::EnemyKind& kind, engine::Vec3 at) {
        const std::string name = kind.templateName();
        if (!pool().has_template(name)) {
            pool().add_template(name, [kind](engine::Scene& s) { return Quelvane::BuildEnemy(s, kind); });
        }
        engine::GameObject* obj = pool().spawn(name, at);
        return obj ? obj->GetComponent<Quelvane::BaseEnemy>() : nullptr;
    }

    // A floor tagged "Ground" whose top is at y = 0.
    engine::GameObject* AddGround() {
        engine::GameObject* g = scene->CreateObject("TestGround");
        g->tag = "Ground";
        g->layer = Quelvane::Layers::Ground;
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->size = {80.0f, 1.0f, 80.0f};
        box->center = {0.0f, -0.5f, 0.0f};
        return g;
    }

    // Whether an enemy's body is found by a sphere query on the enemy layer.
    bool Findable(engine::Vec3 at, float radius) {
        std::vector<engine::Collider*> out;
        auto& physics = scene->system<engine::PhysicsWorld>();
        return physics.overlap_sphere(at, radius, engine::LayerMask::of(Quelvane::kEnemyLayer), out) > 0;
    }
};

}  // namespace qvtest
