// Ad-gated packs: only a paid rewarded ad counts (once per ad), the count survives restarts, a
// full count makes the pack claimable, one claim grants it once and starts again from 0, and with
// no rewarded ad ready a press grants nothing.

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "progression/GameRes.h"
#include "progression/PackGemProgress.h"
#include "progression/QuestManager.h"
#include "sdk/ads/AdsHelper.h"
#include "tests/progression/quest_fixture.h"

namespace {

using Quelvane::DailyQuestType;
using Quelvane::DataPackGem;
using Quelvane::PackGemProgress;
using Quelvane::QuestManager;
using zephra::sdk::AD_State;
using zephra::sdk::AdsHelper;
using zephra::sdk::GameRes;
using zephra::sdk::RES_type;

// The final 3 is the number of ads needed, shown as the second half of "0/3", and 30 is the gem
// grant. The leading 3 is the pack id under which SaveRewardId keeps the count, so the two 3s are
// unrelated.
const DataPackGem kPack{3, "sku", "icon", RES_type::GEM, 30, 3};

class ShopPackGemTest : public qvtest::QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        // No test hands this component to a PackGemProgress; the row finds it on its own, and once
        // it is destroyed RequestAd answers -2.
        ads = scene->CreateObject("AdsHelper")->AddComponent<AdsHelper>();
    }
    // One rewarded ad that reports `states` in order, as a network would.
    static void Ad(PackGemProgress& pack, std::initializer_list<AD_State> states, int* changes = nullptr) {
        // One callback stands for one ad, and all of `states` go through it, so the once-per-ad
        // rule is exercised inside a single call and two calls count as two ads. The lambda keeps
        // the raw pointer, so the counter must outlive the callback.
        auto cb = pack.RewardCallback([changes] {
            if (changes) ++*changes;
        });
        for (AD_State s : states) cb(s);
    }
    AdsHelper* ads = nullptr;
};

TEST_F(ShopPackGemTest, WithNoRewardedAdReadyAPressAsksForOneAndGrantsNothing) {
    PackGemProgress pack;
    pack.Init(kPack);
    EXPECT_EQ(pack.onClickPack(), PackGemProgress::Press::NoAd);
    // The press still leaves one request under this name. A request filed under another name makes
    // at() throw, which also fails the test.
    EXPECT_EQ(ads->giftRequests().at("bonus_money_game_completed"), 1);
    EXPECT_EQ(pack.CounterText(), "0/3");
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 0);
    EXPECT_EQ(PackGemProgress::SaveRewardId(kPack.id), 0);
}

TEST_F(ShopPackGemTest, ThreeAdsAcrossARestartMakeThePackClaimableAndOneClaimGrantsItOnce) {
    {
        // The first row is destroyed at the end of this block, so the second row can learn of the
        // two ads only from the stored count.
        PackGemProgress pack;
        pack.Init(kPack);
        int changes = 0;
        Ad(pack, {AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}, &changes);
        Ad(pack, {AD_State::AD_SHOW, AD_State::AD_REWARD_OK, AD_State::AD_CLOSE}, &changes);
        EXPECT_EQ(pack.CounterText(), "2/3");
        // Six states were reported but only the two AD_REWARD_OK ones ran the change callback.
        EXPECT_EQ(changes, 2);
        EXPECT_FALSE(pack.isClaimable());
    }
    PackGemProgress pack;  // the shop shown again after a restart
    pack.Init(kPack);
    EXPECT_EQ(pack.CounterText(), "2/3");
    // The reward state alone is enough to count; neither AD_SHOW nor AD_CLOSE has to come with it.
    Ad(pack, {AD_State::AD_REWARD_OK});
    EXPECT_TRUE(pack.isClaimable());

    EXPECT_EQ(pack.onClickPack(), PackGemProgress::Press::Claimed);
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 30);
    EXPECT_EQ(ReportedTags().back(), "watch_ads");
    EXPECT_EQ(pack.CounterText(), "0/3");
    EXPECT_EQ(PackGemProgress::SaveRewardId(kPack.id), 0);
    EXPECT_FALSE(pack.Claim()) << "one claim per full count";
    // The same press that returned Claimed above is an ad request now, because the claim put the
    // count back to 0.
    EXPECT_EQ(pack.onClickPack(), PackGemProgress::Press::NoAd) << "the next press asks for an ad again";
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 30);
}

TEST_F(ShopPackGemTest, OnlyAPaidRewardCountsAndOnlyOncePerAd) {
    PackGemProgress pack;
    pack.Init(kPack);
    // Three ads end without a paid reward: closed early, failed to load, and failed to show.
    Ad(pack, {AD_State::AD_SHOW, AD_State::AD_CLOSE});
    Ad(pack, {AD_State::AD_LOAD_FAIL});
    Ad(pack, {AD_State::AD_SHOW_FAIL, AD_State::AD_REWARD_FAIL});
    EXPECT_EQ(pack.watchedAds(), 0);
    Ad(pack, {AD_State::AD_REWARD_OK, AD_State::AD_REWARD_OK, AD_State::AD_REWARD_OK});
    EXPECT_EQ(pack.CounterText(), "1/3");
    EXPECT_EQ(QuestManager::GetDailyQuestProgress(DailyQuestType::WATCH3ADS), 1)
        << "a counted ad is a watched ad";
}

TEST_F(ShopPackGemTest, ARewardArrivingAfterTheRowIsGoneIsStillCounted) {
    zephra::sdk::AdCallBack late;
    {
        PackGemProgress pack;
        pack.Init(kPack);
        late = pack.RewardCallback();
    }
    // The row no longer exists here, so the callback has to count through stored data and not
    // through the row that made it.
    late(AD_State::AD_REWARD_OK);
    EXPECT_EQ(PackGemProgress::SaveRewardId(kPack.id), 1);
}

TEST_F(ShopPackGemTest, ACountAboveALoweredRequirementIsClaimableAtOnce) {
    // Five stored ads against a requirement of 3: the text is capped at "3/3", and the claim
    // grants a single 30, with nothing extra for the surplus.
    PackGemProgress::SaveRewardId(kPack.id, 5);
    PackGemProgress pack;
    pack.Init(kPack);
    EXPECT_TRUE(pack.isClaimable());
    EXPECT_EQ(pack.CounterText(), "3/3");
    EXPECT_TRUE(pack.Claim());
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 30);
}

TEST_F(ShopPackGemTest, TwoRowsOfOnePackCannotBothClaimIt) {
    PackGemProgress::SaveRewardId(kPack.id, 3);
    PackGemProgress first, second;
    first.Init(kPack);
    // Both rows are set up while the stored count is still 3, so the second claim must notice the
    // reset made by the first and not rely on what it saw in Init.
    second.Init(kPack);
    EXPECT_TRUE(first.Claim());
    EXPECT_FALSE(second.Claim());
    EXPECT_EQ(GameRes::getRes(RES_type::GEM, 0), 30);
}

TEST_F(ShopPackGemTest, WithoutAnAdOrchestratorAPressGrantsNothing) {
    scene->Destroy(&ads->gameObject());
    step();
    PackGemProgress pack;
    pack.Init(kPack);
    EXPECT_EQ(pack.RequestAd(), -2);
    EXPECT_EQ(pack.watchedAds(), 0);
    PackGemProgress empty;
    // A row that never had Init called reports NoData, ahead of the NoAd that the absent AdsHelper
    // would otherwise lead to.
    EXPECT_EQ(empty.onClickPack(), PackGemProgress::Press::NoData);
}

}  // namespace
