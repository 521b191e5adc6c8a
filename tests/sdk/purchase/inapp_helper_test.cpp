// The purchase manager's entry points: without a store (the default) and with a store whose
// answers the test hands out, the price cache, and the policy links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/device/DataFolder.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "tests/sdk/purchase/PurchaseFixture.h"

namespace {

using host::StoreResult;
using zephra::sdk::InappHelper;
using zephra::sdk::PurchaseCallback;

// Every test builds the manager itself with build, because the cases differ in whether a store or
// a subscription handler is present. The catalogue override is written in SetUp, so it is in place
// before any of those calls. Answers that reach a caller through record collect in results, which
// lets a test check both what was answered and how often.
class InappHelperTest : public qvtest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        writeOverride(qvtest::kSmallCatalogue);
    }
    // Reads the bytes unchanged from below the data folder. A file that cannot be opened gives an
    // empty string rather than an error, so the caller has to check what it gets.
    std::string readFile(const std::string& rel) {
        std::ifstream in(engine::data_folder() / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<PurchaseCallback> results;
    // The returned function holds this fixture's pointer and appends on every call, so a request
    // answered twice shows up as two entries.
    zephra::sdk::PurchaseResultFn record() {
        return [this](const PurchaseCallback& r) { results.push_back(r); };
    }
};

TEST_F(InappHelperTest, WithoutAStoreNothingIsBoughtOrRestored) {
    build(false);
    // The capture has to be open before the first step, since that step is where the start line is
    // logged.
    engine::log::Capture log;
    step();
    EXPECT_TRUE(log.contains("quillo: IAP Start4"));
    EXPECT_FALSE(helper->IsInitialized());
    EXPECT_FALSE(helper->BuyPackage("gems", "shop", record()));
    // The place of the purchase is noted even though the purchase itself is refused.
    EXPECT_EQ(helper->buyWhere, "shop");
    EXPECT_FALSE(helper->BuySubscription("pass", "shop", record()));
    // An id that is not in the catalogue is refused too, but with its own log line naming the id.
    EXPECT_FALSE(helper->BuyPackage("nope", "menu", record()));
    EXPECT_TRUE(log.contains("quillo: IAP err nope"));
    // Refused purchases must leave the state at 0; a leftover value would look like a request
    // still in progress.
    EXPECT_EQ(helper->CurrStatePurchase, 0);
    helper->RestorePurchases();
    EXPECT_TRUE(log.contains("quillo: IAP RestorePurchases Click ..."));
    EXPECT_TRUE(log.contains("quillo: IAP RestorePurchases FAIL. Not initialized."));
    EXPECT_TRUE(helper->isExpireSub("pass"));
    // The catalogue record for gems does carry a price, \"$2\" in the cache tests below, but
    // getPrice returns nothing while no store is connected.
    EXPECT_EQ(helper->getPrice("gems"), "");
    EXPECT_EQ(helper->getDayReward("pass"), 3);
    EXPECT_EQ(InappHelper::isPurchase(), 0);
    // Five further steps give a queued answer or grant the chance to surface before the test
    // concludes there was none.
    step(5);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(gem(), 0);
}

TEST_F(InappHelperTest, ASecondManagerLeavesEverythingAlone) {
    build(false);
    // The second component is added while the first is already registered as Instance, so it has
    // to stay passive: no catalogue, no start line, no takeover.
    auto* second = scene->CreateObject("Second")->AddComponent<InappHelper>();
    engine::log::Capture log;
    step();
    EXPECT_EQ(InappHelper::Instance, helper);
    EXPECT_TRUE(second->listAll.empty());
    // This check must come first: if the line were missing, find and rfind below would both return
    // npos and compare equal.
    ASSERT_TRUE(log.contains("quillo: IAP Start4"));
    EXPECT_EQ(log.text().find("quillo: IAP Start4"), log.text().rfind("quillo: IAP Start4")) << "logged once";
    // Removing the duplicate must not clear Instance, which still belongs to the first manager.
    // The step after it lets the destruction take effect.
    scene->Destroy(&second->gameObject());
    step();
    EXPECT_EQ(InappHelper::Instance, helper);
}

// With a store but no handler there is nothing to say that the pass is active, so it counts as
// expired and buying it is allowed. The opposite answer would block the purchase.
TEST_F(InappHelperTest, ASubscriptionQuestionBeforeTheHandlerExistsAnswersNoSubscription) {
    build(true, /*withHandler=*/false);
    EXPECT_TRUE(helper->isExpireSub("pass"));
    EXPECT_TRUE(helper->BuySubscription("pass", "shop", record()))
        << "no handler: not an active subscription";
}

TEST_F(InappHelperTest, EachAnswerReachesTheCallerOnceAfterTheGrant) {
    build();
    struct Case {
        StoreResult result;
        int status;
        int gemAfter;
    };
    // The balance is not reset between cases, so gemAfter is a running total. Purchased comes
    // last; placed earlier, its 50 gems would show up in the cases after it.
    const Case cases[] = {
        {StoreResult::Cancelled, PurchaseCallback::kCancelled, 0},
        {StoreResult::Failed, PurchaseCallback::kFailed, 0},
        {StoreResult::Purchased, PurchaseCallback::kPurchased, 50},
    };
    for (const Case& c : cases) {
        results.clear();
        // Starting at -1 tells a callback that never ran apart from one that ran and saw a balance
        // of 0.
        int gemSeen = -1;
        // The balance is read inside the callback, because reading it after step could not show
        // whether the grant or the callback came first.
        ASSERT_TRUE(helper->BuyPackage("gems", "shop", [&](const PurchaseCallback& r) {
            results.push_back(r);
            gemSeen = gem();
        }));
        // A count of 1 on each turn also shows that the request answered in the previous turn has
        // left the queue.
        ASSERT_EQ(hand->requests.size(), 1u);
        EXPECT_EQ(hand->requests.front().productId, "com.quelvane.app.gems");
        hand->answer(c.result);
        EXPECT_TRUE(results.empty()) << "answers wait for the main thread's queue";
        step();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].status, c.status);
        EXPECT_EQ(results[0].skuid, "gems");
        EXPECT_EQ(gemSeen, c.gemAfter) << "granted before the caller hears of it";
        // Back at 0, the manager accepts the next turn's purchase; otherwise the loop would stop
        // at its BuyPackage check.
        EXPECT_EQ(helper->CurrStatePurchase, 0);
    }
    // Gold and hearts belong to the same package. Their totals after all three cases show that
    // they were paid once, by the confirmed purchase alone.
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(heart(), 2);
}

