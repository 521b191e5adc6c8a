#include "scene/GameScene.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/pool/ObjectPool.h"
#include "game/AudioManager.h"
#include "game/EnemyController.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/DataManager.h"
#include "progression/GameManager.h"
#include "progression/QuestManager.h"
#include "scene/EffectTemplates.h"
#include "scene/EnemyKindTable.h"
#include "scene/EnemyTemplates.h"
#include "scene/AdsObjects.h"
#include "scene/Layers.h"
#include "scene/SdkScreens.h"
#include "scene/SoundBank.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/platform/ApiManager.h"
#include "sdk/platform/ImageLoader.h"
#include "engine/device/DataFolder.h"
#include "sdk/platform/FIRhelper.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/ads/openads/OpenAdsObjects.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/purchase/HandleSub.h"
#include "sdk/purchase/InappHelper.h"
#include "sdk/purchase/InappRewarder.h"
#include "ui/SDKManager.h"

namespace Quelvane {

namespace {
// Idle instances made at start for each enemy kind.
constexpr int kEnemiesPreloaded = 32;
}  // namespace

void NameGameLayers(engine::Scene& scene) {
    auto& physics = scene.system<engine::PhysicsWorld>();
    physics.set_layer_name(Layers::UI, "UI");
    physics.set_layer_name(Layers::Enemy, "Enemy");
    physics.set_layer_name(Layers::Player, "Player");
    physics.set_layer_name(Layers::Wall, "Wall");
    physics.set_layer_name(Layers::Bullet, "Bullet");
    physics.set_layer_name(Layers::Pickup, "Pickup");
    physics.set_layer_name(Layers::Effect, "Effect");
    physics.set_layer_name(Layers::Ground, "Ground");
    // Enemies walk through the barrier (it only keeps the archer in); bodies never collide with
    // the floor, which is there for the skill projectiles' ground bursts.
    physics.ignore_layer_collision(Layers::Enemy, Layers::Wall);
    physics.ignore_layer_collision(Layers::Enemy, Layers::Ground);
    physics.ignore_layer_collision(Layers::Player, Layers::Ground);
}

static void BuildApiManager(engine::Scene& scene, engine::GameObject& sdk, const HostServices& services) {
    auto* api = scene.CreateObject("ApiManager", &sdk.transform())->AddComponent<Myapi::ApiManager>();
    scene.CreateObject("ImageLoader", &sdk.transform())->AddComponent<zephra::sdk::ImageLoader>();
    api->baseAppUrl = services.backendUrl;
    api->timeOnlineUrl = services.timeOnlineUrl;
    if (!services.backendUrl.empty()) {
        engine::prefs().SetString("mem_url_log", services.backendUrl);
        // The development backend answers the time at its own origin.
        if (api->timeOnlineUrl.empty()) {
            const size_t scheme = services.backendUrl.find("://");
            const size_t path = scheme == std::string::npos ? scheme : services.backendUrl.find('/', scheme + 3);
            api->timeOnlineUrl = services.backendUrl.substr(0, path) + "/time";
        }
    }
}

// The analytics bridge's services: the program's stand-ins and the remote configuration's address.
static zephra::sdk::FirServices FirServicesOf(const HostServices& services) {
    zephra::sdk::FirServices fir;
    fir.analytics = services.analytics;
    fir.messaging = services.messaging;
    fir.dependencies = services.dependencies;
    if (!services.remoteConfigUrl.empty()) {
        host::services::RemoteConfigClient::Settings rc;
        rc.url = services.remoteConfigUrl;
        rc.minimumFetchInterval = std::chrono::seconds(std::max(0, services.remoteConfigIntervalSeconds));
        rc.cacheFile = engine::data_folder() / "remote_config.json";
        fir.remoteConfig = rc;
    }
    return fir;
}

GameSceneRefs BuildGameScene(engine::Scene& scene, const HostServices& services) {
    (void)services;  // read by the SDK objects as they take their services
    GameSceneRefs refs;
    NameGameLayers(scene);

    // The SDK's objects come first: start-up, main-thread dispatcher, analytics, ads.
    engine::GameObject* sdk = scene.CreateObject("SDK");
    refs.sdk = sdk->AddComponent<zephra::sdk::SDKManager>();
    refs.dispatcher = scene.CreateObject("MainThreadDispatcher", &sdk->transform())
                          ->AddComponent<zephra::sdk::MainThreadDispatcher>();
    // The platform bridge sits on the SDK object; it takes the dispatcher made just above.
    sdk->AddComponent<zephra::sdk::GameHelper>(services.android);
    refs.analytics =
        scene.CreateObject("FIRhelper", &sdk->transform())->AddComponent<zephra::sdk::FIRhelper>(FirServicesOf(services));
    refs.ads = BuildAdsObjects(scene, &sdk->transform(), zephra::sdk::AdsSettings::Load(), services.mediation,
                               services.admobMy, services.admobMyLow).helper;
    BuildApiManager(scene, *sdk, services);
    // Purchases, on the SDK object itself: the catalogue and its country list, subscription records,
    // and the grants. A store is connected only when the program was asked for the test store.
    auto* inappHelper = sdk->AddComponent<zephra::sdk::InappHelper>();
    sdk->AddComponent<zephra::sdk::HandleSub>();
    sdk->AddComponent<zephra::sdk::InappRewarder>();
    if (auto store = zephra::sdk::InappHelper::StoreForNewScenes()) inappHelper->connectStore(store);

    // Progression between runs: gifts and the day counter, quests, the daily reset.
    engine::GameObject* managers = scene.CreateObject("Managers");
    managers->AddComponent<DataManager>();
    managers->AddComponent<QuestManager>();
    managers->AddComponent<GameManager>();

    engine::GameObject* audio = BuildAudioManager(scene);
    refs.audio = audio->GetComponent<AudioManager>();

    refs.arena = BuildArena(scene);
    refs.screens = screens::BuildScreens(scene);
    // The SDK's splash, ad-wait overlay and popups lie above every screen.
    screens::BuildSdkScreens(scene, *refs.screens.canvas, *refs.sdk);
    // The banner's background strip and the overlay around full-screen ads lie above them.
    if (refs.ads) BuildAdsOverlays(scene, &refs.screens.canvas->transform(), *refs.ads);
    // App-open ads: the Android side's message target, the in-house open ad and its popup.
    zephra::sdk::BuildOpenAdsObjects(scene, &sdk->transform(), &refs.screens.canvas->transform());
    screens::FitFullCanvasPopupsBelowNotch(*refs.screens.canvas);
    refs.sdk->isShowSplashLoading = services.showSplash;
    refs.archer = BuildArcherRig(scene, refs.screens.joystick);

    // Pooled templates: enemies of the kind table, then arrows, pickups and effects.
    EnemyKindTable table = EnemyKindTable::Load();
    std::vector<std::string> enemyNames = RegisterEnemyTemplates(scene, table);
    // Enough idle enemies of every kind for the busiest levels, so a run never builds one.
    for (const std::string& name : enemyNames) engine::ObjectPool::of(scene).preload(name, kEnemiesPreloaded);
    RegisterEffectTemplates(scene);
    PreloadEffectTemplates(scene);

    engine::GameObject* spawner = scene.CreateObject("EnemyController");
    refs.enemies = spawner->AddComponent<EnemyController>();
    refs.enemies->m_NamesEnemy = enemyNames;
    for (engine::Transform* p : refs.arena.spawnPoints)
        refs.enemies->m_PonitsGen.emplace_back(&p->gameObject());

    engine::GameObject* gc = scene.CreateObject("GameController");
    refs.controller = gc->AddComponent<GameController>();
    refs.controller->player = refs.archer.player;
    refs.controller->enemyController = refs.enemies;
    refs.controller->tower = refs.arena.tower;
    refs.controller->wall = refs.arena.wall;
    refs.controller->enviroments[0] = refs.arena.enviroments[0];
    refs.controller->enviroments[1] = refs.arena.enviroments[1];
    return refs;
}

}  // namespace Quelvane
