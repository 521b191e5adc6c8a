// The adapter base (ids and their stored overrides) and the adapters without a network SDK.

#include <gtest/gtest.h>

#include "sdk/ads/inactive/AdsAdmob.h"
#include "sdk/ads/inactive/AdsFB.h"
#include "sdk/ads/inactive/AdsIron.h"
#include "sdk/ads/inactive/AdsMoPub.h"
#include "sdk/ads/inactive/AdsUnity.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace adstest {
namespace {

using namespace zephra::sdk;

// Fixture that builds real adapters one at a time, without the fakes or the helper's waterfall, so
// their own answers and stored ids can be checked directly.
class AdsBaseTest : public AdsFixture {
protected:
    // Adds the adapter to an inactive object and activates it after the type and the scene id are
    // set. The order matters: fullId is resolved by the time this returns, and that needs adsType
    // for the preference key and android_full_id as the fallback.
    template <class T>
    T* make(int adsType, const std::string& fullId = "scene-full-id") {
        engine::GameObject* obj = scene->CreateObject("adapter");
        obj->SetActive(false);
        T* a = obj->AddComponent<T>();
        a->adsType = adsType;
        a->android_full_id = fullId;
        obj->SetActive(true);
        return a;
    }
};

// The key contains the adapter's type number, so an override stored for 3 leaves an adapter of
// type 6 on its scene id.
TEST_F(AdsBaseTest, IdsComeFromTheStoredOverrideElseTheSceneSetting) {
    prefs().setString("mem_df3_full_id", "stored-full-3");
    EXPECT_EQ(make<AdsIron>(3)->fullId, "stored-full-3");
    EXPECT_EQ(make<AdsIron>(6)->fullId, "scene-full-id") << "no override under mem_df6_full_id";
}

// Three characters change neither the field nor the preferences, while four change both. The
// splash, gift and banner ids go to separate keys under the same type number.
TEST_F(AdsBaseTest, SettersIgnoreIdsShorterThanFourCharacters) {
    AdsIron* a = make<AdsIron>(3);
    a->setFullId("abc");
    EXPECT_EQ(a->fullId, "scene-full-id");
    EXPECT_FALSE(prefs().HasKey("mem_df3_full_id"));
    a->setFullId("abcd");
    EXPECT_EQ(a->fullId, "abcd");
    EXPECT_EQ(prefs().getString("mem_df3_full_id", ""), "abcd");
    a->setSplashId("spl1");
    a->setGiftId("gif1");
    a->setBannerId("bnr1");
    EXPECT_EQ(prefs().getString("mem_df3_spl_id", ""), "spl1");
    EXPECT_EQ(prefs().getString("mem_df3_gift_id", ""), "gif1");
    EXPECT_EQ(prefs().getString("mem_df3_bn_id", ""), "bnr1");
}

// A load must still answer through its callback, with a failure, because a waterfall waits for
// that answer to move on. A refused show answers through its return value alone and leaves the
// callback uncalled.
TEST_F(AdsBaseTest, InactiveAdaptersAnswerNoAdAndStayDisabled) {
    std::vector<AdsBase*> all = {make<AdsIron>(3), make<AdsAdmob>(0), make<AdsFB>(1), make<AdsUnity>(2),
                                 make<AdsMoPub>(7)};
    // Matched to the adapters above by index, so both lists have to keep the same order.
    const std::vector<std::string> names = {"iron", "adsmob", "fb", "unity", "MoPub"};
    for (size_t i = 0; i < all.size(); ++i) {
        AdsBase* a = all[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(a->getname(), names[i]);
        a->InitAds();
        EXPECT_FALSE(a->isEnable);
        StateLog full, gift, banner;
        a->loadFull(false, full.cb());
        a->loadGift(gift.cb());
        a->loadBanner(0, banner.cb());
        EXPECT_EQ(full.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
        EXPECT_EQ(gift.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
        EXPECT_EQ(banner.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}));
        EXPECT_EQ(a->getFullLoaded(false), 0);
        EXPECT_FALSE(a->getGiftLoaded());
        StateLog show;
        EXPECT_FALSE(a->showFull(false, show.cb()));
        EXPECT_FALSE(a->showGift(show.cb()));
        EXPECT_TRUE(show.states.empty());
    }
}

// Three adapters call back once and two stay silent, so a caller cannot count on a native answer
// from every network. The number of answers is checked, not their state.
TEST_F(AdsBaseTest, NativeAnswersDifferByNetwork) {
    struct Case {
        AdsBase* ads;
        bool answers;
    };
    const Case cases[] = {{make<AdsIron>(3), true},
                          {make<AdsUnity>(2), true},
                          {make<AdsMoPub>(7), true},
                          {make<AdsFB>(1), false},
                          {make<AdsAdmob>(0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ads->getname());
        StateLog log;
        c.ads->loadNative(log.cb());
        EXPECT_EQ(log.states.size(), c.answers ? 1u : 0u);
    }
}

// The two waiting flags are set even though the SDK is not initialised and no callback was given.
TEST_F(AdsBaseTest, MoPubMarksEveryLoadAsWaitingForItsSdk) {
    AdsMoPub* m = make<AdsMoPub>(7);
    m->loadFull(true, nullptr);
    m->loadGift(nullptr);
    EXPECT_TRUE(m->isWaitLoadFull());
    EXPECT_TRUE(m->isWaitLoadGift());
    EXPECT_FALSE(m->isInitSdk);
}

}  // namespace
}  // namespace adstest