TEST_F(InappHelperTest, RepeatedOrStrayAnswersGrantNothing) {
    build();
    ASSERT_TRUE(helper->BuyPackage("gems", "shop", record()));
    // All three answers arrive before the step, so the manager has to sort them out while it works
    // through one queue: the first is granted, the second fails on its order id, the third because
    // no request is left.
    hand->answer(StoreResult::Purchased, "ORDER-1");
    hand->answer(StoreResult::Purchased, "ORDER-1");  // the same order again
    hand->answer(StoreResult::Purchased, "ORDER-2");  // an order nobody asked for
    // Opened after the answers were handed over, so both refusals must be logged during the step
    // and not on arrival.
    engine::log::Capture log;
    step();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(gem(), 50);
    EXPECT_TRUE(log.contains("already handled"));
    EXPECT_TRUE(log.contains("without a waiting request"));
}

TEST_F(InappHelperTest, AnUnansweredRequestBlocksOthersForTwentyMinutes) {
    build();
    ASSERT_TRUE(helper->BuyPackage("gems", "shop", record()));
    engine::log::Capture log;
    // 1199 seconds is one short of twenty minutes, so the gems request still blocks. The further
    // second makes exactly 1200, and that is already enough.
    clock.advance_ms(1199 * 1000);
    EXPECT_FALSE(helper->BuyPackage("noads", "shop", record()));
    EXPECT_TRUE(log.contains("quillo: IAP err in pre processing"));
    // The refused purchase must not have reached the store.
    EXPECT_EQ(hand->requests.size(), 1u);
    clock.advance_ms(1000);
    EXPECT_TRUE(helper->BuyPackage("noads", "shop", record()));
    ASSERT_EQ(hand->requests.size(), 2u);
    // Dropping the gems request leaves noads at the front, so the next answer is for the product
    // that replaced it.
    hand->requests.pop_front();  // the first request is lost for good
    hand->answer(StoreResult::Purchased);
    step();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].skuid, "noads");
    EXPECT_EQ(removedAds(), 1);
    // These 5 gems come with noads. Had the abandoned gems package been granted as well, the
    // balance would include its 50.
    EXPECT_EQ(gem(), 5);
}

