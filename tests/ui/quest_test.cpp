// The quest panel: the daily tab's rows, bars and chests, the achievement rows and their tiers, and
// the rule that a claimed reward is in the balances before its popup shows and stays after it closes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "progression/QuestConfig.h"
#include "tests/ui/MenuFixture.h"
#include "ui/ChestOpenUI.h"
#include "ui/UIGiftPopup.h"
#include "ui/UIManager.h"

namespace {

using Quelvane::AchievementType;
using Quelvane::DailyQuestType;
using Quelvane::GiftData;
using Quelvane::QuestManager;
using Quelvane::UIManager;
using Quelvane::UIName;
using zephra::sdk::RES_type;

// The tests reach widgets by these paths, always in the same order: progress is set on
// QuestManager, the panel is opened so that it draws that progress, and then buttons are pressed
// and texts, sliders and balances are read back. Progress changed behind an open panel is not
// expected on screen until the panel is shown again, whereas a claim made in the panel updates it
// at once.
constexpr const char* kPanel = "Canvas/Screens/MainUI/QuestUI/Panel";
constexpr const char* kDaily = "Canvas/Screens/MainUI/QuestUI/Panel/PopupDailyQuest";
constexpr const char* kAch = "Canvas/Screens/MainUI/QuestUI/Panel/PopupAchievements";
// The popup is a screen of its own beside the main menu and not a child of the panel, so closing
// it leaves the panel open.
constexpr const char* kGift = "Canvas/Screens/UIGiftPopup";

// Replaces the quest tables with small ones whose numbers the tests rely on, and adds helpers that
// address the rows by position.
class QuestPanelTest : public qvtest::MenuFixture {
protected:
    // The tables are loaded before PrepareQuests runs, so an override of that hook can already
    // work with these quests.
    void PrepareMenu() override {
        Quelvane::QuestConfig c;
        // The reward grows by 100 with each quest in loop order: 100 for LOGIN, 200 for KILLENEMY,
        // up to 500 for UPGRADE. The amount paid therefore tells which quest was claimed.
        int gold = 100;
        for (DailyQuestType t : {DailyQuestType::LOGIN, DailyQuestType::KILLENEMY, DailyQuestType::KILLBOSS,
                                 DailyQuestType::PASSLEVEL, DailyQuestType::UPGRADE}) {
            Quelvane::DailyQuestData d;
            d.questType = t;
            d.icon = "quest_icon";
            // With 2 required, a single step of progress gives a half-filled bar.
            d.require = 2;
            // The number is the enum's own value and not the position in this loop, so a row can
            // be recognised by its text after sorting.
            d.description = "Quest " + std::to_string(static_cast<int>(t));
            // Two claimed quests give 40 points, exactly what the milestone chest below asks for.
            d.milestonePoint = 20;
            d.giftData = GiftData{RES_type::GOLD, gold, "Gold"};
            gold += 100;
            c.dailyQuestData.push_back(d);
        }
        // The middle tier holds two gifts so that a claim with more than one reward is covered as
        // well.
        Quelvane::AchievementDataGroup kills;
        kills.type = AchievementType::KILLENEMY;
        kills.description = "Defeat enemies";
        kills.achievementData = {
            {10, {GiftData{RES_type::GOLD, 200, "Gold"}}},
            {20, {GiftData{RES_type::GEM, 5, "Gems"}, GiftData{RES_type::CHEST_BIG, 1, "Big Chest"}}},
            {30, {GiftData{RES_type::GOLD, 1000, "Gold"}}}};
        // There is a single tier, at index 0, so index 1 already means that the group is finished.
        Quelvane::AchievementDataGroup login;
        login.type = AchievementType::LOGIN;
        login.description = "Log in";
        login.achievementData = {{1, {GiftData{RES_type::GEM, 3, "Gems"}}}};
        // Tests pick the groups by this order: 0 is kills and 1 is login.
        c.achievementDataGroup = {kills, login};
        c.dailyMilestoneGift = {
            {40, {GiftData{RES_type::GOLD, 500, "Gold"}, GiftData{RES_type::GEM, 10, "Gems"}}}};
        // This chest counts completed days, while the one above counts the points of one day.
        c.day5MilestoneGift = {
            5, {GiftData{RES_type::GEM, 50, "Gems"}, GiftData{RES_type::CHEST_ROYAL, 1, "Royal Chest"}}};
        questManager->LoadTables(c);
        PrepareQuests();
    }
    virtual void PrepareQuests() {}

