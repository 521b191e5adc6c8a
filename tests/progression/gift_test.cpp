// Gifts: granted to the balances first and reported with their tag, presented afterwards on the
// gift popup (which never grants), icons per resource kind, and the gem pack unlock flags.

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

// Follows a gift from DataManager::ReceiveGift into the balances and then to the popup. The grant
// goes first, with the gift's tag in its report, and the popup double records the gifts it was
// handed along with the balances at that moment, which is how the order is proven. AddScreens puts
// the popup in place, and a test that leaves it out covers the path with nothing to show. The
// remaining tests cover icons, unlock flags and the static change events, which are emptied when
// the scene ends.
class GiftTest : public qvtest::QuestFixture {};

TEST_F(GiftTest, ReceiveGiftWithoutPopupGrantsEveryGiftWithItsTagAndShowsNothing) {
    AddScreens();
    DataManager::ReceiveGift(false, false, "daily_quest", {},
                             {{RES_type::GOLD, 100, "Gold"}, {RES_type::GEM, 5, "Gems"}});
    EXPECT_EQ(qvtest::CurrentBalances(), (qvtest::Balances{100, 5}));
    // One report per gift, each with the same tag, even though both came in a single call.
    EXPECT_EQ(ReportedTags(), (std::vector<std::string>{"daily_quest", "daily_quest"}));
    EXPECT_TRUE(popup->calls.empty());
    EXPECT_FALSE(popup->gameObject().activeInHierarchy());
}

TEST_F(GiftTest, TheRewardIsGrantedBeforeThePopupShowsItAndClosingThePopupKeepsIt) {
    AddScreens();
    GameRes::AddRes(RES_type::GOLD, 40, "test", false, 0.0f);
    const std::vector<GiftData> gifts{{RES_type::GOLD, 200, "Gold"}, {RES_type::CHEST_BIG, 1, "Big Chest"}};
    DataManager::ReceiveGift(true, false, "achivement", {}, gifts);

    ASSERT_EQ(popup->calls.size(), 1u);
    // 40 + 200 = 240 is already there when the popup is called. A balance of 40 would mean the
    // popup came before the grant.
    EXPECT_EQ(popup->calls[0].seen.gold, 240) << "the popup must only show what is already in the balance";
    ASSERT_EQ(popup->calls[0].gifts.size(), 2u);
    EXPECT_EQ(popup->calls[0].gifts[1].type, RES_type::CHEST_BIG);
    EXPECT_TRUE(popup->gameObject().activeInHierarchy());

    popup->OnClickClose();
    step();
    // Still 240 after closing; a popup that granted again would leave 440.
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 240);
    EXPECT_EQ(GameRes::getRes(RES_type::CHEST_BIG, 0), 1);
}

TEST_F(GiftTest, WithoutAnyGiftScreenTheGiftIsStillGranted) {
    engine::log::Capture log;
    // No screens were added, so the popup asked for cannot open. The grant must not depend on it.
    DataManager::ReceiveGift(true, false, "daily_quest", {}, {{RES_type::GEM, 7, "Gems"}});
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 7);
    EXPECT_TRUE(log.contains("already granted"));
}

TEST_F(GiftTest, AGiftThatIsNotAboveZeroIsSkippedAndNeverShown) {
    AddScreens();
    GameRes::AddRes(RES_type::GOLD, 100, "test", false, 0.0f);
    engine::log::Capture log;
    DataManager::ReceiveGift(
        true, false, "daily_quest", {},
        {{RES_type::GOLD, -50, "Gold"}, {RES_type::GEM, 0, "Gems"}, {RES_type::GOLD, 30, "Gold"}});
    // 100 + 30 = 130. Applying the -50 as well would give 80, so a bad entry neither takes from
    // the balance nor stops the entries after it.
    EXPECT_EQ(qvtest::CurrentBalances(), (qvtest::Balances{130, 0}));
    EXPECT_TRUE(log.contains("skipped"));
    ASSERT_EQ(popup->calls.size(), 1u);
    // The popup gets the filtered list, so the player sees only what was granted.
    ASSERT_EQ(popup->calls[0].gifts.size(), 1u);
    EXPECT_EQ(popup->calls[0].gifts[0].amount, 30);
}

TEST_F(GiftTest, EveryResourceKindHasItsIconAndAnUnknownKindAnswersEmpty) {
    const RES_type kinds[] = {RES_type::GOLD,       RES_type::GEM,       RES_type::HEART,
                              RES_type::EAR_INGAME, RES_type::CHEST_BIG, RES_type::CHEST_ROYAL};
    std::vector<std::string> icons;
    for (RES_type k : kinds) {
        const std::string icon = data->GetSprite(k);
        EXPECT_FALSE(icon.empty()) << static_cast<int>(k);
        // Compares each icon with those collected before it, which covers every pair once.
        for (const auto& other : icons) EXPECT_NE(icon, other) << "two kinds share one icon";
        icons.push_back(icon);
    }
    engine::log::Capture log;
    EXPECT_EQ(data->GetSprite(static_cast<RES_type>(42)), "");
    EXPECT_TRUE(log.contains("no icon"));
}

TEST_F(GiftTest, GemPackUnlockFlagsAreKeptPerIdAndOnlyOneCounts) {
    DataManager::UnlockPackGem(3);
    EXPECT_TRUE(DataManager::isUnlockFirstPackGem(3));
    EXPECT_FALSE(DataManager::isUnlockFirstPackGem(4));
    EXPECT_EQ(store().GetInt("is_unlock_first_pack_gem_3", 0), 1);
    // Writes the flag directly with a value other than 1 to show that non-zero alone is not
    // enough.
    store().SetInt("is_unlock_first_pack_gem_5", 2);
    EXPECT_FALSE(DataManager::isUnlockFirstPackGem(5)) << "only exactly 1 means unlocked";
}

TEST_F(GiftTest, ChangeEventsAreSafeWithoutHandlersAndDropTheirHandlersWithTheScene) {
    DataManager::OnAddCoin.Invoke(0, 10, 0.0f, true);  // no handler: nothing happens
    int calls = 0;
    // Add returns an id, and Remove needs it to take out this one handler.
    const int id = DataManager::OnAddGem.Add([&calls](int, int, float, bool) { ++calls; });
    DataManager::OnAddGem.Invoke(0, 5, 0.0f, false);
    EXPECT_EQ(calls, 1);
    DataManager::OnAddGem.Remove(id);
    DataManager::OnAddGem.Invoke(0, 5, 0.0f, false);
    EXPECT_EQ(calls, 1);

    DataManager::OnAddCoin.Add([&calls](int, int, float, bool) { ++calls; });
    // The events are static and outlive the scene. A handler left behind could be called after the
    // objects it captured are gone, so ending the scene must clear the list and the instance
    // pointer.
    scene.reset();  // the handler's screen ends with its scene
    EXPECT_EQ(DataManager::OnAddCoin.size(), 0u);
    EXPECT_EQ(DataManager::instance, nullptr);
}

}  // namespace