TEST_F(InappHelperTest, AnOwnedNonConsumableOnlyRestoresItsLastingPart) {
    build();
    ASSERT_TRUE(helper->BuyPackage("noads", "shop", record()));
    // The store reports that the product was bought before, so the lasting effect is set again
    // without paying out the rest of the package.
    hand->answer(StoreResult::AlreadyOwned);
    step();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, PurchaseCallback::kAlreadyOwned);
    EXPECT_EQ(removedAds(), 1);
    EXPECT_EQ(gold(), 0) << "the money came with the first purchase";
}

TEST_F(InappHelperTest, AnswersAfterTheManagerIsGoneAreDropped) {
    build();
    ASSERT_TRUE(helper->BuyPackage("gems", "shop", record()));
    // Keeps a copy, since the store's own listener is cleared when the manager goes. Calling the
    // copy later imitates an answer that was already on its way.
    auto listener = hand->listener;
    scene->Destroy(&helper->gameObject());
    step();
    EXPECT_FALSE(hand->listener) << "the store no longer calls a destroyed manager";
    EXPECT_EQ(InappHelper::Instance, nullptr);
    ASSERT_TRUE(listener);
    // This call must neither touch the destroyed manager nor queue work that a later step would
    // turn into a grant.
    listener(host::StoreAnswer{StoreResult::Purchased, "com.quelvane.app.gems", "LATE"});
    step();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(gem(), 0);
}

TEST_F(InappHelperTest, PricesGoThroughTheCacheFile) {
    build(false);
    // The quotes and the comma would break a file written without JSON escaping.
    helper->listCurr.byId("gems")->price = "2,00 \"EUR\"";
    helper->savePrice();
    auto doc = engine::parse_json(readFile(InappHelper::kPriceCacheFile), "cache");
    ASSERT_TRUE(doc && doc->is_object());
    EXPECT_EQ(doc->size(), 3u);
    // The cache is keyed by the store's product id, not by the short id that byId takes.
    EXPECT_EQ((*doc)["com.quelvane.app.gems"], "2,00 \"EUR\"");
    EXPECT_FALSE(std::filesystem::exists(engine::data_folder() / "files/mem_iap_price.txt.tmp"));
    // Overwriting every price in memory means that the values checked below can only have come
    // from the file. The unchanged \"$3\" of noads shows that savePrice writes more than the
    // edited entry.
    for (auto& [id, p] : helper->listCurr.listWithId) p->price = "?";
    helper->getMemPrice();
    EXPECT_EQ(helper->listCurr.byId("gems")->price, "2,00 \"EUR\"");
    EXPECT_EQ(helper->listCurr.byId("noads")->price, "$3");
}

TEST_F(InappHelperTest, ACacheThatDoesNotFitChangesNoPrice) {
    build(false);
    // Three ways to be unfit: JSON that breaks off, an array where an object is expected, and a
    // number where a price string is expected. Each has to be logged and leave \"$2\" standing.
    const char* caches[] = {"{\"com.quelvane.app.gems\": \"1\",", "[\"$9\"]",
                            "{\"com.quelvane.app.gems\": 9}"};
    for (const char* text : caches) {
        writeFile(InappHelper::kPriceCacheFile, text);
        engine::log::Capture log;
        helper->getMemPrice();
        EXPECT_EQ(helper->listCurr.byId("gems")->price, "$2") << text;
        EXPECT_TRUE(log.contains("quillo: IAP ex=")) << text;
    }
    // An entry for an unknown product does not spoil the file: the gems price beside it is still
    // taken over.
    writeFile(InappHelper::kPriceCacheFile, R"({"com.quelvane.app.gems": "$7", "com.other.app.x": "$1"})");
    helper->getMemPrice();
    EXPECT_EQ(helper->listCurr.byId("gems")->price, "$7");
}

TEST_F(InappHelperTest, PolicyLinksOpenOnlyWebAddresses) {
    build(false);
    std::vector<std::string> opened;
    // Replacing the opener records the addresses instead of handing them to the system.
    helper->openUrl = [&](const std::string& url) { opened.push_back(url); };
    // The scheme is compared without regard to case, and a scheme with nothing after it is refused
    // just like an empty address.
    const std::pair<const char*, bool> cases[] = {
        {"https://quelvane.app/privacy", true},
        {"HTTP://quelvane.app/p", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [url, opens] : cases) {
        opened.clear();
        helper->urlPolicy = url;
        helper->urlTermsofuse = url;
        helper->onclickPolicy();
        helper->onclickTermsofuse();
        // Both links hold the same address, so an accepted one opens twice, once per button, and a
        // refused one not at all.
        EXPECT_EQ(opened.size(), opens ? 2u : 0u) << url;
    }
}

}  // namespace
