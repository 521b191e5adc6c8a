// Reward presentation: the gift popup's title and tiles, the chest screen's timed reveal and its
// taps, and the rule that presenting never grants and closing never takes back.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "progression/DataManager.h"
#include "tests/ui/MenuFixture.h"
#include "ui/ChestOpenUI.h"
#include "ui/RewardListUI.h"
#include "ui/UIGiftPopup.h"
#include "ui/UIManager.h"

namespace {

using Quelvane::ChestOpenUI;
using Quelvane::DataManager;
using Quelvane::GiftData;
using Quelvane::UIGiftPopup;
using Quelvane::UIManager;
using Quelvane::UIName;
using zephra::sdk::RES_type;

// Presents gifts on the popup and the chest screen, then reads back texts, tiles and resource
// totals from the scene. Cases entering through DataManager check that the resources are added by
// the time a screen is up, while those calling a screen directly check presentation alone. Chest
// cases alternate waits with taps, because whether a tap counts depends on the time since the
// current reveal or list began.
constexpr const char* kChest = "Canvas/Screens/ChestOpenUI";
constexpr const char* kGift = "Canvas/Screens/UIGiftPopup";

// The three amounts differ, so a total of 100, 5 or 1 can be told apart by gift.
const GiftData kGold{RES_type::GOLD, 100, "Gold"};
const GiftData kGem{RES_type::GEM, 5, "Gems"};
const GiftData kBig{RES_type::CHEST_BIG, 1, "Big Chest"};

class RewardTest : public qvtest::MenuFixture {
protected:
    // Both getters ask the manager afresh at each call, and their callers use the result
    // unchecked, so the screen has to exist by then.
    UIGiftPopup* popup() { return UIManager::Instance->GetUI<UIGiftPopup>(UIName::GIFTPOPUP); }
    ChestOpenUI* chest() { return UIManager::Instance->GetUI<ChestOpenUI>(UIName::OPENCHEST); }
    // Presses the root of the chest screen. True means the press landed, not that the screen acted
    // on it: taps that are ignored return true as well.
    bool tap() { return press(kChest); }
};

struct TitleCase {
    std::vector<GiftData> gifts;
    const char* title;
};
// Names the case in test listings.
void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.gifts.size() << " gifts, titled " << c.title;
}

class RewardTitleTest : public RewardTest, public ::testing::WithParamInterface<TitleCase> {};

// A single gift lends the popup its own name, as with "Big Chest"; two or three gifts get the
// common title "Reward".
TEST_P(RewardTitleTest, PopupTitleAndTilesFollowTheGifts) {
    const TitleCase& c = GetParam();
    DataManager::ReceiveGift(true, false, "test", {}, c.gifts);
    ASSERT_TRUE(shown(kGift));
    EXPECT_EQ(read(std::string(kGift) + "/Panel/TxtName"), c.title);
    EXPECT_FALSE(shown(std::string(kGift) + "/Panel/BtnX2"));
    auto& tiles = popup()->rewardList->allItems;
    // Equal sizes hold because this popup has shown nothing before: the list keeps its tiles, so
    // after a longer showing there would be more tiles than gifts.
    ASSERT_EQ(tiles.size(), c.gifts.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->amountTxt->text, std::to_string(c.gifts[i].amount));
        EXPECT_EQ(tiles[i]->icon->sprite, dataManager->GetSprite(c.gifts[i].type));
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, RewardTitleTest,
                         ::testing::Values(TitleCase{{kBig}, "Big Chest"}, TitleCase{{kGold, kGem}, "Reward"},
                                           TitleCase{{kGold, kGem, kBig}, "Reward"}),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                             // The size is the whole suffix, giving Gifts1, Gifts2 and Gifts3.
                             // GoogleTest needs unique names, so another case with one of these
                             // sizes needs a different naming scheme.
                             return "Gifts" + std::to_string(info.param.gifts.size());
                         });

TEST_F(RewardTest, ListReusesItsTilesAndHidesTheExtraOnes) {
    Quelvane::RewardListUI* list = nullptr;
    DataManager::ReceiveGift(true, false, "test", {}, {kGold, kGem, kBig});
    list = popup()->rewardList.get();
    ASSERT_EQ(list->allItems.size(), 3u);
    // Remembered to prove that the second showing fills the same tile object instead of building a
    // new one.
    Quelvane::UIItem* first = list->allItems[0].get();
    popup()->ShowGift({}, false, {kGem});
    ASSERT_EQ(list->allItems.size(), 3u);
    EXPECT_EQ(list->allItems[0].get(), first);
    EXPECT_TRUE(list->allItems[0]->gameObject().activeSelf());
    EXPECT_FALSE(list->allItems[1]->gameObject().activeSelf());
    EXPECT_FALSE(list->allItems[2]->gameObject().activeSelf());
    EXPECT_FALSE(list->uiItem->gameObject().activeSelf());
    popup()->ShowGift({}, true, {kGem, kGold, kBig, kGold});
    // Three tiles are reused and one is added for the fourth gift.
    EXPECT_EQ(list->allItems.size(), 4u);
    EXPECT_EQ(activeChildren(std::string(kGift) + "/Panel/Rewards"), 4);  // the template stays hidden
    EXPECT_TRUE(shown(std::string(kGift) + "/Panel/BtnX2"));
}

