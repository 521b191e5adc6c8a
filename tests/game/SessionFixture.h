#pragma once
// The game scene as the programs build it (SDK objects, audio, arena, screens, archer rig, pooled
// templates, spawner and session controller), with the store in the test's data folder and the
// first frame stepped (loading finished, main menu up). The spawner is switched off unless a test
// asks for it, so enemies come only where a test places them.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/BaseEnemy.h"
#include "game/EnemyController.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/GameRes.h"
#include "scene/GameScene.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/platform/FIRhelper.h"
#include "tests/support/SceneFixture.h"
#include "ui/UIInGame.h"
#include "ui/UIManager.h"

namespace qvtest {

class SessionFixture : public SceneFixture {
protected:
    using GameState = Quelvane::GameEnum::GameState;

    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        PrepareStore();
        refs = Quelvane::BuildGameScene(*scene);
        gc = refs.controller;
        player = refs.archer.player;
        if (!Spawning()) refs.enemies->set_enabled(false);
        step(1);
    }

    void TearDown() override {
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
    }

    // Stored values a test wants before the world is built.
    virtual void PrepareStore() {}
    // Whether the spawner runs.
    virtual bool Spawning() const { return false; }

    // Starts a run the way the play button does, and steps one frame.
    void StartRun() {
        gc->LoadGame();
        step(1);
    }

    Quelvane::UIInGame* hud() const { return gc->hud(); }
    std::string healthText() const {
        auto* h = hud();
        return h && h->healthTxt ? h->healthTxt->text : std::string("<none>");
    }
    float healthFill() const {
        auto* h = hud();
        return h && h->fillHealth ? h->fillHealth->fillAmount() : -1.0f;
    }
    float comboFill() const {
        auto* h = hud();
        return h && h->fillCombo ? h->fillCombo->fillAmount() : -1.0f;
    }
    int sounds(const char* clip) const {
        return engine::AudioSystem::of(*scene).recording().count(engine::AudioEventKind::OneShot, clip);
    }
    int liveCount(const char* templ) const { return engine::ObjectPool::of(*scene).live_count(templ); }

    // Spawns an enemy of kind `kind` (0 = weakest) from the pool at `at`.
    Quelvane::BaseEnemy* SpawnEnemy(int kind, engine::Vec3 at) {
        const auto& names = refs.enemies->m_NamesEnemy;
        if (kind < 0 || kind >= static_cast<int>(names.size())) return nullptr;
        engine::GameObject* obj = engine::ObjectPool::of(*scene).spawn(names[static_cast<size_t>(kind)], at);
        return obj ? obj->GetComponent<Quelvane::BaseEnemy>() : nullptr;
    }

    Quelvane::GameSceneRefs refs;
    Quelvane::GameController* gc = nullptr;
    Quelvane::Player* player = nullptr;
};

}  // namespace qvtest
