/*
 * Builds enemies from table rows and registers a factory per row with the scene's object pool.
 * RegisterEnemyTemplates makes sure the physics layer has its name, then stores a closure for each
 * kind; when the pool runs it, BuildEnemy creates an inactive root with the body and the Enemy
 * component, and a child with the visual and the animator. The numbers of the kind are copied into
 * these components at build time.
 */
#include "scene/EnemyTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorState.h"
#include "engine/log/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Visual.h"
#include "game/AnimationHandle.h"
#include "game/Enemy.h"

namespace Quelvane {
namespace {

// Height of an enemy body at scale 1, and its radius.
constexpr float kBodyHeight = 2.0f;
constexpr float kBodyRadius = 0.5f;
// Gap between the body's bottom and the ground, so resting on the floor is not a collision.
constexpr float kFloorGap = 0.05f;

engine::AnimatorState State(const char* name, float length, bool loop) {
    engine::AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    return s;
}

// Reads the number back by name because the scene may have given "Enemy" another number than
// kEnemyLayer; the constant is the fallback when the lookup still finds nothing.
int EnemyLayer(engine::Scene& scene) {
    EnsureEnemyLayer(scene);
    const int layer = scene.system<engine::PhysicsWorld>().name_to_layer(kEnemyLayerName);
    return layer >= 0 ? layer : kEnemyLayer;
}

}  // namespace

void EnsureEnemyLayer(engine::Scene& scene) {
    engine::PhysicsWorld& physics = scene.system<engine::PhysicsWorld>();
    if (physics.name_to_layer(kEnemyLayerName) < 0)
        physics.set_layer_name(kEnemyLayer, std::string(kEnemyLayerName));
}

engine::GameObject* BuildEnemy(engine::Scene& scene, const EnemyKind& kind) {
    engine::GameObject* root = scene.CreateObject(kind.templateName());
    root->SetActive(false);
    root->tag = "Enemy";
    root->layer = EnemyLayer(scene);

    auto* body = root->AddComponent<engine::CharacterController>();
    body->radius = kBodyRadius * kind.scale;
    body->height = kBodyHeight * kind.scale;
    // Worked for scale 2.0: radius 1.0, height 4.0 and centre at 2.05, so the body's bottom lies
    // 0.05 above the root. The gap is not scaled.
    body->center = engine::Vec3{0.0f, body->height * 0.5f + kFloorGap, 0.0f};

    engine::GameObject* model = scene.CreateObject("Model", &root->transform());
    model->layer = root->layer;
    model->AddComponent<engine::Visual>(kind.meshName(), kind.color,
                                        engine::Vec3{kind.scale, kind.scale, kind.scale});
    auto* anim = model->AddComponent<engine::Animator>();
    anim->AddState(State("Walk", 0.8f, true));  // the default: a fresh spawn walks
    engine::AnimatorState attack = State("Attack", kind.attackLength, true);
    // The event name comes from AnimationHandle, which is added to this same object below.
    attack.events.push_back({kind.attackEvent, std::string(AnimationHandle::kHitEvent)});
    anim->AddState(std::move(attack));
    anim->AddState(State("Beaten", 0.4f, false));
    anim->AddState(State("Dead", 1.0f, false));
    anim->AddState(State("Idle", 1.5f, true));
    model->AddComponent<AnimationHandle>();

    auto* enemy = root->AddComponent<Enemy>();
    enemy->anim = anim;
    enemy->controller = body;
    enemy->speedMove = kind.speedMove;
    enemy->m_numStar = kind.m_numStar;
    enemy->attackType = kind.attackType;
    enemy->attackRange = kind.attackRange;
    enemy->damage = kind.damage;
    enemy->maxHp = kind.maxHp;
    enemy->hp = kind.maxHp;
    enemy->timeDestroy = kind.timeDestroy;
    return root;
}

std::vector<std::string> RegisterEnemyTemplates(engine::Scene& scene, const EnemyKindTable& table) {
    EnsureEnemyLayer(scene);
    engine::ObjectPool& pool = engine::ObjectPool::of(scene);
    std::vector<std::string> names;
    names.reserve(table.kinds().size());
    for (const EnemyKind& kind : table.kinds()) {
        std::string name = kind.templateName();
        // `kind` is captured by value: the pool may call this after `table` is gone, as the table
        // in BuildGameScene is a local.
        pool.add_template(name, [kind](engine::Scene& s) { return BuildEnemy(s, kind); });
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace Quelvane
