/*
 * Creates the scene objects behind the open ads: four components on nodes of their own under sdk,
 * and the popup under canvas. Only the GameAdsHelperBridge and the popup are handed back; the
 * other three are not in the result.
 */
#include "sdk/ads/openads/OpenAdsObjects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "sdk/ads/openads/AdCanvasHelper.h"
#include "sdk/ads/openads/DownLoadUtil.h"
#include "sdk/ads/openads/GameAdsHelperBridge.h"
#include "sdk/ads/openads/MyAdsOpenBridge.h"
#include "sdk/ads/openads/MyOpenAdsStaticCtrl.h"

namespace zephra::sdk {

OpenAdsObjects BuildOpenAdsObjects(engine::Scene& scene, engine::Transform* sdk, engine::Transform* canvas) {
    OpenAdsObjects out;
    out.bridge = scene.CreateObject(GameAdsHelperBridge::kNodeName, sdk)->AddComponent<GameAdsHelperBridge>();
    scene.CreateObject("MyAdsOpenBridge", sdk)->AddComponent<MyAdsOpenBridge>();
    scene.CreateObject("DownLoadUtil", sdk)->AddComponent<DownLoadUtil>();
    scene.CreateObject("AdCanvasHelper", sdk)->AddComponent<AdCanvasHelper>();
    // Without a canvas no popup is built here.
    if (canvas) out.popup = MyOpenAdsStaticCtrl::Build(scene, canvas);
    return out;
}

}  // namespace zephra::sdk