    // Adds the full requirement of 2 in one go, which makes a quest without progress claimable.
    void complete(DailyQuestType t) { QuestManager::AddDailyQuestProgress(t, 2); }
    // Opens the panel and lets a frame pass (the new rows are laid out, as a player would see them).
    void openPanel() {
        ASSERT_TRUE(press("Canvas/Screens/MainUI/BtnQuest"));
        step(1);
    }
    // The panel opens on the daily tab, so this draws the daily list first, along with anything
    // that showing it does, such as counting a completed day.
    void openAchievements() {
        openPanel();
        ASSERT_TRUE(press(std::string(kPanel) + "/Tabs/BtnAchivement"));
        step(1);
    }
    // The path must name an existing object with a Slider, as neither lookup is checked here.
    float sliderAt(const std::string& path) {
        return find(path)->GetComponent<engine::ui::Slider>()->value();
    }
    // The path of row i below HoldAll (rows are in display order).
    std::string dailyRow(int i) { return std::string(kDaily) + "/HoldAll/" + rowName(kDaily, i); }
    std::string achRow(int i) { return std::string(kAch) + "/HoldAll/" + rowName(kAch, i); }
    // Renames the child at position i to something like "Row#3" and returns its present name. A
    // row that was numbered earlier keeps that number even if it now stands elsewhere, so the
    // suffix is only a label and says nothing sure about position. i must be below the number of
    // rows.
    std::string rowName(const char* popup, int i) {
        auto& kids = find(std::string(popup) + "/HoldAll")->transform().children();
        // Rows share one name; reach row i by giving it a unique one.
        std::string name = kids[static_cast<size_t>(i)]->gameObject().name;
        // A row that already has a number is left alone, or each call would add another suffix and
        // break paths built before.
        if (name.find('#') == std::string::npos)
            kids[static_cast<size_t>(i)]->gameObject().name = name + "#" + std::to_string(i);
        // Read again from the object, because the local copy still holds the name from before the
        // renaming.
        return kids[static_cast<size_t>(i)]->gameObject().name;
    }
};

// Two of the five quests are complete, which gives "2/5" and a fill of 0.4. The bar counts quests
// that are complete, claimed or not.
TEST_F(QuestPanelTest, MilestoneBarCountsCompleteQuests) {
    complete(DailyQuestType::KILLBOSS);
    complete(DailyQuestType::UPGRADE);
    openPanel();
    EXPECT_EQ(read(std::string(kDaily) + "/Milestone/TxtMilestone"), "2/5");
    EXPECT_FLOAT_EQ(sliderAt(std::string(kDaily) + "/Milestone/Fill"), 0.4f);
    EXPECT_EQ(activeChildren(std::string(kDaily) + "/HoldAll"), 5);
    // Claimable quests come first.
    EXPECT_EQ(read(dailyRow(0) + "/TxtDes"), "Quest 2");
    EXPECT_EQ(read(dailyRow(1) + "/TxtDes"), "Quest 5");
    EXPECT_EQ(read(dailyRow(2) + "/TxtProcess"), "0/2");
    EXPECT_FALSE(buttonAt(dailyRow(2) + "/BtnClaim")->interactable);
}

TEST_F(QuestPanelTest, RowsAreMadeOnceAndRedrawnOnEveryShow) {
    openPanel();
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnClose"));
    complete(DailyQuestType::LOGIN);
    openPanel();
    // A second opening that made its rows again would leave 10 children here.
    EXPECT_EQ(allChildren(std::string(kDaily) + "/HoldAll"), 5);
    EXPECT_EQ(read(std::string(kDaily) + "/Milestone/TxtMilestone"), "1/5");
    EXPECT_TRUE(buttonAt(dailyRow(0) + "/BtnClaim")->interactable);
}

TEST_F(QuestPanelTest, ClaimGrantsBeforeThePopupAndClosingKeepsTheReward) {
    complete(DailyQuestType::KILLENEMY);  // worth 200 gold
    openPanel();
    // Taken right before the claim, so only the quest's 200 gold can make the difference.
    const int before = res(RES_type::GOLD);
    ASSERT_TRUE(buttonAt(dailyRow(0) + "/BtnClaim")->interactable);
    ASSERT_TRUE(press(dailyRow(0) + "/BtnClaim"));
    EXPECT_EQ(res(RES_type::GOLD), before + 200);
    EXPECT_FALSE(shown(dailyRow(0) + "/BtnClaim"));
    EXPECT_TRUE(shown(dailyRow(0) + "/Done"));
    // The claim also adds the quest's 20 points to a day that had none.
    EXPECT_EQ(QuestManager::dailyMilestone(), 20);
    ASSERT_TRUE(shown(kGift));
    EXPECT_EQ(read(std::string(kGift) + "/Panel/TxtName"), "Gold");
    ASSERT_TRUE(press(std::string(kGift) + "/Panel/BtnClose"));
    EXPECT_FALSE(shown(kGift));
    // Closing the popup neither pays the reward a second time nor takes it back.
    EXPECT_EQ(res(RES_type::GOLD), before + 200);
    EXPECT_TRUE(shown(kPanel));  // the quest panel stays under the popup

    // Shown again, the claimed quest sorts last with its mark.
    UIManager* m = UIManager::Instance;
    // Showing the main menu closes the quest panel, so the next opening draws and sorts the rows
    // afresh.
    m->ShowUI(UIName::MAIN, true, true);
    openPanel();
    EXPECT_TRUE(shown(dailyRow(4) + "/Done"));
    EXPECT_FALSE(shown(dailyRow(4) + "/BtnClaim"));
}

TEST_F(QuestPanelTest, FiveDayChestOpensFromFiveDaysAndResetsTheCount) {
    // Seven days are more than the chest needs. The text and the bar stop at 5 of 5, and the claim
    // sets the count to 0 without carrying the extra two days over.
    QuestManager::countDayCompleteDailyQuest(7);
    openPanel();
    EXPECT_EQ(read(std::string(kDaily) + "/Chest5Day/TxtMilestone5Day"), "5/5");
    EXPECT_FLOAT_EQ(sliderAt(std::string(kDaily) + "/Chest5Day/Fill"), 1.0f);
    const int gems = res(RES_type::GEM);
    ASSERT_TRUE(press(std::string(kDaily) + "/Chest5Day/BtnClaimChest"));
    EXPECT_EQ(QuestManager::countDayCompleteDailyQuest(), 0);
    EXPECT_EQ(res(RES_type::GEM), gems + 50);
    EXPECT_EQ(res(RES_type::CHEST_ROYAL), 1);
    EXPECT_TRUE(shown("Canvas/Screens/ChestOpenUI"));
    // The count is 0 now: another press gets nothing.
    UIManager::Instance->GetUI(UIName::OPENCHEST)->Hide(false);
    // Whether the button accepts the press is left open. What matters is that the gems stay at one
    // reward.
    press(std::string(kDaily) + "/Chest5Day/BtnClaimChest");
    EXPECT_EQ(res(RES_type::GEM), gems + 50);
}

TEST_F(QuestPanelTest, FiveDayChestDoesNotRespondBelowFiveDays) {
    QuestManager::countDayCompleteDailyQuest(4);
    openPanel();
    EXPECT_EQ(read(std::string(kDaily) + "/Chest5Day/TxtMilestone5Day"), "4/5");
    // A false result means that the button did not respond, so the four days must still be there
    // afterwards.
    EXPECT_FALSE(press(std::string(kDaily) + "/Chest5Day/BtnClaimChest"));
    EXPECT_EQ(QuestManager::countDayCompleteDailyQuest(), 4);
    EXPECT_EQ(res(RES_type::CHEST_ROYAL), 0);
}

TEST_F(QuestPanelTest, DailyMilestoneChestOnlyOncePointsReachIt) {
    openPanel();
    const std::string btn = std::string(kDaily) + "/Milestone/BtnClaimMilestone";
    EXPECT_FALSE(press(btn));  // no points yet
    EXPECT_EQ(res(RES_type::GEM), 0);

    // The points are set directly while the panel is open, so the panel is closed through the main
    // menu and opened again to draw them.
    QuestManager::dailyMilestone(40);
    UIManager::Instance->ShowUI(UIName::MAIN, true, true);
    openPanel();
    ASSERT_TRUE(press(btn));
    EXPECT_EQ(res(RES_type::GEM), 10);
    // Index 0 is the only milestone in the table. After the claim its state reads false, and the
    // chest stops responding.
    EXPECT_FALSE(QuestManager::GetDailyMilestoneClaimState(0));
    EXPECT_TRUE(shown("Canvas/Screens/ChestOpenUI"));
    // Claimed today: the chest cannot be taken twice.
    EXPECT_FALSE(press(btn));
    EXPECT_EQ(res(RES_type::GEM), 10);
}

// A quest claimed in the open panel that brings today's points to the milestone lets the milestone
// chest respond at once, without the panel being opened again.
TEST_F(QuestPanelTest, ClaimReachingTheMilestoneLetsItsChestRespondAtOnce) {
    // Starts the day at 20 points, so the 20 from the LOGIN quest bring it to exactly 40.
    QuestManager::dailyMilestone(20);
    complete(DailyQuestType::LOGIN);
    openPanel();
    // The same button object is checked before and after the claim, which shows that it was
    // updated in place.
    engine::ui::Button* chest = buttonAt(std::string(kDaily) + "/Milestone/BtnClaimMilestone");
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(chest->interactable) << "20 of 40 points";
    ASSERT_TRUE(press(dailyRow(0) + "/BtnClaim"));
    // The reward popup is closed before the chest behind it is tried.
    ASSERT_TRUE(press(std::string(kGift) + "/Panel/BtnClose"));
    EXPECT_TRUE(chest->interactable) << "40 of 40 points after the claim";
    ASSERT_TRUE(press(std::string(kDaily) + "/Milestone/BtnClaimMilestone"));
    EXPECT_TRUE(shown("Canvas/Screens/ChestOpenUI"));
    EXPECT_FALSE(chest->interactable) << "claimed today";
}

// Each bar's fill covers the part of the bar its value gives, from an empty bar at 0 (the fill is
// laid out even when the value set is the one the slider already held).
TEST_F(QuestPanelTest, ProgressBarsFillAsFarAsTheirValues) {
    // Together with the completed LOGIN quest this gives one half bar, one full bar and three
    // empty ones, and a milestone bar of one fifth.
    QuestManager::AddDailyQuestProgress(DailyQuestType::KILLENEMY, 1);
    complete(DailyQuestType::LOGIN);
    openPanel();
    struct Bar {
        std::string path;
        float fill;
    };
    std::vector<Bar> bars{{std::string(kDaily) + "/Milestone/Fill", 1.0f / 5.0f},
                          {std::string(kDaily) + "/Chest5Day/Fill", 0.0f}};
    auto& rows = find(std::string(kDaily) + "/HoldAll")->transform().children();
    // The expected fill comes from the row's own text, so the check does not depend on the sort
    // order. dailyRow only renames rows while the loop runs and neither adds nor moves any, so the
    // list stays valid.
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string row = dailyRow(static_cast<int>(i));
        const std::string process = read(row + "/TxtProcess");
        const float fill = process == "2/2" ? 1.0f : process == "1/2" ? 0.5f : 0.0f;
        bars.push_back({row + "/Slider", fill});
    }
    for (const Bar& b : bars) {
        auto* s = find(b.path)->GetComponent<engine::ui::Slider>();
        auto* fill = s->fillRect.get();
        ASSERT_NE(fill, nullptr) << b.path;
        // The width between the two anchors is the share of the bar that is covered: a row at
        // "1/2" must give 0.5.
        EXPECT_NEAR(fill->anchorMax.x - fill->anchorMin.x, b.fill, 1e-4f) << b.path;
    }
}

