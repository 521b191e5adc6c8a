// Purchases end to end over the game's own catalogue: a confirmed purchase of each kind of product
// grants exactly what its record says, once; a bought weekly pass grants one reward per local day
// from the day of purchase and stops at expiry.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/time/Clock.h"
#include "tests/sdk/purchase/PurchaseFixture.h"

namespace {

using host::StoreResult;
using zephra::sdk::InappHelper;
using zephra::sdk::PkgObject;

constexpr int64_t kHour = 3600;

// The fixture runs on a hand-set clock and reads balances straight from the stored preferences.
// Nothing is reset between purchases within a test, so expectations are built from the balance
// before each purchase or from running totals.
class PurchaseFlowTest : public qvtest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        store().SetString("mem_countryCode", "de");
        // Local time is one hour ahead of UTC, which is why 19 hours are added below to get 20:00.
        // The gap matters for the pass: between 23:00 and 24:00 UTC the local date is already the
        // next day.
        clock.set_offset_minutes(60);
        // 2026-03-09 20:00 local.
        clock.set((engine::days_from_civil(2026, 3, 9) * 86400 + 19 * kHour) * 1000);
        build();
        step();
    }
    // Reads the stored amounts directly, with 0 for a resource never granted, so two snapshots
    // always have the same five keys.
    std::map<std::string, int> balances() {
        std::map<std::string, int> b;
        for (const char* k : {"gold", "gem", "heart", "chest_big", "chest_royal"})
            b[k] = store().GetInt(std::string("game_res_") + k, 0);
        return b;
    }
    // Balances plus everything the product's receiver lists.
    std::map<std::string, int> plusRecord(std::map<std::string, int> b, PkgObject& p) {
        // The operator adds a key that is not there yet. A product granting something that
        // balances does not read would therefore make the maps differ, and its name has to be
        // added to that list.
        for (const auto& [k, v] : p.rcv.getMoneys()) b[k] += v;
        for (const auto& [k, v] : p.rcv.getItems()) b[k] += v;
        return b;
    }
    // With twice set, the same order id is delivered again before the step, so both answers wait
    // in one queue. A failed ASSERT in here leaves only this helper, not the calling test.
    void buy(const std::string& id, bool twice = false) {
        ASSERT_TRUE(helper->BuyPackage(id, "shop", nullptr)) << id;
        hand->answer(StoreResult::Purchased);
        if (twice) hand->answer(StoreResult::Purchased, hand->last.orderId);
        step();
    }
    // The day is in March 2026 and the hour is local; subtracting 1 turns it into UTC, so day 10,
    // hour 0 becomes 23:00 UTC on the 9th. The clock jumps straight there and the days between are
    // never seen by the manager.
    void advanceTo(int day, int hour) {
        clock.set((engine::days_from_civil(2026, 3, day) * 86400 + (hour - 1) * kHour) * 1000);
        step(3);
    }
};

TEST_F(PurchaseFlowTest, EachKindOfProductGrantsItsRecordOnce) {
    for (const char* id : {"gems_80", "gems_1200", "gems_3000", "remove_ads"}) {
        SCOPED_TRACE(id);
        PkgObject* p = helper->listCurr.byId(id);
        ASSERT_NE(p, nullptr);
        // Taken before the purchase, because the balances carry over from the products bought
        // earlier in the loop.
        auto want = plusRecord(balances(), *p);
        buy(id, /*twice=*/true);
        EXPECT_EQ(balances(), want);
        // A second grant that came a few frames late would show up here.
        step(10);
        EXPECT_EQ(balances(), want);
    }
    EXPECT_EQ(removedAds(), 1);
}

