// Chests: every reward is granted before the chest screen reveals it, closing the screen early
// keeps them, and an empty chest neither grants nor opens anything.

#include <gtest/gtest.h>

#include <vector>

#include "engine/log/Log.h"
#include "progression/DataManager.h"
#include "progression/GameRes.h"
#include "tests/progression/quest_fixture.h"

namespace {

using Quelvane::DataManager;
using Quelvane::GiftData;
using zephra::sdk::GameRes;
using zephra::sdk::RES_type;

// The fixture's chest and popup record each call, and a chest call also keeps the balances at that
// moment. That is how the tests can tell that granting came before showing.
class ChestTest : public qvtest::QuestFixture {};

TEST_F(ChestTest, OpenChestGrantsEveryRewardBeforeTheChestScreenAndClosingKeepsThem) {
    AddScreens();
    const std::vector<GiftData>& rewards = quests->day5MilestoneGift.rewards;
    ASSERT_FALSE(rewards.empty());
    int gold = 0, gem = 0;
    // The expected sums are taken from the gift itself, so a change to its contents does not break
    // the test.
    for (const GiftData& g : rewards) {
        if (g.type == RES_type::GOLD) gold += g.amount;
        if (g.type == RES_type::GEM) gem += g.amount;
    }
    DataManager::OpenChest(false, "open_chest", rewards);

    ASSERT_EQ(chest->calls.size(), 1u);
    // The balances the screen saw already hold the full sums; granting during the reveal would
    // show less here.
    EXPECT_EQ(chest->calls[0].seen, (qvtest::Balances{gold, gem}));
    EXPECT_EQ(chest->calls[0].reward.size(), rewards.size());
    EXPECT_TRUE(popup->calls.empty()) << "a chest shows the chest screen, not the gift popup";
    // Each reward is reported separately under the chest's tag.
    EXPECT_EQ(ReportedTags(), std::vector<std::string>(rewards.size(), "open_chest"));

    chest->Hide(false);
    step();
    // Closing early neither takes a reward back nor grants it a second time.
    EXPECT_EQ(qvtest::CurrentBalances(), (qvtest::Balances{gold, gem}));
}

TEST_F(ChestTest, AnEmptyChestGrantsNothingAndOpensNoScreen) {
    AddScreens();
    engine::log::Capture log;
    DataManager::OpenChest(false, "open_chest", {});
    EXPECT_TRUE(chest->calls.empty());
    EXPECT_FALSE(chest->gameObject().activeInHierarchy());
    EXPECT_TRUE(log.contains("empty chest"));
}

TEST_F(ChestTest, WithoutAChestScreenTheChestIsStillGranted) {
    // AddScreens was not called, so there is no chest screen to show this reward.
    DataManager::OpenChest(false, "open_chest", {{RES_type::CHEST_ROYAL, 2, "Royal Chest"}});
    EXPECT_EQ(GameRes::getRes(RES_type::CHEST_ROYAL, 0), 2);
}

}  // namespace