// With all five quests complete, opening the panel draws "0/5" first and only then raises the day
// count to 1, so the new day is not yet in the text.
TEST_F(QuestPanelTest, ShowingTheDailyTabCountsTheDayAfterDrawing) {
    for (DailyQuestType t : {DailyQuestType::LOGIN, DailyQuestType::KILLENEMY, DailyQuestType::KILLBOSS,
                             DailyQuestType::PASSLEVEL, DailyQuestType::UPGRADE})
        complete(t);
    openPanel();
    EXPECT_EQ(read(std::string(kDaily) + "/Chest5Day/TxtMilestone5Day"), "0/5");
    EXPECT_EQ(QuestManager::countDayCompleteDailyQuest(), 1);
}

TEST_F(QuestPanelTest, AchievementClaimMovesToTheNextTier) {
    // This is a copy, yet progress set through it appears in the panel and the tier moved by the
    // panel is read back through it. The progress is thus shared and not held in the copied
    // object.
    Quelvane::AchievementDataGroup kills = questManager->achievementDataGroup[0];
    // 25 passes the tiers at 10 and 20 but not the one at 30, so exactly two claims are possible.
    kills.process(25);  // first two tiers reached
    openAchievements();
    EXPECT_TRUE(shown(kAch));
    EXPECT_FALSE(shown(kDaily));
    // The claimable group sorts first.
    EXPECT_EQ(read(achRow(0) + "/TxtDes"), "Defeat enemies");
    // The progress is shown as it is, even when it is above what the tier asks for.
    EXPECT_EQ(read(achRow(0) + "/TxtProcess"), "25/10");
    ASSERT_TRUE(press(achRow(0) + "/BtnClaim"));
    EXPECT_EQ(res(RES_type::GOLD), 200);
    EXPECT_EQ(kills.idxAchievement(), 1);
    // The row is redrawn in place for the next tier and can be claimed again at once, since 25
    // also covers 20.
    EXPECT_EQ(read(achRow(0) + "/TxtProcess"), "25/20");
    EXPECT_TRUE(buttonAt(achRow(0) + "/BtnClaim")->interactable);

    ASSERT_TRUE(press(std::string(kGift) + "/Panel/BtnClose"));
    ASSERT_TRUE(press(achRow(0) + "/BtnClaim"));  // both gifts of the second tier
    EXPECT_EQ(res(RES_type::GEM), 5);
    EXPECT_EQ(res(RES_type::CHEST_BIG), 1);
    // With two gifts the popup shows a general title, where a single gift shows its own name.
    EXPECT_EQ(read(std::string(kGift) + "/Panel/TxtName"), "Reward");
    EXPECT_EQ(read(achRow(0) + "/TxtProcess"), "25/30");
    EXPECT_FALSE(buttonAt(achRow(0) + "/BtnClaim")->interactable);
    // 25 of 30 is not enough, so the press is refused and the 1000 gold of the third tier is not
    // paid.
    EXPECT_FALSE(press(achRow(0) + "/BtnClaim"));
    EXPECT_EQ(res(RES_type::GOLD), 200);
}

