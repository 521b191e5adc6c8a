#pragma once
// Builds the archer the way the scene shows it: its root with the character body and the Player
// component, the model child with its animator states and shoot event, the head fire, the arrow
// start point, the range marker, the camera rig (orbit pivot at the arena centre, the camera mount the
// archer moves, and on it the tilted lens tagged "MainCamera") and the ultimate effect with its
// target points.

#include "engine/core/GameObject.h"

namespace engine {
class Scene;
class Camera;
namespace ui {
class Joystick;
}
}  // namespace engine

namespace Quelvane {

class Player;

// The objects of the archer's rig, as built.
struct ArcherRig {
    // Name of the physics layer enemies are on (searched and tapped).
    static constexpr const char* kEnemyLayerName = "Enemy";
    // Name of the physics layer of the archer's body.
    static constexpr const char* kPlayerLayerName = "Player";
    // Number of target points of the skill projectiles.
    static constexpr int kUltiPointCount = 12;
    // Animator state lengths (seconds at speed 1) and the normalised time of the shoot event.
    static constexpr float kAttackLength = 0.7f;
    static constexpr float kShootEventTime = 0.4f;

    // The archer's root ("Player").
    engine::GameObject* root = nullptr;
    // The archer's component.
    Player* player = nullptr;
    // The model child carrying the animator and EventAnim.
    engine::GameObject* model = nullptr;
    // The orbit pivot at the arena centre ("CameraPivot").
    engine::GameObject* pivot = nullptr;
    // The camera that draws (tagged "MainCamera"), on the lens under the camera mount.
    engine::Camera* camera = nullptr;
    // The object the archer moves between framings (its m_Camera), a child of the pivot.
    engine::GameObject* cameraMount = nullptr;
    // The range marker and search centre.
    engine::GameObject* rangeMarker = nullptr;
    // The head fire (its parent is the model's "Head").
    engine::GameObject* headFire = nullptr;
    // The ultimate effect above the arena.
    engine::GameObject* fxUlti = nullptr;
    // The parent of the skill projectiles' target points.
    engine::GameObject* pointsFxUlti = nullptr;
};

// Builds the rig in `scene`. `joystick` is the HUD's movement control (may be wired later through
// Player::m_Joystick).
ArcherRig BuildArcherRig(engine::Scene& scene, engine::ui::Joystick* joystick = nullptr);

}  // namespace Quelvane