TEST_F(PurchaseFlowTest, AWeeklyPassBoughtYesterdayRewardsEachLocalDayAndStopsAtExpiry) {
    PkgObject* pass = helper->listCurr.byId("weekly_pass");
    ASSERT_NE(pass, nullptr);
    ASSERT_EQ(pass->typeInapp, PkgObject::kSubscription);
    ASSERT_EQ(pass->periodSub, 7);
    // The amounts are read from the record, so the test holds when the catalogue changes them.
    const int gemPerDay = pass->rcv.getMoney("gem");
    const int goldPerDay = pass->rcv.getMoney("gold");
    // With a reward of 0 gems, every gem check below would pass without any reward being given.
    ASSERT_GT(gemPerDay, 0);

    ASSERT_TRUE(helper->BuySubscription("weekly_pass", "shop", nullptr));
    hand->answer(StoreResult::Purchased);
    step();
    EXPECT_EQ(gem(), gemPerDay) << "day 1 on the day of purchase";
    const int64_t bought = clock.now_utc_seconds();
    // Three UTC times in seconds, joined by commas: the purchase, the expiry 7 * 86400 = 604800
    // seconds later, and the purchase time once more.
    EXPECT_EQ(
        store().GetString("weekly_pass_date", ""),
        std::to_string(bought) + "," + std::to_string(bought + 7 * 86400) + "," + std::to_string(bought));
    EXPECT_EQ(store().GetInt("weekly_pass_status", -1), 2);
    EXPECT_EQ(store().GetInt("weekly_pass_countRcv", -1), 1);
    EXPECT_EQ(gold(), goldPerDay);
    EXPECT_FALSE(helper->isExpireSub("weekly_pass"));
    EXPECT_FALSE(helper->BuySubscription("weekly_pass", "shop", nullptr)) << "already active";
    // Three hours later but still the 9th locally, so no second reward.
    advanceTo(9, 23);
    EXPECT_EQ(gem(), gemPerDay);

    advanceTo(10, 0);  // just after local midnight (23:00 UTC the day before)
    // In UTC it is still the 9th, so this reward comes only if days are counted in local time.
    EXPECT_EQ(gem(), 2 * gemPerDay);
    advanceTo(10, 22);
    EXPECT_EQ(gem(), 2 * gemPerDay);
    advanceTo(11, 9);
    advanceTo(12, 9);
    // Rewards on the 9th, 10th, 11th and 12th make four.
    EXPECT_EQ(gem(), 4 * gemPerDay);
    EXPECT_EQ(gold(), 4 * goldPerDay);

    // Away until after the expiry (the 16th, 20:00): nothing more, and the pass is over.
    advanceTo(16, 21);
    // The 13th to the 15th were never visited and are not made up for, and the 16th, though a new
    // local day, gives nothing because the pass ended an hour earlier.
    EXPECT_EQ(gem(), 4 * gemPerDay);
    EXPECT_EQ(store().GetInt("weekly_pass_status", -1), 0);
    advanceTo(17, 9);
    EXPECT_EQ(gem(), 4 * gemPerDay);
    EXPECT_TRUE(helper->isExpireSub("weekly_pass"));
}

TEST_F(PurchaseFlowTest, AFullWeekEndsWithTheSeventhReward) {
    ASSERT_TRUE(helper->BuySubscription("weekly_pass", "shop", nullptr));
    hand->answer(StoreResult::Purchased);
    step();
    const int gemPerDay = helper->getMoneyRcv("weekly_pass", "gem");
    // The purchase gave the first reward and the 10th to the 15th give six more. At 08:00 on the
    // 16th the expiry is still twelve hours away, yet no eighth reward may follow.
    for (int day = 10; day <= 18; ++day) advanceTo(day, 8);
    EXPECT_EQ(gem(), 7 * gemPerDay);
    EXPECT_EQ(store().GetInt("weekly_pass_countRcv", -1), 7);
    EXPECT_EQ(store().GetInt("weekly_pass_status", -1), 0);
}

TEST_F(PurchaseFlowTest, WithoutAStoreNoSubscriptionCheckRuns) {
    // The store is taken away after start-up, and the stored values are then written by hand.
    helper->connectStore(nullptr);
    store().SetInt("weekly_pass_status", 1);
    // By these dates the pass began before the test's 9 March 2026 and ends years after it, so
    // expiry cannot explain the missing rewards. The status must stay as written too.
    store().SetString("weekly_pass_date", "1772000000,1999999999,1772000000");
    advanceTo(10, 9);
    advanceTo(11, 9);
    EXPECT_EQ(gem(), 0);
    EXPECT_EQ(store().GetInt("weekly_pass_status", -1), 1);
}

}  // namespace
