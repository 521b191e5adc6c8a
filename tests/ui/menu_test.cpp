// The main menu and its two bars: the tab bar switches screens through the screen manager, the top
// bar's plus buttons open the shop over the current screen, the quest button opens the quest panel
// and the count-up handlers of the gold and gem notifications.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/anim/Animator.h"
#include "progression/DataManager.h"
#include "tests/ui/MenuFixture.h"
#include "ui/BottomUI.h"
#include "ui/ShopUI.h"
#include "ui/TopUI.h"
#include "ui/UIManager.h"

namespace {

using Quelvane::UIManager;
using Quelvane::UIName;

// The fixture has the menu already open when a test starts. Tests press buttons by their scene
// path and then compare three things that must move together: which screens are active, which tab
// shows its label, and how many clicks were made.
class MenuTest : public qvtest::MenuFixture {
protected:
    // Whether the screen of `id` is the only one of the menu screens shown.
    void expectOnly(UIName id) {
        // An ASSERT in a helper leaves only the helper. If a screen is missing, the failure is
        // recorded and the calling test goes on with its next line.
        for (UIName other : {UIName::MAIN, UIName::SHOP, UIName::UPGRADES, UIName::SKILLS}) {
            auto* s = UIManager::Instance->GetUI(other);
            ASSERT_NE(s, nullptr) << Quelvane::UINameText(other);
            EXPECT_EQ(s->gameObject().activeSelf(), other == id) << Quelvane::UINameText(other);
        }
    }
    // A tab's label is its highlight: the selected tab shows it and the others hide it.
    bool labelShown(const char* tab) { return shown(std::string("Canvas/BottomUI/") + tab + "/Label"); }
};

// The tab is both the object's name below BottomUI and the suffix of the test's name, so it has to
// be unique and made of letters, digits or underscores, as gtest requires.
struct TabCase {
    const char* tab;
    UIName screen;
};
// Names the case in test listings.
void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.tab;
}

// Adds GetParam to the menu helpers, so one test body runs once for each tab.
class MenuTabTest : public MenuTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(MenuTabTest, TabShowsItsScreenAloneAndMovesTheHighlight) {
    const TabCase& c = GetParam();
    const int before = clicks();
    ASSERT_TRUE(press(std::string("Canvas/BottomUI/") + c.tab + "/Btn"));
    EXPECT_EQ(clicks(), before + 1);
    expectOnly(c.screen);
    EXPECT_TRUE(shown("Canvas/TopUI"));
    // The names are compared as std::string because comparing two const char pointers would
    // compare addresses, not text.
    for (const char* tab : {"TabShop", "TabSkill", "TabMain", "TabUpgrade"})
        EXPECT_EQ(labelShown(tab), std::string(tab) == c.tab) << tab;
    EXPECT_EQ(built.bottomUI->currentBtn.get(),
              find(std::string("Canvas/BottomUI/") + c.tab)->GetComponent<Quelvane::ButtonDown>());
}

// The menu opens on TabMain, so that case presses a tab that is already selected. TabHero is left
// out because it switches nothing, and it has its own test.
INSTANTIATE_TEST_SUITE_P(
    Tabs, MenuTabTest,
    ::testing::Values(TabCase{"TabShop", UIName::SHOP}, TabCase{"TabSkill", UIName::SKILLS},
                      TabCase{"TabUpgrade", UIName::UPGRADES}, TabCase{"TabMain", UIName::MAIN}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.tab); });

TEST_F(MenuTest, OpensOnTheMainTabWithOneClick) {
    expectOnly(UIName::MAIN);
    EXPECT_TRUE(labelShown("TabMain"));
    // The test has pressed nothing, so this click comes from opening the menu. The other tests
    // therefore compare with a count taken beforehand and not with zero.
    EXPECT_EQ(clicks(), 1);
}

TEST_F(MenuTest, PressingTheSelectedTabAgainShowsItsScreenAgain) {
    ASSERT_TRUE(press("Canvas/BottomUI/TabShop/Btn"));
    // Something opened over the shop is hidden when the shop tab is pressed again.
    UIManager::Instance->ShowUI(UIName::SKILLS, true, false);
    const int before = clicks();
    // The skills screen was put up through the screen manager, so the tab bar still has the shop
    // selected. The press must run the whole switch even though its tab is already the current
    // one.
    ASSERT_TRUE(press("Canvas/BottomUI/TabShop/Btn"));
    EXPECT_EQ(clicks(), before + 1);
    expectOnly(UIName::SHOP);
    EXPECT_TRUE(labelShown("TabShop"));
}

TEST_F(MenuTest, HeroTabDoesNothing) {
    const int before = clicks();
    // The result is not checked: the test is about what the press changes, whether or not the
    // button accepts it.
    press("Canvas/BottomUI/TabHero/Btn");
    EXPECT_EQ(clicks(), before);
    expectOnly(UIName::MAIN);
    EXPECT_TRUE(labelShown("TabMain"));
    EXPECT_FALSE(labelShown("TabHero"));
}

