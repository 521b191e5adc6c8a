#pragma once
// A scene put together the way the game's is, for the screen and upgrade tests: preferences in the
// test's data folder, the SDK objects, audio, the arena, the archer rig, the session controller and
// every screen, with no enemy spawner (so nothing attacks unless a test says so). The first frame
// has run: the manager has registered its screens and opened the main menu.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProbe.h"
#include "engine/ui/UiSystem.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/GameRes.h"
#include "progression/ItemUpgrade.h"
#include "scene/ArcherRig.h"
#include "scene/Arena.h"
#include "scene/EffectTemplates.h"
#include "scene/Screens.h"
#include "scene/SoundBank.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/platform/AdjustHelper.h"
#include "sdk/platform/FIRhelper.h"
#include "sdk/platform/LogEventApi.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/support/SceneFixture.h"
#include "ui/BottomUI.h"
#include "ui/MainUI.h"
#include "ui/ResultUI.h"
#include "ui/SDKManager.h"
#include "ui/TopUI.h"
#include "ui/UIInGame.h"
#include "ui/UIManager.h"

namespace qvtest {

class GameUiFixture : public SceneFixture {
protected:
    static constexpr const char* kHud = "Canvas/Screens/UIInGame";

    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        zephra::sdk::AdjustHelper::ClearRecordedEvents();
        Myapi::LogEventApi::ResetForTests();
        PrepareStore();
        BuildWorld();
        step(1);
    }

    void TearDown() override {
        SceneFixture::TearDown();
        Myapi::LogEventApi::ResetForTests();
        zephra::sdk::AdjustHelper::ClearRecordedEvents();
        engine::install_prefs(nullptr);
    }

    // Stored values a test wants in place before the world is built.
    virtual void PrepareStore() {}

    void BuildWorld() {
        scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        sdk = scene->CreateObject("SDKManager")->AddComponent<zephra::sdk::SDKManager>();
        ads = scene->CreateObject("AdsHelper")->AddComponent<zephra::sdk::AdsHelper>();
        fir = scene->CreateObject("FIRhelper")->AddComponent<zephra::sdk::FIRhelper>();
        Quelvane::BuildAudioManager(*scene);
        Quelvane::RegisterEffectTemplates(*scene);
        arena = Quelvane::BuildArena(*scene);
        built = Quelvane::screens::BuildScreens(*scene);
        rig = Quelvane::BuildArcherRig(*scene, built.joystick);
        gc = scene->CreateObject("GameController")->AddComponent<Quelvane::GameController>();
        gc->player = rig.player;
        gc->tower = arena.tower;
        gc->wall = arena.wall;
        gc->enviroments = {arena.enviroments[0], arena.enviroments[1]};
        engine::ui::UiSystem::Of(*scene).SetScreen({1080, 1920});
    }

    // Starts a run through the main menu's play button.
    void StartRun() {
        ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnPlay"));
        step(1);
    }

    bool press(std::string_view path) { return engine::ui::UiProbe::PressButton(*scene, path); }
    std::string read(std::string_view path) {
        return engine::ui::UiProbe::ReadText(*scene, path).value_or("<none>");
    }
    std::string hudText(std::string_view rel) { return read(std::string(kHud) + "/" + std::string(rel)); }
    engine::GameObject* find(std::string_view path) { return scene->Find(path); }

    // The upgrade row of a feature on the HUD.
    Quelvane::ItemUpgrade* row(Quelvane::GameEnum::Features f) {
        for (auto& h : built.hud->itemsUpgrade) {
            if (h && h->features == f) return h.get();
        }
        return nullptr;
    }

    // Clicks played so far.
    int clicks() {
        return engine::AudioSystem::of(*scene).recording().count(engine::AudioEventKind::OneShot,
                                                                 "button_click");
    }

    int gold() { return zephra::sdk::GameRes::getRes(zephra::sdk::RES_type::GOLD, 0); }

    zephra::sdk::SDKManager* sdk = nullptr;
    zephra::sdk::AdsHelper* ads = nullptr;
    zephra::sdk::FIRhelper* fir = nullptr;
    Quelvane::ArenaRefs arena;
    Quelvane::screens::BuiltScreens built;
    Quelvane::ArcherRig rig;
    Quelvane::GameController* gc = nullptr;
};

}  // namespace qvtest
