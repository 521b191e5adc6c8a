// The whole game, headless at the window's size, taken through every screen and popup a player
// reaches; at each stop the widget tree is checked (tests/present/LayoutCheck.h): texts fit with
// the real font, nothing pressable is covered by accident, the open popup has a way back, nothing
// lies off the picture, no blank pictures, sliders show their values.
//
// QV_LAYOUT_PICTURES=<folder> also writes the picture of every stop there (PNG, named after it).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiProbe.h"
#include "engine/ui/UiSystem.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "present/Renderer.h"
#include "present/RunPause.h"
#include "present/Screenshot.h"
#include "present/UiRenderer.h"
#include "progression/DataManager.h"
#include "progression/GameRes.h"
#include "progression/QuestManager.h"
#include "scene/GameScene.h"
#include "sdk/platform/CrossPromo.h"
#include "tests/present/LayoutCheck.h"
#include "tests/scene/PromoListSeed.h"
#include "tests/support/SceneFixture.h"
#include "ui/PackChest.h"
#include "ui/PackGem.h"
#include "ui/PackGold.h"
#include "ui/ShopUI.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
using zephra::sdk::GameRes;
using zephra::sdk::RES_type;

constexpr const char* kQuest = "Canvas/Screens/MainUI/QuestUI";
constexpr const char* kDaily = "Canvas/Screens/MainUI/QuestUI/Panel/PopupDailyQuest";

class LayoutCheckTest : public qvtest::SceneFixture {
protected:
    // The picture's size in pixels and the safe area inside it (none: the whole picture).
    int width = 540;
    int height = 960;
    int safeTop = 0;
    int safeBottom = 0;
    // A tall phone (19.5 : 9) with a notch above and a home bar below; call before SetUp.
    void usePhone() {
        width = 540;
        height = 1170;
        safeTop = 44;
        safeBottom = 34;
    }

    void SetUp() override {
        engine::install_prefs(nullptr);
        GameRes::ResetForTests();
        engine::open_prefs(dir.path());
        zephra::sdk::CrossPromo::ResetForTests();
        BeforeScene();
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<present::Renderer>();
        renderer->set_target(sdl, surface);
        ASSERT_TRUE(renderer->load_fonts()) << "the UI fonts are installed";
        refs = Quelvane::BuildGameScene(*scene);
        present::Renderer::FitScene(*scene, width, height);
        engine::ui::UiSystem::Of(*scene).SetSafeArea({0, static_cast<float>(safeTop),
                                                      static_cast<float>(width),
                                                      static_cast<float>(height - safeTop - safeBottom)});
        step(1);
        if (const char* out = std::getenv("QV_LAYOUT_PICTURES")) pictures = out;
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        SceneFixture::TearDown();
        engine::install_prefs(nullptr);
        zephra::sdk::CrossPromo::ResetForTests();
    }
    // Runs once the preferences are open, before the scene is built.
    virtual void BeforeScene() {}

