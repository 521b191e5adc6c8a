// The cross-promotion widgets in the real game scene: the single promotion button on the main menu
// and the list of three slots below the settings panel, shown with the cached pictures of a stored
// list and hidden without one; the list's row laid out again a little after each showing; and the
// popups laid over the whole canvas ending below a notch.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/PictureStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiProbe.h"
#include "engine/ui/UiSystem.h"
#include "scene/GameScene.h"
#include "scene/MenuScreens.h"
#include "sdk/ads/openads/MyOpenAdsStaticCtrl.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/PromoGame.h"
#include "tests/scene/PromoListSeed.h"
#include "tests/support/SceneFixture.h"
#include "ui/SDKManager.h"

namespace {

using engine::ui::PictureStore;
using zephra::sdk::CrossPromo;
using zephra::sdk::ImageLoader;

constexpr const char* kMenuPromo = "Canvas/Screens/MainUI/BtnOtherGame/PromoGame";
constexpr const char* kMoreGames = "Canvas/TopUI/PopupSetting/MoreGames";
constexpr const char* kSlots = "Canvas/TopUI/PopupSetting/MoreGames/Slots";

class PromoScreensTest : public qvtest::SceneFixture {
protected:
    // Games and pictures each stored before the scene is built (0: no list).
    int games = 0;
    int pictures = 2;

    void SetUp() override {
        engine::open_prefs(dir.path());
        CrossPromo::ResetForTests();
        if (games > 0) qvtest::SeedPromotions(games, pictures);
        BeforeScene();
        refs = Quelvane::BuildGameScene(*scene);
        step();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        CrossPromo::ResetForTests();
    }
    virtual void BeforeScene() {}

    engine::GameObject* find(const std::string& path) { return scene->Find(path); }
    bool shown(const std::string& path) {
        engine::GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    bool press(const std::string& path) { return engine::ui::UiProbe::PressButton(*scene, path); }
    std::string spriteAt(const std::string& path) {
        engine::GameObject* g = find(path);
        auto* img = g ? g->GetComponent<engine::ui::Image>() : nullptr;
        return img ? img->sprite : std::string("<no image>");
    }
    // The sprite name under which the cached picture of `url` is drawn.
    static std::string spriteOf(const std::string& url) {
        return "cache:" + ImageLoader::url2nameData(url, 1);
    }
    const PictureStore::Entry* stored(const std::string& sprite) {
        return PictureStore::Of(*scene).Find(sprite);
    }
    void openSettings() {
        ASSERT_TRUE(press("Canvas/TopUI/BtnSetting"));
        step();
    }
    void closeSettings() {
        ASSERT_TRUE(press("Canvas/TopUI/PopupSetting/Panel/BtnClose"));
        step();
    }
    Quelvane::GameSceneRefs refs;
};

class PromoScreensWithFourGamesTest : public PromoScreensTest {
protected:
    void SetUp() override {
        games = 4;
        PromoScreensTest::SetUp();
    }
};

TEST_F(PromoScreensWithFourGamesTest, TheMenuShowsTheCurrentPromotionWithItsCachedPictureFromTheStore) {
    ASSERT_TRUE(shown(kMenuPromo));
    const std::string sprite = spriteAt(kMenuPromo);
    EXPECT_EQ(sprite, spriteOf(qvtest::PromoPictureUrl(0, 0))) << "the first game, its first picture";
    const PictureStore::Entry* e = stored(sprite);
    ASSERT_NE(e, nullptr) << "the picture the widget names is in the store the renderer draws from";
    EXPECT_EQ(e->picture->width(), 96);
    EXPECT_EQ(e->picture->pixel(48, 48), (engine::Image::Pixel{255, 255, 255, 255}))
        << "the cached picture itself";
    // Both pictures arrived, so the widget cycles: the second one shows 0.3 s later.
    step_seconds(0.35f);
    EXPECT_EQ(spriteAt(kMenuPromo), spriteOf(qvtest::PromoPictureUrl(0, 1)));
    EXPECT_NE(stored(spriteAt(kMenuPromo)), nullptr);
}

TEST_F(PromoScreensWithFourGamesTest, TheSettingsListFillsItsThreeSlotsAndAPressRecordsTheClick) {
    openSettings();
    ASSERT_TRUE(shown(kMoreGames));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string slot = std::string(kSlots) + "/Slot" + std::to_string(i) + "/PromoGame";
        ASSERT_TRUE(shown(slot));
        const std::string sprite = spriteAt(slot);
        EXPECT_EQ(sprite, spriteOf(qvtest::PromoPictureUrl(i, 0)));
        EXPECT_NE(stored(sprite), nullptr);
    }
    // The next opening goes on from where this list stopped: games 3, 0, 1.
    closeSettings();
    openSettings();
    EXPECT_EQ(spriteAt(std::string(kSlots) + "/Slot0/PromoGame"), spriteOf(qvtest::PromoPictureUrl(3, 0)));
    ASSERT_TRUE(press(std::string(kSlots) + "/Slot0/PromoGame"));
    EXPECT_NE(engine::prefs().GetString("mem_game_promo_click", "").find("com.example.game3"),
              std::string::npos)
        << "the press went to the slot's game";
}

TEST_F(PromoScreensTest, WithoutAListThePromotionWidgetsStayHiddenAndAListStoredLaterShowsAtTheNextOpening) {
    EXPECT_FALSE(shown(kMenuPromo));
    openSettings();
    EXPECT_FALSE(shown(kMoreGames)) << "an empty list hides itself";
    EXPECT_TRUE(shown("Canvas/TopUI/PopupSetting/Panel")) << "the settings themselves are there";
    closeSettings();

    // Two games arrive (as the remote configuration would store them).
    qvtest::SeedPromotions(2, 1);
    openSettings();
    ASSERT_TRUE(shown(kMoreGames)) << "the list asks again at each opening";
    EXPECT_TRUE(shown(std::string(kSlots) + "/Slot0/PromoGame"));
    EXPECT_TRUE(shown(std::string(kSlots) + "/Slot1/PromoGame"));
    EXPECT_FALSE(shown(std::string(kSlots) + "/Slot2/PromoGame")) << "no third game";
    // The frame without a game keeps the built-in default picture.
    const std::string def = spriteAt(std::string(kSlots) + "/Slot2");
    EXPECT_EQ(def, Quelvane::screens::kDefaultGamePicture);
    const PictureStore::Entry* e = stored(def);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->pinned);
}

