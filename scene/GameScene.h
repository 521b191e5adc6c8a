#pragma once
// The whole game scene, built the way the editor shows it: the SDK objects first, then the audio
// manager, the arena, the screens, the archer, the pooled templates and the session controller,
// with every scene field wired.

#include "engine/core/Scene.h"
#include "scene/ArcherRig.h"
#include "scene/Arena.h"
#include "scene/HostServices.h"
#include "scene/Screens.h"

namespace zephra::sdk {
class SDKManager;
class AdsHelper;
class FIRhelper;
class MainThreadDispatcher;
}  // namespace zephra::sdk

namespace Quelvane {

class GameController;
class EnemyController;
class AudioManager;

// What BuildGameScene made.
struct GameSceneRefs {
    zephra::sdk::SDKManager* sdk = nullptr;
    zephra::sdk::AdsHelper* ads = nullptr;
    zephra::sdk::FIRhelper* analytics = nullptr;
    zephra::sdk::MainThreadDispatcher* dispatcher = nullptr;
    AudioManager* audio = nullptr;
    GameController* controller = nullptr;
    EnemyController* enemies = nullptr;
    ArenaRefs arena;
    ArcherRig archer;
    screens::BuiltScreens screens;
};

// Names the game's physics layers in the scene (Layers.h).
void NameGameLayers(engine::Scene& scene);

// Builds every object of the game scene in `scene` (which should be empty). Stepping one frame
// afterwards finishes loading: the end-of-loading callbacks run and the main menu is up. `services`
// lends the scene the program's stand-ins for the phone (none by default).
GameSceneRefs BuildGameScene(engine::Scene& scene, const HostServices& services = {});

}  // namespace Quelvane
