#pragma once
// A fresh installation with the reward managers in the scene (DataManager, QuestManager, reading
// the shipped tables) and a screen manager whose gift and chest screens record what they were
// asked to present, together with the balances at that moment.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "progression/ChestPresenter.h"
#include "progression/DataManager.h"
#include "progression/GameRes.h"
#include "progression/GiftPresenter.h"
#include "progression/QuestManager.h"
#include "sdk/platform/AdjustHelper.h"
#include "tests/progression/ProgressionFixture.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"

namespace qvtest {

// Balances of gold and gems at one moment.
struct Balances {
    int gold = 0;
    int gem = 0;
    bool operator==(const Balances&) const = default;
};

inline Balances CurrentBalances() {
    return {zephra::sdk::GameRes::getRes(zephra::sdk::RES_type::GOLD, 0),
            zephra::sdk::GameRes::getRes(zephra::sdk::RES_type::GEM, 0)};
}

// The gift popup stand-in: records each presentation and the balances it saw.
class RecordingGiftPopup final : public Quelvane::UIBase, public Quelvane::GiftPresenter {
public:
    struct Call {
        std::vector<Quelvane::GiftData> gifts;
        bool isShowX2 = false;
        Balances seen;
    };
    std::vector<Call> calls;
    void ShowGift(std::function<void()>, bool isShowX2,
                  const std::vector<Quelvane::GiftData>& giftData) override {
        calls.push_back({giftData, isShowX2, CurrentBalances()});
    }
};

// The chest screen stand-in: records each opening and the balances it saw.
class RecordingChestScreen final : public Quelvane::UIBase, public Quelvane::ChestPresenter {
public:
    struct Call {
        std::vector<Quelvane::GiftData> reward;
        Balances seen;
    };
    std::vector<Call> calls;
    void OpenGift(const std::vector<Quelvane::GiftData>& reward, std::function<void()>) override {
        calls.push_back({reward, CurrentBalances()});
    }
};

class QuestFixture : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        engine::GameObject* managers = scene->CreateObject("Managers");
        data = managers->AddComponent<Quelvane::DataManager>();
        quests = managers->AddComponent<Quelvane::QuestManager>();
    }

    // Adds a screen manager with the two recording screens (registered on the next frame).
    void AddScreens() {
        engine::GameObject* ui = scene->CreateObject("UIManager");
        manager = ui->AddComponent<Quelvane::UIManager>();
        popup = AddScreen<RecordingGiftPopup>("GiftPopup", Quelvane::UIName::GIFTPOPUP);
        chest = AddScreen<RecordingChestScreen>("OpenChest", Quelvane::UIName::OPENCHEST);
        step();
    }

    // The "des" tags of the resource changes reported so far, in order.
    static std::vector<std::string> ReportedTags() {
        std::vector<std::string> tags;
        for (const auto& e : zephra::sdk::AdjustHelper::RecordedEvents()) {
            auto it = e.dicparam.find("des");
            if (it != e.dicparam.end()) tags.push_back(it->second);
        }
        return tags;
    }

    Quelvane::DataManager* data = nullptr;
    Quelvane::QuestManager* quests = nullptr;
    Quelvane::UIManager* manager = nullptr;
    RecordingGiftPopup* popup = nullptr;
    RecordingChestScreen* chest = nullptr;

private:
    template <class T>
    T* AddScreen(const char* name, Quelvane::UIName id) {
        engine::GameObject* obj = scene->CreateObject(name);
        T* screen = obj->AddComponent<T>();
        screen->uiName = id;
        obj->SetActive(false);
        manager->listScreen.emplace_back(screen);
        return screen;
    }
};

}  // namespace qvtest