// The popup keeps the callback given with the gifts and never runs it, whichever way it closes.
TEST_F(RewardTest, ClosingThePopupKeepsTheRewardAndItsCallbackWithoutRunningIt) {
    int closed = 0;
    DataManager::ReceiveGift(true, false, "test", [&closed] { ++closed; }, {kGold, kGem});
    EXPECT_EQ(res(RES_type::GOLD), 100);
    EXPECT_EQ(res(RES_type::GEM), 5);
    EXPECT_TRUE(static_cast<bool>(popup()->hideCb)) << "the callback is stored with the gifts";
    ASSERT_TRUE(press(std::string(kGift) + "/Panel/BtnClose"));
    EXPECT_FALSE(shown(kGift));
    EXPECT_EQ(res(RES_type::GOLD), 100);
    EXPECT_EQ(res(RES_type::GEM), 5);
    // Shown again without new gifts, so the callback under test is still the first one. The three
    // closings are the button, a direct Hide and the hiding of all screens.
    UIManager::Instance->ShowUI(UIName::GIFTPOPUP, true, false);
    popup()->Hide(false);
    UIManager::Instance->ShowUI(UIName::GIFTPOPUP, true, false);
    UIManager::Instance->ShowUI(UIName::MAIN, true, true);  // hidden with every other screen
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(static_cast<bool>(popup()->hideCb));
}

TEST_F(RewardTest, ChestWithOneRewardRevealsThenListsThenCloses) {
    DataManager::OpenChest(false, "test", {kBig});
    EXPECT_EQ(res(RES_type::CHEST_BIG), 1);  // granted before anything is revealed
    ASSERT_TRUE(shown(kChest));
    stepFor(0.8f);
    EXPECT_EQ(read(std::string(kChest) + "/TxtItemName"), "");
    stepFor(0.1f);
    EXPECT_EQ(read(std::string(kChest) + "/TxtItemName"), "Big Chest");
    EXPECT_EQ(read(std::string(kChest) + "/TxtItemAmount"), "1");
    ASSERT_TRUE(tap());  // before 1 s: ignored
    EXPECT_FALSE(shown(std::string(kChest) + "/Rewards"));
    stepFor(0.15f);
    ASSERT_TRUE(tap());
    EXPECT_TRUE(shown(std::string(kChest) + "/Rewards"));
    // The flag that is down once a reveal has settled is up again while the list settles, which is
    // why the next tap does nothing. At 0.3 s later the list is complete and a tap closes the
    // screen.
    EXPECT_TRUE(chest()->isOpening);
    ASSERT_TRUE(tap());  // the list is still settling
    EXPECT_TRUE(shown(kChest));
    stepFor(0.3f);
    EXPECT_TRUE(chest()->isComplete);
    ASSERT_TRUE(tap());
    EXPECT_FALSE(shown(kChest));
    EXPECT_EQ(res(RES_type::CHEST_BIG), 1);
}

TEST_F(RewardTest, ChestAdvancesByItselfAndIgnoresEarlyTaps) {
    DataManager::OpenChest(false, "test", {kGold, kGem});
    stepFor(1.05f);
    EXPECT_EQ(read(std::string(kChest) + "/TxtItemName"), "Gold");
    stepFor(2.85f);  // 3 s after the first reveal
    // The index moves on before the text does: at 3.9 s it is already 1, while the name is read
    // only at 4.1 s, once the second reveal has shown it.
    EXPECT_EQ(chest()->idx, 1);
    stepFor(0.2f);
    EXPECT_EQ(read(std::string(kChest) + "/TxtItemName"), "Gems");
    // Taps in the 0.4 s after a reveal started are ignored and keep the auto-advance.
    ASSERT_TRUE(tap());
    EXPECT_EQ(chest()->idx, 1);
    stepFor(3.0f);
    // After the last reward the same automatic advance leads to the list, with no accepted tap in
    // the whole run.
    EXPECT_TRUE(shown(std::string(kChest) + "/Rewards"));
    EXPECT_EQ(activeChildren(std::string(kChest) + "/Rewards"), 2);
}

TEST_F(RewardTest, ClosingTheChestEarlyKeepsEveryReward) {
    DataManager::OpenChest(false, "test", {kGold, kGem, kBig});
    // Hidden before a single frame has passed, so no reveal has begun to show. The 5 s that follow
    // outlast the first reveal and its automatic advance, so leftover timing would show itself.
    chest()->Hide(false);
    stepFor(5.0f);
    EXPECT_FALSE(shown(kChest));
    EXPECT_EQ(res(RES_type::GOLD), 100);
    EXPECT_EQ(res(RES_type::GEM), 5);
    EXPECT_EQ(res(RES_type::CHEST_BIG), 1);
    // A new chest starts from its first reward.
    DataManager::OpenChest(false, "test", {kGem});
    stepFor(1.0f);
    EXPECT_EQ(chest()->idx, 0);
    EXPECT_EQ(read(std::string(kChest) + "/TxtItemName"), "Gems");
}

TEST_F(RewardTest, ChestWithoutRewardsIsRefused) {
    UIManager::Instance->ShowUI(UIName::OPENCHEST, true, false);
    bool called = false;
    // Called on a screen already open, so its absence afterwards comes from the refusal. By 2 s a
    // first reveal would have settled and run the callback.
    chest()->OpenGift({}, [&called] { called = true; });
    stepFor(2.0f);
    EXPECT_FALSE(shown(kChest));
    EXPECT_FALSE(called);
}

TEST_F(RewardTest, ChestCallbackRunsWhenTheFirstRevealSettles) {
    UIManager::Instance->ShowUI(UIName::OPENCHEST, true, false);
    int called = 0;
    chest()->OpenGift({kGold}, [&called] { ++called; });
    // The callback waits for the reveal to settle at about 1 s, later than the name, which can be
    // read from 0.9 s: no call at 0.95 s, one at 1.05 s.
    stepFor(0.95f);
    EXPECT_EQ(called, 0);
    stepFor(0.1f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(chest()->isOpening);
    EXPECT_EQ(res(RES_type::GOLD), 0);  // presenting grants nothing
}

}  // namespace
