#pragma once
// Builds the app-open ad objects of a scene: the Android side's message target, the in-house
// open ad's bridge and download queue, the in-game ad canvas (consent relay) under the SDK object,
// and the in-house open ad's popup (inactive) under the screens' canvas.

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace zephra::sdk {

class GameAdsHelperBridge;
class MyOpenAdsStaticCtrl;

struct OpenAdsObjects {
    GameAdsHelperBridge* bridge = nullptr;
    MyOpenAdsStaticCtrl* popup = nullptr;
};

// `canvas` null: no popup (image campaigns are then never shown).
OpenAdsObjects BuildOpenAdsObjects(engine::Scene& scene, engine::Transform* sdk, engine::Transform* canvas);

}  // namespace zephra::sdk