TEST_F(PromoScreensWithFourGamesTest, TheRowIsLaidOutAgainOnlyAfterItsDelayEachTimeTheListShows) {
    openSettings();
    step_seconds(Quelvane::screens::kPromoListRefreshDelay + 0.05f);
    auto* slot1 = find(std::string(kSlots) + "/Slot1")->GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(slot1, nullptr);
    const engine::Vec2 laidOut = slot1->anchoredPosition;
    closeSettings();

    // Something moved the slot while the list was hidden: the row is not laid out every frame.
    slot1->anchoredPosition = laidOut + engine::Vec2{300, 40};
    openSettings();
    EXPECT_EQ(slot1->anchoredPosition.x, laidOut.x + 300) << "not yet: the refresh waits its delay";
    step_seconds(Quelvane::screens::kPromoListRefreshDelay);
    EXPECT_FLOAT_EQ(slot1->anchoredPosition.x, laidOut.x);
    EXPECT_FLOAT_EQ(slot1->anchoredPosition.y, laidOut.y);
}

// A tall phone with a notch strip of 44 px above and a home bar of 34 px below.
class PromoScreensOnAPhoneTest : public PromoScreensTest {
protected:
    static constexpr float kWidth = 540, kHeight = 1170, kNotch = 44, kHomeBar = 34;
    void BeforeScene() override { qvtest::SeedPromotions(1, 1); }
    void SetUp() override {
        PromoScreensTest::SetUp();
        auto& ui = engine::ui::UiSystem::Of(*scene);
        ui.SetScreen({kWidth, kHeight});
        ui.SetSafeArea({0, kNotch, kWidth, kHeight - kNotch - kHomeBar});
        step();
    }
    float topOf(const std::string& path) {
        engine::GameObject* g = find(path);
        auto* rt = g ? g->GetComponent<engine::ui::RectTransform>() : nullptr;
        return rt ? rt->screenRect().y : -1.0f;
    }
};

TEST_F(PromoScreensOnAPhoneTest, TheUpdatePromptAndTheOpenAdEndBelowTheNotch) {
    ASSERT_NE(zephra::sdk::SDKManager::Instance, nullptr);
    zephra::sdk::SDKManager::Instance->showUpdate(5, 1, "com.quelvane.app", "", "New version",
                                                  "Please update");
    step(2);
    ASSERT_TRUE(shown("Canvas/CanvasUpdate/PopupUpdate"));
    EXPECT_NEAR(topOf("Canvas/CanvasUpdate"), kNotch, 0.5f);
    EXPECT_GE(topOf("Canvas/CanvasUpdate/PopupUpdate/Panel"), kNotch);

    auto* ad = zephra::sdk::MyOpenAdsStaticCtrl::Instance;
    ASSERT_NE(ad, nullptr);
    ad->initAds(true, qvtest::PromoPictureUrl(0, 0), "");
    step(2);
    ASSERT_TRUE(shown("Canvas/MyOpenAdsStatic"));
    EXPECT_NEAR(topOf("Canvas/MyOpenAdsStatic"), kNotch, 0.5f) << "the picture starts below the notch";
    EXPECT_GE(topOf("Canvas/MyOpenAdsStatic/btClose"), kNotch) << "and so does its close button";
    const std::string sprite = spriteAt("Canvas/MyOpenAdsStatic/imgBg");
    EXPECT_EQ(sprite, spriteOf(qvtest::PromoPictureUrl(0, 0)));
    EXPECT_NE(stored(sprite), nullptr) << "the downloaded picture is in the store";
    // The backdrop of the rating popup still covers the whole canvas (only panels move).
    ASSERT_TRUE(zephra::sdk::SDKManager::Instance->showRate());
    step(2);
    EXPECT_NEAR(topOf("Canvas/PopupRate"), 0.0f, 0.5f);
}

}  // namespace
