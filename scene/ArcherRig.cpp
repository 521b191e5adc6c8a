#include "scene/ArcherRig.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorState.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Visual.h"
#include "engine/ui/Joystick.h"
#include "game/EventAnim.h"
#include "game/Player.h"
#include "scene/Layers.h"

namespace Quelvane {

namespace {
// The camera rig's pivot: its place and the scale of its local space, and the lens's tilt below
// the camera's own angle (see BuildArcherRig).
constexpr engine::Vec3 kPivotPosition{0.0f, 2.02f, 0.0f};
constexpr engine::Vec3 kPivotScale{1.0f, 0.812f, 1.1f};
constexpr float kLensTiltDegrees = 42.0f;
}  // namespace

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// The layer called `name`, naming `preferred` for it when the scene has not named it yet.
int EnsureLayer(engine::PhysicsWorld& physics, const char* name, int preferred) {
    int layer = physics.name_to_layer(name);
    if (layer < 0) {
        physics.set_layer_name(preferred, name);
        layer = preferred;
    }
    return layer;
}

engine::AnimatorState State(const char* name, float length, bool loop, const char* next = "") {
    engine::AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    s.next = next;
    return s;
}

}  // namespace

ArcherRig BuildArcherRig(engine::Scene& scene, engine::ui::Joystick* joystick) {
    ArcherRig rig;
    auto& physics = scene.system<engine::PhysicsWorld>();
    const int enemyLayer = EnsureLayer(physics, ArcherRig::kEnemyLayerName, Layers::Enemy);
    // The archer's body takes its own layer, never the one the enemies are on.
    const int playerPreferred = enemyLayer == Layers::Player ? Layers::Enemy : Layers::Player;
    const int playerLayer = EnsureLayer(physics, ArcherRig::kPlayerLayerName, playerPreferred);

    // Root with the body and the Player component, at the arena centre.
    GameObject* root = scene.CreateObject("Player");
    root->tag = Tags::Player;
    root->layer = playerLayer;
    auto* body = root->AddComponent<engine::CharacterController>();
    body->radius = 0.6f;
    body->height = 7.7f;
    body->center = Vec3{0.0f, 7.7f * 0.5f, 0.0f};

    // The model, up on the tower; the animator and the shoot event live here.
    GameObject* model = scene.CreateObject("Model", &root->transform());
    model->transform().localPosition = Vec3{0.0f, 2.8f, 0.0f};
    model->AddComponent<engine::Visual>("archer", Color{0.25f, 0.45f, 0.85f, 1.0f});
    auto* animator = model->AddComponent<engine::Animator>();
    animator->AddState(State("Idle", 1.2f, true));
    engine::AnimatorState attack = State("Attack", ArcherRig::kAttackLength, true);
    attack.events.push_back({ArcherRig::kShootEventTime, std::string(EventAnim::kShootEvent)});
    animator->AddState(attack);
    animator->AddState(State("Death", 1.5f, false));
    animator->AddState(State("Ultimate_1", 2.5f, false, "Idle"));
    animator->AddState(State("Ultimate_2", 3.4f, false, "Idle"));
    animator->AddState(State("Ultimate_3", 2.0f, false, "Idle"));
    model->AddComponent<EventAnim>();

    GameObject* startPoint = scene.CreateObject("ArrowStart", &model->transform());
    startPoint->transform().localPosition = Vec3{0.0f, 1.4f, 0.5f};

    GameObject* head = scene.CreateObject("Head", &model->transform());
    head->transform().localPosition = Vec3{0.0f, 1.9f, 0.0f};
    GameObject* fire = scene.CreateObject("HeadFire", &head->transform());
    fire->transform().localScale = Vec3::one() * 1.5f;
    auto* fireVisual = fire->AddComponent<engine::Visual>("fx_head_fire", Color{1.0f, 0.55f, 0.1f, 1.0f});
    fireVisual->emissive = 1.0f;

    // The range marker on the ground, flat: its x and y scale follow the range upgrades.
    GameObject* marker = scene.CreateObject("RangeMarker", &root->transform());
    marker->transform().localPosition = Vec3{0.0f, 0.05f, 0.0f};
    marker->transform().setLocalEulerAngles(Vec3{90.0f, 0.0f, 0.0f});
    marker->transform().localScale = Vec3{1.8f, 1.8f, 1.0f};
    marker->AddComponent<engine::Visual>("range_marker", Color{1.0f, 1.0f, 1.0f, 0.35f});
    marker->SetActive(false);

    // Camera rig: the orbit pivot at the arena centre, the camera the archer moves between its
    // framings (menu, run, upgrade panel, death) and, on it, the lens that draws, tilted down by a
    // fixed angle. The tilt and the pivot's place and squashed height frame the portrait picture:
    // in the menu the archer on the tower seen from just above, under the title; in a run the
    // arena from high behind the tower, looking down on the fight so that the ground fills the
    // picture from the HUD's top row to the combo row and the horizon stays above the top edge.
    GameObject* pivot = scene.CreateObject("CameraPivot");
    pivot->transform().localPosition = kPivotPosition;
    pivot->transform().localScale = kPivotScale;
    GameObject* camObj = scene.CreateObject("Main Camera", &pivot->transform());
    camObj->transform().localPosition = Vec3{0.0f, 6.1f, -7.5f};
    camObj->transform().setLocalEulerAngles(Vec3{-32.0f, 0.0f, 0.0f});
    GameObject* lens = scene.CreateObject("Lens", &camObj->transform());
    lens->tag = Tags::MainCamera;
    lens->transform().setLocalEulerAngles(Vec3{kLensTiltDegrees, 0.0f, 0.0f});
    auto* camera = lens->AddComponent<engine::Camera>();
    camera->fieldOfView = 60.0f;

    // The ultimate effect high above the arena, hidden until skill 1 shows it.
    GameObject* fxUlti = scene.CreateObject("FxUlti");
    fxUlti->transform().localPosition = Vec3{0.0f, 16.0f, 0.0f};
    auto* ultiVisual = fxUlti->AddComponent<engine::Visual>("fx_ulti", Color{0.7f, 0.85f, 1.0f, 1.0f});
    ultiVisual->emissive = 1.0f;
    fxUlti->SetActive(false);

    // Target points of the skill projectiles: two rings around the tower where enemies gather.
    GameObject* points = scene.CreateObject("PointsFxUlti");
    for (int i = 0; i < ArcherRig::kUltiPointCount; ++i) {
        const bool inner = (i % 2) == 0;
        const float radius = inner ? 4.5f : 8.0f;
        const float angle = static_cast<float>(i) * (2.0f * engine::kPi / ArcherRig::kUltiPointCount);
        GameObject* p = scene.CreateObject("Point" + std::to_string(i), &points->transform());
        p->transform().localPosition = Vec3{radius * std::sin(angle), 0.0f, radius * std::cos(angle)};
    }

    auto* player = root->AddComponent<Player>();
    player->anim = animator;
    player->controller = body;
    player->speedMove = 6.0f;
    player->m_Camera = camObj;
    player->m_Joystick = joystick;
    player->m_Layer = engine::LayerMask::of(enemyLayer);
    player->m_StartPoint = startPoint;
    player->m_PointCheckEnemy = marker;
    player->m_FxUlti = fxUlti;
    player->m_PointsFxUlti = points;
    player->headFire = fire;

    rig.root = root;
    rig.player = player;
    rig.model = model;
    rig.pivot = pivot;
    rig.camera = camera;
    rig.cameraMount = camObj;
    rig.rangeMarker = marker;
    rig.headFire = fire;
    rig.fxUlti = fxUlti;
    rig.pointsFxUlti = points;
    return rig;
}

}  // namespace Quelvane
