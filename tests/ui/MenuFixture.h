#pragma once
// The game's scene with the between-runs managers (rewards and shop tables, quests) in place, for
// the menu, quest, reward and shop tests. Quest tables are set by the test when it needs its own;
// otherwise the asset tables are used. The first frame has run: the main menu is open.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "progression/DataManager.h"
#include "progression/GameRes.h"
#include "progression/QuestManager.h"
#include "tests/ui/GameUiFixture.h"
#include "ui/UIManager.h"

namespace qvtest {

class MenuFixture : public GameUiFixture {
protected:
    void PrepareStore() override {
        dataManager = scene->CreateObject("DataManager")->AddComponent<Quelvane::DataManager>();
        questManager = scene->CreateObject("QuestManager")->AddComponent<Quelvane::QuestManager>();
        PrepareMenu();
    }

    // Stored values and tables a test wants before the screens are built.
    virtual void PrepareMenu() {}

    // Whether the object at `path` is active in the hierarchy.
    bool shown(std::string_view path) {
        engine::GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    // The button at `path`, or null.
    engine::ui::Button* buttonAt(std::string_view path) {
        engine::GameObject* g = find(path);
        return g ? g->GetComponent<engine::ui::Button>() : nullptr;
    }
    // Active children of the object at `path`, and all of them.
    int activeChildren(std::string_view path) {
        int n = 0;
        if (engine::GameObject* g = find(path))
            for (auto* t : g->transform().children()) n += t->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    int allChildren(std::string_view path) {
        engine::GameObject* g = find(path);
        return g ? static_cast<int>(g->transform().children().size()) : -1;
    }

    int res(zephra::sdk::RES_type t) { return zephra::sdk::GameRes::getRes(t, 0); }
    void setRes(zephra::sdk::RES_type t, int v) {
        zephra::sdk::GameRes::AddRes(t, v - res(t), "test", false, 0.0f);
    }
    // Steps whole frames covering `seconds` of game time.
    void stepFor(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    Quelvane::DataManager* dataManager = nullptr;
    Quelvane::QuestManager* questManager = nullptr;
};

}  // namespace qvtest
