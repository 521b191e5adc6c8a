#pragma once
// A small arena and HUD built from engine parts only: the camera tagged "MainCamera", the tower
// with the archer, walls, props of one environment, enemies of every kind, arrows, coins, star
// pop-ups, effects and a widget tree (top bar with gold and gems, health bar, pause button,
// upgrade button, a disabled button, a slider and a joystick). The desktop program shows it when
// no game scene is linked in; the renderer's tests and benchmark draw it. Things move through
// DemoMover components as the scene steps.
//
// Widget paths: "Canvas/Top/TxtCoin", "Canvas/Top/TxtGem", "Canvas/Top/HealthBar/Fill",
// "Canvas/Top/HealthBar/TxtHealth", "Canvas/BtnPause", "Canvas/BtnUpgrade", "Canvas/BtnLocked",
// "Canvas/Volume", "Canvas/Joystick", "Canvas/Panel" (inactive popup with "Canvas/Panel/BtnClose").

#include <cstdint>

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace present {

class DemoScene {
public:
    // What to put in the arena.
    struct Options {
        int enemies = 14;
        int arrows = 6;
        int coins = 5;
        int popups = 3;
        // 0 meadow, 1 canyon.
        int environment = 0;
        bool hud = true;
        uint64_t seed = 7;
    };

    // Builds the arena (and the HUD when asked) in `scene`.
    static void Build(engine::Scene& scene, const Options& options);
    // Builds with the default options.
    static void Build(engine::Scene& scene) { Build(scene, Options{}); }
};

}  // namespace present
