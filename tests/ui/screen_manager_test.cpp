// The screen manager: registration on the first frame, the cache and its destroyed entries,
// loading through the load table, hiding everything first, the top bar flag and the rule that a
// screen going inactive shows its previous panel.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateRegistry.h"
#include "tests/support/SceneFixture.h"
#include "tests/ui/GameUiFixture.h"
#include "ui/TopUI.h"
#include "ui/UIBase.h"
#include "ui/UIInGame.h"
#include "ui/UIManager.h"

namespace {

using Quelvane::UIBase;
using Quelvane::UIManager;
using Quelvane::UIName;

// A screen that counts its set-ups and shows.
class CountingScreen : public UIBase {
public:
    // The two counters are kept apart because set-up happens once, at the first show, while Show
    // runs for every request.
    int setUps = 0;
    int shows = 0;
    void SetUp() override {
        UIBase::SetUp();
        ++setUps;
    }
    void Show() override {
        UIBase::Show();
        ++shows;
    }
};

// Another class, to ask for the wrong type.
class OtherScreen final : public UIBase {};

// Holds a bare canvas with a manager and two listed screens, not the whole game. SetUp takes no
// step, so a test can still place screens, load entries and buttons before its first step
// registers the list.
class ScreenManagerTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        GameObject* canvas = scene->CreateObject("Canvas");
        manager = canvas->AddComponent<UIManager>();
        root = scene->CreateObject("Screens", &canvas->transform());
        manager->rootOb = root;
        GameObject* topObj = scene->CreateObject("TopUI", &canvas->transform());
        // Starts inactive, so that finding the bar active later proves the manager turned it on.
        topObj->SetActive(false);
        top = topObj->AddComponent<Quelvane::TopUI>();
        manager->topUI = top;
        main = placed("Main", UIName::MAIN);
        shop = placed("Shop", UIName::SHOP);
    }

    using GameObject = engine::GameObject;

    // A screen placed in the scene and listed for registration.
    template <class T = CountingScreen>
    T* placed(const char* name, UIName id) {
        // Created inactive under the screens' root, so a screen found active was shown by the
        // manager. Listing order matters: when two screens share an identifier, the one placed
        // first keeps it. Call this before the first step, which is when the list is read.
        GameObject* g = scene->CreateObject(name, &root->transform());
        g->SetActive(false);
        auto* s = g->AddComponent<T>();
        s->uiName = id;
        manager->listScreen.emplace_back(s);
        return s;
    }

    // Registers a template of a non-cached popup at "UI/Popup" and its load entry.
    void addPopupTemplate(int sibling) {
        // The builder runs once for each load, and the count in built tells a fresh load from a
        // reused screen. It returns the popup inactive and marked as not cached, so hiding it
        // destroys it.
        engine::TemplateRegistry::of(*scene).add("UI/Popup",
                                                 [this](engine::Scene& s, engine::Transform* parent) {
                                                     GameObject* g = s.CreateObject("Popup", parent);
                                                     g->SetActive(false);
                                                     auto* p = g->AddComponent<CountingScreen>();
                                                     p->uiName = UIName::GIFTPOPUP;
                                                     p->isCache = false;
                                                     ++built;
                                                     return g;
                                                 });
        // A load entry is a sibling index, a dash and the template path: sibling 0 gives
        // "0-UI/Popup", and the loaded popup then sits first among its siblings.
        manager->dir[UIName::GIFTPOPUP] = std::to_string(sibling) + "-UI/Popup";
    }

    UIManager* manager = nullptr;
    GameObject* root = nullptr;
    Quelvane::TopUI* top = nullptr;
    CountingScreen* main = nullptr;
    CountingScreen* shop = nullptr;
    int built = 0;
};

TEST_F(ScreenManagerTest, FirstFrameRegistersTheListAndOpensTheMenu) {
    EXPECT_EQ(manager->GetUI(UIName::SHOP), nullptr) << "nothing registered before the first frame";
    step(1);
    EXPECT_EQ(manager->GetUI(UIName::SHOP), shop);
    EXPECT_EQ(shop->setUps, 0) << "registered, never shown, not set up";
    EXPECT_TRUE(main->gameObject().activeSelf());
    EXPECT_EQ(main->setUps, 1);
    EXPECT_TRUE(top->gameObject().activeSelf());
    EXPECT_FALSE(manager->registrationFailed());
}