    bool press(const std::string& path) { return engine::ui::UiProbe::PressButton(*scene, path); }
    bool shown(const std::string& path) {
        engine::GameObject* g = scene->Find(path);
        return g && g->activeInHierarchy();
    }
    // Steps until the object at `path` is shown, at most `seconds` of game time.
    bool until(const std::string& path, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (shown(path)) return true;
            step(1);
        }
        return shown(path);
    }

    // Checks the screen as it stands now (and writes its picture when asked).
    void expectClean(const std::string& stop) {
        SCOPED_TRACE(stop);
        step(1);
        if (!pictures.empty()) {
            renderer->draw(*scene);
            fs::create_directories(pictures);
            const std::string size = "-" + std::to_string(width) + "x" + std::to_string(height);
            present::Screenshot::Save(sdl, (fs::path(pictures) / (stop + size + ".png")).string());
        }
        std::vector<std::string> findings = qvtest::LayoutCheck(renderer->text()).Run(*scene);
        EXPECT_TRUE(findings.empty()) << stop << ":\n" << qvtest::JoinFindings(findings);
    }

    // The menu, each tab, each popup between runs, and the gift popup of a claimed quest.
    void everyMenuScreenAndPopupBetweenRunsIsClean() {
        expectClean("menu");
        struct Tab {
            const char* name;
            const char* button;
        };
        for (Tab tab :
             {Tab{"shop", "Canvas/BottomUI/TabShop/Btn"}, Tab{"skills", "Canvas/BottomUI/TabSkill/Btn"},
              Tab{"upgrades", "Canvas/BottomUI/TabUpgrade/Btn"}}) {
            ASSERT_TRUE(press(tab.button)) << tab.name;
            expectClean(tab.name);
        }
        for (const char* group : {"BtnGroup1", "BtnGroup2"}) {
            ASSERT_TRUE(press(std::string("Canvas/Screens/UpgradeUI/Tabs/") + group));
            expectClean(std::string("upgrades-") + group);
        }
        ASSERT_TRUE(press("Canvas/BottomUI/TabMain/Btn"));

        ASSERT_TRUE(press("Canvas/TopUI/BtnSetting"));
        expectClean("settings");
        ASSERT_TRUE(press("Canvas/TopUI/PopupSetting/Panel/BtnClose"));

        ASSERT_TRUE(press("Canvas/TopUI/BtnPlusGem"));
        expectClean("shop-over-menu");
        ASSERT_TRUE(press("Canvas/BottomUI/TabMain/Btn"));

        // A day of quests with the login reward waiting: the daily list, then the gift popup.
        ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnQuest"));
        expectClean("quests-daily");
        ASSERT_TRUE(press(std::string(kDaily) + "/HoldAll/QuestObj/BtnClaim"));
        ASSERT_TRUE(shown("Canvas/Screens/UIGiftPopup"));
        expectClean("gift-popup");
        ASSERT_TRUE(press("Canvas/Screens/UIGiftPopup/Panel/BtnClose"));
        ASSERT_TRUE(press(std::string(kQuest) + "/Panel/Tabs/BtnAchivement"));
        expectClean("quests-achievements");
    }
    // A run: the HUD, the upgrade panel, the pause panel, on foot, the result, the shop over it.
    void everyStopOfARunIsClean() {
        ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnPlay"));
        step_seconds(20.0f);
        expectClean("run");
        ASSERT_TRUE(press("Canvas/Screens/UIInGame/Bottom/Tabs/BtnGroup0"));
        step_seconds(0.5f);
        expectClean("run-upgrade-panel");
        ASSERT_TRUE(press("Canvas/Screens/UIInGame/Bottom/Tabs/BtnGroup0"));
        ASSERT_TRUE(press("Canvas/Screens/UIInGame/BtnPause"));
        expectClean("run-paused");
        ASSERT_TRUE(press("Canvas/Screens/UIInGame/StopPopup/Panel/BtnResume"));
        ASSERT_TRUE(until("Canvas/Screens/UIInGame/JoystickRoot", 900));
        step_seconds(2.5f);
        expectClean("run-on-foot");
        ASSERT_TRUE(until("Canvas/Screens/ResultUI", 900));
        step_seconds(1.0f);
        expectClean("result");
        // The top bar's plus opens the shop over the result screen: it must close again.
        ASSERT_TRUE(press("Canvas/TopUI/BtnPlusCoin"));
        expectClean("shop-over-result");
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<present::Renderer> renderer;
    Quelvane::GameSceneRefs refs;
    std::string pictures;
};

// A tall phone (19.5 : 9) with a notch above and a home bar below: nothing that shows or takes a
// press lies in either.
class LayoutCheckOnAPhoneTest : public LayoutCheckTest {
protected:
    void SetUp() override {
        usePhone();
        LayoutCheckTest::SetUp();
    }
};

TEST_F(LayoutCheckOnAPhoneTest, EveryMenuScreenAndPopupBetweenRunsIsClean) {
    everyMenuScreenAndPopupBetweenRunsIsClean();
}

TEST_F(LayoutCheckOnAPhoneTest, EveryStopOfARunIsClean) {
    everyStopOfARunIsClean();
}

TEST_F(LayoutCheckTest, EveryMenuScreenAndPopupBetweenRunsIsClean) {
    everyMenuScreenAndPopupBetweenRunsIsClean();
}

TEST_F(LayoutCheckTest, TheChestOpeningFromTheDailyMilestoneIsCleanAtEveryStep) {
    // Today's points one quest short of the milestone: claiming the login reward reaches it.
    Quelvane::QuestManager::dailyMilestone(100);
    ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnQuest"));
    step(1);
    ASSERT_TRUE(press(std::string(kDaily) + "/HoldAll/QuestObj/BtnClaim"));
    step(1);
    ASSERT_TRUE(press("Canvas/Screens/UIGiftPopup/Panel/BtnClose"));
    step(1);
    ASSERT_TRUE(press(std::string(kDaily) + "/Milestone/BtnClaimMilestone"))
        << "the milestone chest can be claimed as soon as its points are reached";
    ASSERT_TRUE(shown("Canvas/Screens/ChestOpenUI"));
    step_seconds(1.2f);
    expectClean("chest-reveal");
    // Through the rewards to the closing list.
    for (int i = 0; i < 10 && !shown("Canvas/Screens/ChestOpenUI/Rewards"); ++i) {
        ASSERT_TRUE(press("Canvas/Screens/ChestOpenUI"));
        step_seconds(0.5f);
    }
    ASSERT_TRUE(shown("Canvas/Screens/ChestOpenUI/Rewards"));
    step_seconds(1.0f);
    expectClean("chest-reward-list");
    ASSERT_TRUE(press("Canvas/Screens/ChestOpenUI"));
    EXPECT_FALSE(shown("Canvas/Screens/ChestOpenUI")) << "a tap on the settled list closes the chest";
}