TEST_F(QuestPanelTest, FinishedAchievementReadsComplete) {
    Quelvane::AchievementDataGroup login = questManager->achievementDataGroup[1];
    login.process(1);
    login.idxAchievement(1);
    openAchievements();
    // The test does not rely on how the two groups are sorted here and finds the login row by its
    // description.
    const std::string rowPath = read(achRow(0) + "/TxtDes") == "Log in" ? achRow(0) : achRow(1);
    EXPECT_EQ(read(rowPath + "/TxtProcess"), "Complete");
    EXPECT_FLOAT_EQ(sliderAt(rowPath + "/Slider"), 1.0f);
    EXPECT_FALSE(shown(rowPath + "/BtnClaim"));
    EXPECT_TRUE(shown(rowPath + "/Done"));
    // A finished row still shows the gift of its last tier, here 3 gems.
    EXPECT_EQ(read(rowPath + "/TxtGiftValue"), "3");
}

// Goes to the achievements and back, checking both lists each time, so a switch that showed one
// list without hiding the other would fail.
TEST_F(QuestPanelTest, TabsSwitchTheLists) {
    openPanel();
    EXPECT_TRUE(shown(kDaily));
    EXPECT_FALSE(shown(kAch));
    ASSERT_TRUE(press(std::string(kPanel) + "/Tabs/BtnAchivement"));
    EXPECT_TRUE(shown(kAch));
    EXPECT_FALSE(shown(kDaily));
    ASSERT_TRUE(press(std::string(kPanel) + "/Tabs/BtnDaily"));
    EXPECT_TRUE(shown(kDaily));
    EXPECT_FALSE(shown(kAch));
}

}  // namespace
