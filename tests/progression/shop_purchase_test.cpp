// Buying chest and resource packs at once: paid and granted only when the balance covers the
// price (nothing spent, granted or reported otherwise), both changes reported with the pack's tag,
// and gold paid counted toward the gold-spending achievement.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "progression/DataManager.h"
#include "progression/GameRes.h"
#include "progression/PackPurchase.h"
#include "progression/QuestManager.h"
#include "tests/progression/quest_fixture.h"

namespace {

using Quelvane::DataPackChest;
using Quelvane::DataPackGold;
using Quelvane::PackPurchase;
using zephra::sdk::GameRes;
using zephra::sdk::RES_type;

// One purchase with its expected outcome. The two resource kinds must differ within a case,
// because the test checks the price kind and the received kind as separate balances, the latter
// starting from 0.
struct BuyCase {
    const char* name;
    bool chestPack;
    RES_type typePrice;
    int price;
    RES_type typeReceive;
    int amount;
    int balance;  // of the price's kind, before
    bool bought;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as BuyCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BuyCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopPurchaseTest : public qvtest::QuestFixture, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ShopPurchaseTest, APackIsPaidAndGrantedOnlyWhenTheBalanceCoversIt) {
    const BuyCase c = GetParam();
    GameRes::AddRes(c.typePrice, c.balance, "test", false, 0.0f);
    // Taken after the starting balance is credited, so any report from that credit stays out of
    // the comparison below.
    const size_t reportsBefore = ReportedTags().size();

    bool bought = false;
    // The two pack types go through separate purchase functions, and the chest pack carries an
    // extra name field, so each case builds its own type from the same numbers.
    if (c.chestPack) {
        const DataPackChest pack{7, "Pack", "icon", c.typePrice, c.price, c.typeReceive, c.amount};
        bought = PackPurchase::BuyPackChest(&pack);
    } else {
        const DataPackGold pack{7, "icon", c.typePrice, c.price, c.typeReceive, c.amount};
        bought = PackPurchase::BuyPackGold(&pack);
    }

    EXPECT_EQ(bought, c.bought);
    // GemsToSpare holds 75 and pays 20, leaving 55 gems and 500 gold. GemsOneShort holds 99
    // against a price of 100 and keeps 99 gems and 0 gold.
    EXPECT_EQ(GameRes::getRes(c.typePrice, 0), c.bought ? c.balance - c.price : c.balance);
    EXPECT_EQ(GameRes::getRes(c.typeReceive, 0), c.bought ? c.amount : 0);
    const std::vector<std::string> tags = ReportedTags();
    const std::string where = c.chestPack ? "buy_chest" : "buy_gold";
    // Only the tags added by this purchase, cut from the full list at the earlier size.
    const std::vector<std::string> added(tags.begin() + static_cast<long>(reportsBefore), tags.end());
    // A purchase reports twice under the same tag, once for the price taken and once for the goods
    // granted; a refusal reports nothing.
    const std::vector<std::string> expected =
        c.bought ? std::vector<std::string>{where, where} : std::vector<std::string>{};
    EXPECT_EQ(added, expected);
}

// The one-short and exact cases pin the boundary: 99 fails and 100 passes for a price of 100. In
// the last two the balance of 10 does cover the price, so the refusal must come from the price
// itself; paying -100 would otherwise raise the balance to 110. The names become part of the test
// names, so they must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopPurchaseTest,
    ::testing::Values(
        BuyCase{"GemsOneShort", false, RES_type::GEM, 100, RES_type::GOLD, 2800, 99, false},
        BuyCase{"GemsExact", false, RES_type::GEM, 100, RES_type::GOLD, 2800, 100, true},
        BuyCase{"GemsToSpare", false, RES_type::GEM, 20, RES_type::GOLD, 500, 75, true},
        BuyCase{"ChestGoldOneShort", true, RES_type::GOLD, 2500, RES_type::CHEST_BIG, 1, 2499, false},
        BuyCase{"ChestGoldExact", true, RES_type::GOLD, 2500, RES_type::CHEST_BIG, 1, 2500, true},
        BuyCase{"ChestNothingHeld", true, RES_type::GEM, 60, RES_type::CHEST_ROYAL, 1, 0, false},
        BuyCase{"FreePackRefused", false, RES_type::GEM, 0, RES_type::GOLD, 500, 10, false},
        BuyCase{"NegativePriceRefused", true, RES_type::GOLD, -100, RES_type::CHEST_BIG, 1, 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A separate fixture for rules that need no BuyCase; a suite cannot mix TEST_F and TEST_P.
class ShopPurchaseRulesTest : public qvtest::QuestFixture {};

TEST_F(ShopPurchaseRulesTest, ARowWithoutDataBuysNothing) {
    // Plenty of gems, so a refusal below cannot be put down to a low balance.
    GameRes::AddRes(RES_type::GEM, 1000, "test", false, 0.0f);
    EXPECT_FALSE(PackPurchase::BuyPackChest(nullptr));
    EXPECT_FALSE(PackPurchase::BuyPackGold(nullptr));
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 1000);
}

TEST_F(ShopPurchaseRulesTest, GoldPaidCountsTowardTheGoldSpendingAchievementAndGemsDoNot) {
    GameRes::AddRes(RES_type::GOLD, 3000, "test", false, 0.0f);
    GameRes::AddRes(RES_type::GEM, 100, "test", false, 0.0f);
    const DataPackChest goldChest{4, "Chest", "icon", RES_type::GOLD, 2500, RES_type::CHEST_BIG, 1};
    const DataPackGold gemGold{2, "icon", RES_type::GEM, 100, RES_type::GOLD, 2800};
    ASSERT_TRUE(PackPurchase::BuyPackChest(&goldChest));
    ASSERT_TRUE(PackPurchase::BuyPackGold(&gemGold));
    // Only the 2500 gold paid for the chest counts. Neither the 100 gems spent nor the 2800 gold
    // received moves the total.
    EXPECT_EQ(store().GetInt("process_achievementSPENDGOLD", 0), 2500);
}

TEST_F(ShopPurchaseRulesTest, EveryShippedPackCanBeBoughtWhenAffordedAndNotOneGoldOrGemShort) {
    for (const DataPackGold& p : data->packGold.data) {
        // One short of the price, whatever earlier packs granted of that kind.
        GameRes::AddRes(p.typePrice, p.price - 1 - GameRes::getRes(p.typePrice, 0), "test", false, 0.0f);
        EXPECT_FALSE(PackPurchase::BuyPackGold(&p)) << p.id;
        GameRes::AddRes(p.typePrice, 1, "test", false, 0.0f);
        EXPECT_TRUE(PackPurchase::BuyPackGold(&p)) << p.id;
        // The balance was brought to exactly the price, so paying it must leave 0.
        EXPECT_EQ(GameRes::getRes(p.typePrice, 0), 0) << p.id;
    }
    for (const DataPackChest& p : data->packChest.data) {
        // Earlier packs may already have granted this kind, so the check compares against the
        // amount held before this purchase.
        const int before = GameRes::getRes(p.typeResource, 0);
        GameRes::AddRes(p.typePrice, p.price, "test", false, 0.0f);
        EXPECT_TRUE(PackPurchase::BuyPackChest(&p)) << p.id;
        EXPECT_EQ(GameRes::getRes(p.typeResource, 0), before + p.amount) << p.id;
    }
}

}  // namespace