TEST_F(LayoutCheckTest, EveryStopOfARunIsClean) {
    everyStopOfARunIsClean();
}

// Escape closes the topmost popup the way its own close button does, whatever screen it lies on.
TEST_F(LayoutCheckTest, EscapeClosesTheShopOpenedOverTheResultThenContinuesAndPaysTheLoot) {
    ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnPlay"));
    ASSERT_TRUE(until("Canvas/Screens/ResultUI", 1800));
    step_seconds(1.0f);
    const int loot = Quelvane::GameController::Instance->totalCoin;
    const int before = GameRes::getRes(RES_type::GOLD, 0);
    ASSERT_TRUE(press("Canvas/TopUI/BtnPlusCoin"));
    ASSERT_TRUE(shown("Canvas/Screens/ShopUI"));
    EXPECT_EQ(present::RunPause::Back(*scene), present::RunPause::Outcome::ClosedPopup);
    EXPECT_FALSE(shown("Canvas/Screens/ShopUI"));
    ASSERT_TRUE(shown("Canvas/Screens/ResultUI")) << "the result screen is still there";
    // A second Escape is the result screen's own way back: continue, which pays the loot.
    EXPECT_EQ(present::RunPause::Back(*scene), present::RunPause::Outcome::ClosedPopup);
    step_seconds(0.5f);
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), before + loot) << "the run's coins were paid";
    EXPECT_TRUE(shown("Canvas/Screens/MainUI"));
}

// Every pack of the shop shows a picture of what it grants (a gold pack a coin, a gem pack a gem,
// a chest pack a chest), whatever its table calls the picture.
TEST_F(LayoutCheckTest, EveryShopPackShowsAPictureOfWhatItGrants) {
    using present::UiRenderer;
    ASSERT_TRUE(press("Canvas/BottomUI/TabShop/Btn"));
    step(1);
    auto* shop = Quelvane::UIManager::Instance->GetUI<Quelvane::ShopUI>(Quelvane::UIName::SHOP);
    const Quelvane::DataManager* dm = Quelvane::DataManager::instance;
    ASSERT_TRUE(shop && dm);
    auto expectPicture = [&](const std::string& sprite, RES_type granted, const std::string& what) {
        EXPECT_EQ(UiRenderer::IconFor(sprite), UiRenderer::IconFor(dm->GetSprite(granted)))
            << what << ": \"" << sprite << "\"";
    };
    ASSERT_EQ(shop->listPackGem.size(), dm->packGem.data.size());
    for (size_t i = 0; i < dm->packGem.data.size(); ++i)
        expectPicture(shop->listPackGem[i]->imgIcon->sprite, dm->packGem.data[i].typeResource,
                      "free pack " + std::to_string(i));
    for (size_t i = 0; i < dm->packGold.data.size(); ++i)
        expectPicture(shop->listPackGold[i]->imgIcon->sprite, dm->packGold.data[i].typeReceive,
                      "resource pack " + std::to_string(i));
    for (size_t i = 0; i < dm->packChest.data.size(); ++i)
        EXPECT_EQ(UiRenderer::IconFor(shop->listPackChest[i]->imgIcon->sprite), UiRenderer::Icon::Chest)
            << "chest pack " << i << ": \"" << shop->listPackChest[i]->imgIcon->sprite << "\"";
}

// Every picture the game's tables name (quest and achievement kinds, rewards, packs) is drawn as
// a picture of its own, none as the blank rectangle.
TEST_F(LayoutCheckTest, EveryPictureTheTablesNameIsDrawn) {
    using present::UiRenderer;
    const Quelvane::DataManager* dm = Quelvane::DataManager::instance;
    const Quelvane::QuestManager* qm = Quelvane::QuestManager::instance;
    ASSERT_TRUE(dm && qm);
    ASSERT_FALSE(qm->dailyQuestData.empty() || qm->achievementDataGroup.empty() || dm->packGold.data.empty())
        << "the tables were read";
    std::vector<std::string> named;
    for (const auto& q : qm->dailyQuestData) named.push_back(q.icon);
    for (const auto& a : qm->achievementDataGroup) named.push_back(a.icon);
    for (RES_type t : {RES_type::GOLD, RES_type::GEM, RES_type::HEART, RES_type::EAR_INGAME,
                       RES_type::CHEST_BIG, RES_type::CHEST_ROYAL})
        named.push_back(dm->GetSprite(t));
    for (const auto& p : dm->packChest.data) named.push_back(p.icon);
    for (const auto& p : dm->packGem.data) named.push_back(p.icon);
    for (const auto& p : dm->packGold.data) named.push_back(p.icon);
    for (const std::string& sprite : named)
        EXPECT_EQ(UiRenderer::LookFor(sprite), UiRenderer::Look::Picture) << "\"" << sprite << "\"";
}

