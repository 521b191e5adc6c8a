#pragma once
// The ad scene of the orchestrator's tests plus the app-open objects: the Android side's message
// target, the in-house open ad's bridge and popup, and the platform bridge, with the app-open
// verdict open (launch 1, level threshold 0, first opening allowed).

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/openads/GameAdsHelperBridge.h"
#include "sdk/ads/openads/MyOpenAdsManager.h"
#include "sdk/ads/openads/MyOpenAdsStaticCtrl.h"
#include "sdk/ads/openads/OpenAdsObjects.h"
#include "sdk/platform/GameHelper.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace openadstest {

class OpenAdsFixture : public adstest::AdsFixture {
protected:
    void SetUp() override {
        adstest::AdsFixture::SetUp();
        zephra::sdk::MyOpenAdsManager::ResetForTests();
        zephra::sdk::GameAdsHelperBridge::isFirst = true;
    }
    void TearDown() override {
        adstest::AdsFixture::TearDown();
        zephra::sdk::MyOpenAdsManager::ResetForTests();
    }

    // Builds the ad scene with MAX (6) and the app-open objects; `android` is the Android side.
    void buildOpenAds(host::android::GameUtil* android = nullptr) {
        build({6});
        engine::GameObject* sdk = &sdkManager->gameObject();
        gameHelper = scene->CreateObject("GameHelper", &sdk->transform())
                         ->AddComponent<zephra::sdk::GameHelper>(android);
        engine::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        objects = zephra::sdk::BuildOpenAdsObjects(*scene, &sdk->transform(), &canvas->transform());
        step();
        // After the first frame: the regional configuration stores its own values at start.
        prefs().setInt("cf_open_ad_showat", 1);
        prefs().setInt("cf_open_ad_level_show", 0);
        prefs().setInt("cf_open_ad_show_firstopen", 2);
    }
    // Ends the scene and makes an empty one (the next case of a table builds it again).
    void freshScene() {
        scene.reset();
        fakes.clear();
        zephra::sdk::MyOpenAdsManager::ResetForTests();
        engine::SceneOptions opts;
        opts.clock = &clock;
        scene = std::make_unique<engine::Scene>(opts);
    }
    // Sets the app-open mode in force.
    void setMode(int mode) {
        if (!helper->currConfig) helper->currConfig = std::make_shared<zephra::sdk::ObjectAdsCf>("default");
        helper->currConfig->OpenAdShowtype = mode;
        prefs().setInt("cf_open_ad_type", mode);
    }
    // Stores an image campaign with `count` shows left.
    void storeCampaign(int status, int count, const std::string& linkStore = {}) {
        zephra::sdk::MyOpenAdsOb c;
        c.idOb = 3;
        c.status = status;
        c.countShow = count;
        c.isStatic = 1;
        c.linkAds = "https://cdn.example.org/open/ad_3.png";
        c.linkStore = linkStore;
        prefs().setString(zephra::sdk::MyOpenAdsManager::kKeyData, c.ToString());
        prefs().setInt(zephra::sdk::MyOpenAdsManager::kKeyCount, count);
        zephra::sdk::MyOpenAdsManager::loadMyOpenAds();
    }
    float timeScale() const { return scene->time().timeScale; }
    void setTimeScale(float s) { scene->time().timeScale = s; }

    zephra::sdk::GameHelper* gameHelper = nullptr;
    zephra::sdk::OpenAdsObjects objects;
};

}  // namespace openadstest
