/*
 * Plays a list of purchases against a test store and reports the outcome as JSON. It builds a
 * throwaway scene on a fake clock, buys the products one after another, stepping frames until each
 * answer arrives, then advances the clock a day at a time so that daily rewards can fall due.
 * Rewards are gathered through a subscription listener. Balances are read from the game's
 * resources only after the scene is gone.
 */
#include "sdk/purchase/TestPurchaseRun.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "progression/GameRes.h"
#include "progression/ResTypes.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "sdk/purchase/HandleSub.h"
#include "sdk/purchase/InappHelper.h"
#include "sdk/purchase/InappRewarder.h"

namespace zephra::sdk {

namespace {

// The switch has no default, so the starting value -1, which no callback has replaced, falls
// through to "no_answer".
const char* statusText(int status) {
    switch (status) {
        case PurchaseCallback::kPurchased:
            return "purchased";
        case PurchaseCallback::kCancelled:
            return "cancelled";
        case PurchaseCallback::kAlreadyOwned:
            return "already_owned";
        case PurchaseCallback::kFailed:
            return "failed";
    }
    return "no_answer";
}

}  // namespace

engine::OrderedJson RunTestPurchases(const std::vector<std::string>& ids, int days, host::TestStore& store,
                                     int64_t startUtcMs) {
    engine::FakeClock clock(startUtcMs, 0);
    engine::SceneOptions options;
    options.clock = &clock;
    engine::OrderedJson purchases = engine::OrderedJson::array();
    // Declared outside the scene's block because the listener writes into it by reference and the
    // result is put together after the scene has been destroyed.
    engine::OrderedJson rewards = engine::OrderedJson::array();
    {
        engine::Scene scene(options);
        engine::GameObject* obj = scene.CreateObject("Inapp");
        obj->AddComponent<MainThreadDispatcher>();
        auto* helper = obj->AddComponent<InappHelper>();
        obj->AddComponent<HandleSub>();
        obj->AddComponent<InappRewarder>();
        int listener = InappHelper::SubscribeSub([&](const std::string& id, int day) {
            rewards.push_back(engine::OrderedJson{{"id", id}, {"day", day}});
        });
        // Shares the store with the caller without taking it over.
        helper->connectStore(std::shared_ptr<host::PurchaseStore>(&store, [](host::PurchaseStore*) {}));
        // One frame with the store connected, before the first product is looked up and bought.
        scene.Step();
        for (const std::string& id : ids) {
            int status = -1;
            PkgObject* product = helper->listCurr.byId(id);
            auto cb = [&status](const PurchaseCallback& r) { status = r.status; };
            // Subscriptions go through their own call. An id missing from the catalogue takes the
            // package call, and a false return is reported as "not_sent".
            bool sent = product && product->typeInapp == PkgObject::kSubscription
                            ? helper->BuySubscription(id, "test_store", cb)
                            : helper->BuyPackage(id, "test_store", cb);
            if (sent) {
                // Lets the store finish its work first, then steps at most four frames, stopping
                // as soon as the callback has set a status of 0 or more.
                store.WaitIdle();
                for (int frame = 0; frame < 4 && status < 0; ++frame) scene.Step();
            }
            purchases.push_back(
                engine::OrderedJson{{"id", id}, {"status", sent ? statusText(status) : "not_sent"}});
        }
        for (int d = 0; d < days; ++d) {
            // 86400000 ms is 24 hours. Each day gets its own frame, so with `days` = 3 the
            // purchase objects see three separate day changes and not one jump of three days.
            clock.advance_ms(86400000);
            scene.Step();
        }
        // Subscribing goes through a static function, and the callback refers to locals of this
        // one, so it must be withdrawn before they go.
        InappHelper::UnsubscribeSub(listener);
    }
    engine::OrderedJson res = engine::OrderedJson::object();
    const RES_type kinds[] = {RES_type::GOLD, RES_type::GEM, RES_type::HEART, RES_type::CHEST_BIG,
                              RES_type::CHEST_ROYAL};
    // A kind without a stored balance is listed as 0, so the result has the same keys on each run.
    for (RES_type k : kinds) res[StorageName(k)] = GameRes::getRes(k, 0);
    engine::OrderedJson out;
    out["purchases"] = std::move(purchases);
    out["rewards"] = std::move(rewards);
    out["resources"] = std::move(res);
    out["removeads"] = engine::prefs().GetInt("key_mem_rm_ads", 0);
    return out;
}

}  // namespace zephra::sdk