TEST_F(MenuTest, PlusButtonsOpenTheShopOverTheCurrentScreen) {
    for (const char* plus : {"Canvas/TopUI/BtnPlusCoin", "Canvas/TopUI/BtnPlusGem"}) {
        // Pressing the tab first in each pass also hides the shop left open by the previous one,
        // so the second plus button starts from the upgrades screen alone.
        ASSERT_TRUE(press("Canvas/BottomUI/TabUpgrade/Btn"));
        ASSERT_TRUE(press(plus));
        EXPECT_TRUE(UIManager::Instance->GetUI(UIName::SHOP)->gameObject().activeSelf()) << plus;
        EXPECT_TRUE(UIManager::Instance->GetUI(UIName::UPGRADES)->gameObject().activeSelf()) << plus;
        EXPECT_TRUE(shown("Canvas/TopUI"));
        // The highlight stays on the tab that was selected.
        EXPECT_TRUE(labelShown("TabUpgrade"));
    }
}

TEST_F(MenuTest, QuestButtonOpensThePanelAndEachMenuShowClosesIt) {
    EXPECT_FALSE(shown("Canvas/Screens/MainUI/QuestUI"));
    ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnQuest"));
    EXPECT_TRUE(shown("Canvas/Screens/MainUI/QuestUI"));
    EXPECT_TRUE(shown("Canvas/Screens/MainUI/QuestUI/Panel/PopupDailyQuest"));
    // The main screen is already up. Showing it again must still close the quest panel that was
    // opened on it.
    UIManager::Instance->ShowUI(UIName::MAIN, true, true);
    EXPECT_TRUE(shown("Canvas/Screens/MainUI"));
    EXPECT_FALSE(shown("Canvas/Screens/MainUI/QuestUI"));
}

TEST_F(MenuTest, MainMenuShowsTheBestLevel) {
    zephra::sdk::GameRes::SetLevel(zephra::sdk::Level_type::Normal, 17);
    // The level changes while the menu is open, so the menu is shown again before its text is
    // read.
    UIManager::Instance->ShowUI(UIName::MAIN, true, true);
    EXPECT_EQ(read("Canvas/Screens/MainUI/TxtLevel"), "17");
}

// counted is the value the counter must end on, and burst tells whether the particle state must be
// entered.
struct CountCase {
    int start;
    int end;
    bool anim;
    int counted;
    bool burst;
};
// Names the case in test listings.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << "from " << c.start << " to " << c.end << (c.anim ? " shown" : " quiet");
}

class MenuCountUpTest : public MenuTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MenuCountUpTest, GoldNotificationCountsAfterItsDelayAndBurstsOnARise) {
    const CountCase& c = GetParam();
    Quelvane::TopUI* top = built.topUI;
    // A marker that no count could produce, so any write to the label by the handler would be
    // noticed.
    top->coinText->text = "unchanged";
    Quelvane::DataManager::OnAddCoin.Invoke(c.start, c.end, 0.5f, c.anim);
    stepFor(0.4f);
    EXPECT_FALSE(top->coinFx->IsInState(Quelvane::TopUI::kBurstState));  // not before the delay
    stepFor(0.2f);
    EXPECT_EQ(top->coinFx->IsInState(Quelvane::TopUI::kBurstState), c.burst);
    EXPECT_FALSE(top->gemFx->IsInState(Quelvane::TopUI::kBurstState));
    stepFor(1.1f);
    EXPECT_EQ(top->coinCounter(), c.counted);
    EXPECT_EQ(top->coinText->text, "unchanged");  // the counter drives nothing on screen
}

// The burst needs both a rise and the anim flag: 10 to 60 bursts when shown but not when quiet,
// and 60 to 10 never does. The counter reaches the end value in each of these. From 0 to -5 it
// stays at 0, so a negative end is not counted to.
INSTANTIATE_TEST_SUITE_P(Counts, MenuCountUpTest,
                         ::testing::Values(CountCase{0, -5, true, 0, false},
                                           CountCase{10, 60, true, 60, true},
                                           CountCase{10, 60, false, 60, false},
                                           CountCase{60, 10, true, 10, false}),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                             // Test names may not contain a minus sign, so an end of -5 is spelled
                             // out: "From0ToMinus5Shown".
                             const CountCase& c = info.param;
                             return "From" + std::to_string(c.start) + "To" +
                                    (c.end < 0 ? "Minus" + std::to_string(-c.end) : std::to_string(c.end)) +
                                    (c.anim ? "Shown" : "Quiet");
                         });

TEST_F(MenuTest, GemNotificationUsesTheGemBurst) {
    Quelvane::DataManager::OnAddGem.Invoke(0, 5, 0.0f, true);
    // The delay is 0 here, so two frames are enough for the burst to begin.
    step(2);
    EXPECT_TRUE(built.topUI->gemFx->IsInState(Quelvane::TopUI::kBurstState));
    EXPECT_FALSE(built.topUI->coinFx->IsInState(Quelvane::TopUI::kBurstState));
    stepFor(1.1f);
    EXPECT_EQ(built.topUI->gemCounter(), 5);
}

}  // namespace
