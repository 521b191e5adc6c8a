#pragma once
// A scene with what the start-up object works with: the game's Canvas with the SDK's screens, the
// start-up object itself, the platform bridge over a recording Android side, and optionally the
// ad orchestrator with one scriptable interstitial network. Launches can be repeated on the same
// store and clock (the next start of the app).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiProbe.h"
#include "engine/ui/UiSystem.h"
#include "host/android/GameUtil.h"
#include "progression/GameRes.h"
#include "scene/SdkScreens.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/platform/AdjustHelper.h"
#include "sdk/platform/FIRhelper.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/platform/LogEventApi.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/sdk/ads/AdsFixture.h"
#include "tests/support/SceneFixture.h"
#include "ui/SDKManager.h"

namespace qvtest {

class StartupFixture : public SceneFixture {
protected:
    struct Launch {
        bool splash = false;
        bool ads = false;
    };

    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        zephra::sdk::AdjustHelper::ClearRecordedEvents();
        zephra::sdk::SDKManager::ResetForTests();
        Myapi::LogEventApi::ResetForTests();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        android.reset();
        Myapi::LogEventApi::ResetForTests();
        zephra::sdk::SDKManager::ResetForTests();
        engine::install_prefs(nullptr);
    }

    // Builds the objects of one launch (nothing stepped yet).
    void build(Launch how) {
        host::android::GameUtil::Settings settings;
        settings.answer_delay = std::chrono::milliseconds(0);
        settings.opener = [](const std::string&) { return true; };
        android = std::make_unique<host::android::GameUtil>(settings);
        engine::GameObject* sdkObj = scene->CreateObject("SDK");
        sdk = sdkObj->AddComponent<zephra::sdk::SDKManager>();
        scene->CreateObject("MainThreadDispatcher", &sdkObj->transform())
            ->AddComponent<zephra::sdk::MainThreadDispatcher>();
        helper = sdkObj->AddComponent<zephra::sdk::GameHelper>(android.get());
        if (how.ads) {
            scene->CreateObject("FIRhelper", &sdkObj->transform())->AddComponent<zephra::sdk::FIRhelper>();
            scene->CreateObject("AdsProcessCB", &sdkObj->transform())
                ->AddComponent<zephra::sdk::AdsProcessCB>();
            engine::GameObject* root = scene->CreateObject("AdsHelper", &sdkObj->transform());
            root->SetActive(false);
            ads = root->AddComponent<zephra::sdk::AdsHelper>();
            full = scene->CreateObject("fake", &root->transform())->AddComponent<adstest::FakeAdapter>();
            full->adsType = 6;
            full->advhelper = ads;
            ads->adsApplovinMax = full;
            root->SetActive(true);
        }
        canvas = scene->CreateObject("Canvas");
        auto* c = canvas->AddComponent<engine::ui::Canvas>();
        c->referenceResolution = engine::Vec2{1080, 1920};
        engine::ui::UiSystem::Of(*scene).SetScreen({1080, 1920});
        Quelvane::screens::BuildSdkScreens(*scene, *canvas, *sdk);
        sdk->isShowSplashLoading = how.splash;
    }

    // The next start of the app `hours` later, on the same store.
    void relaunch(double hours, Launch how) {
        scene.reset();
        android.reset();
        clock.advance_hours(hours);
        engine::SceneOptions opts;
        opts.clock = &clock;
        scene = std::make_unique<engine::Scene>(opts);
        build(how);
    }

    bool press(std::string_view path) { return engine::ui::UiProbe::PressButton(*scene, path); }
    std::string read(std::string_view path) {
        return engine::ui::UiProbe::ReadText(*scene, path).value_or("<none>");
    }
    bool shown(std::string_view path) {
        engine::GameObject* g = scene->Find(path);
        return g && g->activeInHierarchy();
    }
    // Lines of the log captured so far that contain `needle`.
    int lines(std::string_view needle) const {
        const std::string text = log.text();
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }
    // Links the Android side was asked to open.
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const auto& c : android->calls_of("openURL"))
            if (!c.args.empty()) out.push_back(std::get<std::string>(c.args[0]));
        return out;
    }
    size_t reviews() const { return android->calls_of("appReview").size(); }
    float timeScale() const { return scene->time().timeScale; }

    engine::log::Capture log;
    std::unique_ptr<host::android::GameUtil> android;
    zephra::sdk::SDKManager* sdk = nullptr;
    zephra::sdk::GameHelper* helper = nullptr;
    zephra::sdk::AdsHelper* ads = nullptr;
    adstest::FakeAdapter* full = nullptr;
    engine::GameObject* canvas = nullptr;
};

}  // namespace qvtest