TEST_F(ScreenManagerTest, DuplicateIdentifiersAreReported) {
    // Placed after Main and Shop, so Main already holds the identifier when the twin is reached.
    CountingScreen* twin = placed("MainTwin", UIName::MAIN);
    // Capturing starts before the step, because the report is logged during registration.
    engine::log::Capture log;
    step(1);
    EXPECT_TRUE(manager->registrationFailed());
    EXPECT_TRUE(log.contains("two screens registered as MAIN"));
    EXPECT_EQ(manager->GetUI(UIName::MAIN), main) << "the first one is kept";
    EXPECT_EQ(manager->GetUI(UIName::SHOP), shop) << "the rest of the list is still registered";
    EXPECT_FALSE(twin->gameObject().activeSelf());
}

TEST_F(ScreenManagerTest, ShowingTheShownScreenWithHideAllRunsItsShowAgain) {
    CountingScreen* below = placed("Below", UIName::UPGRADES);
    step(1);
    // Linked after the first frame and before the first show, so each later deactivation of the
    // shop has a panel to bring back.
    shop->previousPanel = below;
    manager->ShowUI(UIName::SHOP, true, true);
    EXPECT_TRUE(shop->gameObject().activeSelf());
    EXPECT_FALSE(main->gameObject().activeSelf());
    // Counts are taken after the first request, so the differences belong to the second alone.
    // That one hides everything first, the shop included; its deactivation shows the panel below,
    // and then the shop is shown again.
    const int shows = shop->shows;
    const int belowShows = below->shows;
    manager->ShowUI(UIName::SHOP, true, true);
    EXPECT_TRUE(shop->gameObject().activeSelf());
    EXPECT_EQ(shop->shows, shows + 1);
    EXPECT_EQ(below->shows, belowShows + 1) << "its deactivation showed its previous panel";
    EXPECT_EQ(shop->setUps, 1) << "set up once only";
}

TEST_F(ScreenManagerTest, PopupsOpenOverTheCurrentScreen) {
    step(1);
    // The last argument is the hide-all flag. With false the menu stays active beneath the shop.
    manager->ShowUI(UIName::SHOP, true, false);
    EXPECT_TRUE(main->gameObject().activeSelf());
    EXPECT_TRUE(shop->gameObject().activeSelf());
}

TEST_F(ScreenManagerTest, TopBarFollowsEachRequest) {
    step(1);
    // The second argument sets the top bar. The plain request for the menu that follows turns it
    // on again, so a screen opened without the bar does not leave it off for the next one.
    manager->ShowUI(UIName::SHOP, false, true);
    EXPECT_FALSE(top->gameObject().activeSelf());
    manager->ShowUI(UIName::MAIN);
    EXPECT_TRUE(top->gameObject().activeSelf());
    manager->SetTopUI(false);
    EXPECT_FALSE(top->gameObject().activeSelf());
    EXPECT_TRUE(main->gameObject().activeSelf()) << "SetTopUI does nothing else";
}

TEST_F(ScreenManagerTest, ANonCachedScreenIsLoadedAgainAfterItsHide) {
    addPopupTemplate(0);
    step(1);
    auto* first = manager->ShowUI<CountingScreen>(UIName::GIFTPOPUP);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(first->transform().GetSiblingIndex(), 0) << "placed at the sibling index of its entry";
    EXPECT_EQ(manager->GetUI(UIName::GIFTPOPUP), first);
    first->Hide(false);
    // Checked before another step: the manager stops returning the popup as soon as Hide has run,
    // not a frame later.
    EXPECT_EQ(manager->GetUI(UIName::GIFTPOPUP), nullptr) << "a destroyed entry counts as missing";
    step(1);
    auto* second = manager->ShowUI<CountingScreen>(UIName::GIFTPOPUP);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(second->gameObject().activeSelf());
    // The counter belongs to the new instance, so 1 means this popup had its own set-up, not that
    // the first one's was kept.
    EXPECT_EQ(second->setUps, 1);
}

TEST_F(ScreenManagerTest, DestroyedPopupHandsBackToItsPreviousPanel) {
    addPopupTemplate(1);
    step(1);
    // Opened with hide-all, so the menu is inactive and can only come back through the popup's
    // previous panel.
    auto* popup = manager->ShowUI<CountingScreen>(UIName::GIFTPOPUP, true, true);
    ASSERT_NE(popup, nullptr);
    popup->previousPanel = main;
    EXPECT_FALSE(main->gameObject().activeSelf());
    // This popup is not cached, so Hide destroys it, and the previous panel must still be shown on
    // the way out.
    popup->Hide(false);
    EXPECT_TRUE(main->gameObject().activeSelf());
}

