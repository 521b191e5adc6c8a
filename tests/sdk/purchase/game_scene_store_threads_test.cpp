// The game scene with the host's test store, as --test-store builds it: purchases go to the
// store's thread and come back to grant once; without the option no store is connected.

#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/Prefs.h"
#include "host/services/TestStore.h"
#include "progression/GameRes.h"
#include "scene/GameScene.h"
#include "sdk/purchase/HandleSub.h"
#include "sdk/purchase/InappHelper.h"
#include "tests/support/SceneFixture.h"

namespace {

using zephra::sdk::InappHelper;
using zephra::sdk::PurchaseCallback;

// Runs purchases through a fully built game scene and a TestStore that answers on its own thread.
// UseStoreForNewScenes holds the store that the next BuildGameScene connects, so it is set before
// the scene is built. A purchase then takes three moves: Buy hands over the request, WaitIdle
// waits for the store's thread, and step() lets the main thread take the answers, grant and call
// back. Grants are read from the preferences.
class GameSceneStoreTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        // GameRes keeps state between tests, so it is reset after the new preferences are
        // installed.
        zephra::sdk::GameRes::ResetForTests();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // The store setting is static; left set, it would be connected to the next test's scene.
        InappHelper::UseStoreForNewScenes(nullptr);
        engine::install_prefs(nullptr);
    }
    void buildWith(const std::shared_ptr<host::TestStore>& s) {
        store = s;
        InappHelper::UseStoreForNewScenes(s);
        Quelvane::BuildGameScene(*scene);
        step();
    }
    int res(const char* name) { return engine::prefs().GetInt(std::string("game_res_") + name, 0); }

    std::shared_ptr<host::TestStore> store;
};

host::TestStoreProfile instantRepeating() {
    host::TestStoreProfile p;
    p.latencyMs = 0;
    p.duplicateAnswers = true;
    return p;
}

TEST_F(GameSceneStoreTest, WithoutTheOptionNoStoreIsConnected) {
    buildWith(nullptr);
    ASSERT_NE(InappHelper::Instance, nullptr);
    ASSERT_NE(zephra::sdk::HandleSub::Instance, nullptr);
    EXPECT_FALSE(InappHelper::Instance->IsInitialized());
    EXPECT_FALSE(InappHelper::Instance->BuyPackage("gems_80", "shop", nullptr));
    // The catalogue is loaded even when no store is connected.
    EXPECT_FALSE(InappHelper::Instance->listCurr.listWithId.empty());
}

TEST_F(GameSceneStoreTest, RepeatedAnswersFromTheStoresThreadGrantOnce) {
    buildWith(std::make_shared<host::TestStore>(instantRepeating()));
    InappHelper* helper = InappHelper::Instance;
    ASSERT_TRUE(helper && helper->IsInitialized());
    // Expected amounts come from the catalogue, so the test holds when its numbers change.
    const int gemPack = helper->getMoneyRcv("gems_80", "gem");
    const int passGem = helper->getMoneyRcv("weekly_pass", "gem");
    const int noAdsGem = helper->getMoneyRcv("remove_ads", "gem");
    int calls = 0;
    int lastStatus = -1;
    auto cb = [&](const PurchaseCallback& r) {
        ++calls;
        lastStatus = r.status;
    };
    ASSERT_TRUE(helper->BuyPackage("gems_80", "shop", cb));
    ASSERT_TRUE(store->WaitIdle());
    // Stepping before WaitIdle returns could miss an answer still on its way.
    step(2);
    ASSERT_TRUE(helper->BuyPackage("remove_ads", "shop", cb));
    ASSERT_TRUE(store->WaitIdle());
    step(2);
    ASSERT_TRUE(helper->BuySubscription("weekly_pass", "shop", cb));
    ASSERT_TRUE(store->WaitIdle());
    step(2);
    // Three purchases brought six answers, yet the callback ran once for each purchase.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(lastStatus, PurchaseCallback::kPurchased);
    EXPECT_EQ(res("gem"), gemPack + noAdsGem + passGem);
    EXPECT_EQ(engine::prefs().GetInt("key_mem_rm_ads", 0), 1);

    // Ad removal is owned by now, so buying it again reports that and adds no gems.
    ASSERT_TRUE(helper->BuyPackage("remove_ads", "shop", cb));
    ASSERT_TRUE(store->WaitIdle());
    step(2);
    EXPECT_EQ(lastStatus, PurchaseCallback::kAlreadyOwned);
    EXPECT_EQ(res("gem"), gemPack + noAdsGem + passGem);
    // Four purchases, each answered twice.
    EXPECT_EQ(store->answersDelivered(), 8);
}

}  // namespace