// Escape goes back from each popup a player can open between runs, as its own control would.
TEST_F(LayoutCheckTest, EscapeGoesBackFromEveryPopupBetweenRuns) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* popup;
    };
    const std::vector<Case> cases{
        {"shop over the menu", [&] { ASSERT_TRUE(press("Canvas/TopUI/BtnPlusCoin")); },
         "Canvas/Screens/ShopUI"},
        {"settings", [&] { ASSERT_TRUE(press("Canvas/TopUI/BtnSetting")); }, "Canvas/TopUI/PopupSetting"},
        {"quest panel", [&] { ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnQuest")); }, kQuest},
        {"gift popup",
         [&] {
             Quelvane::DataManager::ReceiveGift(true, false, "test", {},
                                                {Quelvane::GiftData{RES_type::GOLD, 10, "Gold"}});
         },
         "Canvas/Screens/UIGiftPopup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        step(1);
        ASSERT_TRUE(shown(c.popup));
        EXPECT_EQ(present::RunPause::Back(*scene), present::RunPause::Outcome::ClosedPopup);
        step(1);
        EXPECT_FALSE(shown(c.popup));
        EXPECT_TRUE(shown("Canvas/Screens/MainUI")) << "back on the menu";
    }
    // The chest opening: Escape is a tap, through the rewards to the list and then closed.
    Quelvane::DataManager::OpenChest(false, "test", {Quelvane::GiftData{RES_type::GEM, 3, "Gems"}});
    for (int i = 0; i < 10 && shown("Canvas/Screens/ChestOpenUI"); ++i) {
        step_seconds(1.2f);
        present::RunPause::Back(*scene);
    }
    EXPECT_FALSE(shown("Canvas/Screens/ChestOpenUI"));
}

// With a stored promotion list whose pictures are cached, the promotion button shows on the menu
// and the list below the settings panel: every stop stays clean with them shown, on a plain
// window and on a phone with a notch.
class LayoutCheckWithPromotionsTest : public LayoutCheckTest {
protected:
    void BeforeScene() override { qvtest::SeedPromotions(4, 2); }
    void promotionsShowAndEveryStopIsClean() {
        ASSERT_TRUE(shown("Canvas/Screens/MainUI/BtnOtherGame/PromoGame")) << "the promotion button shows";
        everyMenuScreenAndPopupBetweenRunsIsClean();
        ASSERT_TRUE(press("Canvas/TopUI/BtnSetting"));
        step_seconds(0.5f);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(
                shown("Canvas/TopUI/PopupSetting/MoreGames/Slots/Slot" + std::to_string(i) + "/PromoGame"));
        expectClean("settings-promotions");
        ASSERT_TRUE(press("Canvas/TopUI/PopupSetting/Panel/BtnClose"));
        // The button's pictures take turns; each of them keeps the menu clean.
        step_seconds(0.35f);
        expectClean("menu-promotion-second-picture");
    }
};

class LayoutCheckWithPromotionsOnAPhoneTest : public LayoutCheckWithPromotionsTest {
protected:
    void SetUp() override {
        usePhone();
        LayoutCheckWithPromotionsTest::SetUp();
    }
};

TEST_F(LayoutCheckWithPromotionsTest, EveryMenuScreenAndPopupBetweenRunsIsCleanWithThePromotionsShown) {
    promotionsShowAndEveryStopIsClean();
}

TEST_F(LayoutCheckWithPromotionsOnAPhoneTest,
       EveryMenuScreenAndPopupBetweenRunsIsCleanWithThePromotionsShown) {
    promotionsShowAndEveryStopIsClean();
}

// Without a list nothing of the promotions shows, and the screens stay as clean as ever.
TEST_F(LayoutCheckTest, WithoutAPromotionListThePromotionWidgetsStayHidden) {
    EXPECT_FALSE(shown("Canvas/Screens/MainUI/BtnOtherGame/PromoGame"));
    ASSERT_TRUE(press("Canvas/TopUI/BtnSetting"));
    step_seconds(0.5f);
    EXPECT_FALSE(shown("Canvas/TopUI/PopupSetting/MoreGames"));
    expectClean("settings-without-promotions");
}

}  // namespace