TEST_F(ScreenManagerTest, AScreenWithNoWayToShowItChangesNothing) {
    step(1);
    engine::log::Capture log;
    // No screen is listed under this name and it has no load entry. The lookup has to come before
    // any side effect: the request asks for no top bar and for hide-all, yet neither is applied.
    EXPECT_EQ(manager->ShowUI(UIName::SKILLS, false, true), nullptr);
    EXPECT_TRUE(log.contains("no screen for SKILLS"));
    EXPECT_TRUE(main->gameObject().activeSelf()) << "nothing was hidden for a request that cannot be served";
    EXPECT_TRUE(top->gameObject().activeSelf());

    manager->dir[UIName::SKILLS] = "x-UI/Skills";  // unreadable entry
    EXPECT_EQ(manager->ShowUI(UIName::SKILLS), nullptr);
    // The index is readable this time, but no template is registered under the path, so loading
    // fails at a later point with the same null answer.
    manager->dir[UIName::SKILLS] = "2-UI/NotRegistered";
    EXPECT_EQ(manager->ShowUI(UIName::SKILLS), nullptr);
    EXPECT_TRUE(main->gameObject().activeSelf());
}

TEST_F(ScreenManagerTest, TypedRequestsAnswerNoneForTheWrongClassButStillShow) {
    auto* other = placed<OtherScreen>("Other", UIName::UPGRADES);
    step(1);
    // The screen is shown first and its class compared for the answer only. A null here therefore
    // does not mean that nothing opened; a caller cannot tell a wrong class from a missing screen
    // by the result.
    EXPECT_EQ(manager->ShowUI<CountingScreen>(UIName::UPGRADES), nullptr);
    EXPECT_TRUE(other->gameObject().activeSelf());
    EXPECT_EQ(manager->GetUI<CountingScreen>(UIName::UPGRADES), nullptr);
    EXPECT_EQ(manager->GetUI<OtherScreen>(UIName::UPGRADES), other);
    EXPECT_EQ(manager->GetUI(UIName::LOSE), nullptr);
}

TEST_F(ScreenManagerTest, HideWithOutAnimationDeactivatesAfterHalfASecond) {
    step(1);
    main->Hide(true);
    // The waits stand on both sides of the half second: still active at 0.45 s, inactive at 0.55
    // s.
    step_seconds(0.45f);
    EXPECT_TRUE(main->gameObject().activeSelf());
    step_seconds(0.1f);
    EXPECT_FALSE(main->gameObject().activeSelf());
}

TEST_F(ScreenManagerTest, AParentGoingInactiveFiresTheDeactivationRule) {
    step(1);
    manager->ShowUI(UIName::SHOP, true, false);
    // The shop sits under the screens' root; the menu lives elsewhere for this case.
    main->gameObject().transform().SetParent(nullptr);
    // Only the root is switched off below, never the shop itself, so the rule has to react to a
    // screen becoming inactive through its parent. The menu is hidden first, so that finding it
    // active proves the shop brought it back.
    shop->previousPanel = main;
    main->Hide(false);
    root->SetActive(false);
    EXPECT_TRUE(main->gameObject().activeSelf());
}

TEST_F(ScreenManagerTest, CloseButtonHidesTheScreen) {
    GameObject* btnObj = scene->CreateObject("Close", &shop->gameObject().transform());
    // Assigned before the shop is first shown, since that is when the screen is set up.
    shop->closeBtn = btnObj->AddComponent<engine::ui::Button>();
    step(1);
    manager->ShowUI(UIName::SHOP, true, false);
    ASSERT_TRUE(shop->closeBtn->Press());
    EXPECT_FALSE(shop->gameObject().activeSelf());
}

// The game's own screens as the scene builds them.
class GameScreensTest : public qvtest::GameUiFixture {};

TEST_F(GameScreensTest, HudIsReachableTypedBeforeTheFirstRun) {
    // The lookup works on registration alone: the HUD is found with its class although it was
    // never shown and so never set up.
    auto* hud = built.manager->GetUI<Quelvane::UIInGame>(UIName::GAMEPLAY);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->isSetUp());
    EXPECT_FALSE(hud->gameObject().activeSelf());
    EXPECT_TRUE(built.mainUI->gameObject().activeSelf());
    EXPECT_EQ(read("Canvas/Screens/MainUI/TxtLevel"), "1");
    EXPECT_EQ(read("Canvas/TopUI/TxtCoin"), "0");
    EXPECT_TRUE(built.bottomUI->btnMain->objText->activeSelf()) << "the main tab is highlighted";
    EXPECT_FALSE(built.bottomUI->btnShop->objText->activeSelf());

    // The first run shows the HUD, and that is what sets it up; the menu and the top bar go away
    // with the same start.
    StartRun();
    EXPECT_TRUE(hud->isSetUp());
    EXPECT_FALSE(built.mainUI->gameObject().activeSelf());
    EXPECT_FALSE(built.topUI->gameObject().activeSelf());
    EXPECT_FALSE(press("Canvas/BottomUI/TabShop/Btn")) << "the tab bar is covered during a run";
}

}  // namespace
