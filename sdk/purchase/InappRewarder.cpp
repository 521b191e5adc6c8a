/*
 * Turns purchases and subscription days into changes of the player's balances. Both paths end in
 * grantReceiver, which goes through the product's money and item maps and then its remove-ads
 * flag. Buying a subscription does not call it directly: the record is saved, the HandleSub checks
 * run, and rewards that InappHelper announces to its listeners arrive in onSubReward. That needs
 * Awake to have subscribed first.
 */
#include "sdk/purchase/InappRewarder.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "progression/GameRes.h"
#include "progression/ResTypes.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/purchase/HandleSub.h"
#include "sdk/purchase/InappHelper.h"
#include "sdk/purchase/SubResultOb.h"

namespace zephra::sdk {

namespace {

// The balances a grant may add to: the storage names of the resource kinds a shop can sell.
bool isGrantableResource(const std::string& key) {
    const RES_type kinds[] = {RES_type::GOLD, RES_type::GEM, RES_type::HEART, RES_type::CHEST_BIG,
                              RES_type::CHEST_ROYAL};
    for (RES_type k : kinds) {
        if (key == StorageName(k)) return true;
    }
    return false;
}

// Answers true when AddRes accepted at least one entry. A skipped entry does not stop the others,
// so a list with one amount of 0 still credits the remaining keys.
bool grantAmounts(const std::map<std::string, int>& amounts, const std::string& reason, const char* list) {
    bool any = false;
    for (const auto& [key, amount] : amounts) {
        if (!isGrantableResource(key) || amount < 1) {
            std::string line = "quillo: IAP grant ";
            line.append(reason).append(": ").append(list).append(" \"").append(key);
            line += amount < 1 ? "\" amount " + std::to_string(amount) + " skipped"
                               : std::string("\" is not a resource of this game; skipped");
            engine::log::warning(line);
            continue;
        }
        if (GameRes::AddRes(key, amount, reason, true, 0.0f)) any = true;
    }
    return any;
}

}  // namespace

bool InappRewarder::grantReceiver(PkgObject& product, std::string_view reason) {
    const std::string why(reason);
    InappRcvObject& rcv = product.rcv;
    bool any = grantAmounts(rcv.getMoneys(), why, "money");
    // The call stands left of the || on purpose: with "any ||" first, a successful money grant
    // would short-circuit and the items would never be added.
    any = grantAmounts(rcv.getItems(), why, "item") || any;
    if (rcv.removeads == 1) {
        // Stored, the banners hidden and the opening ads told, all by the ad orchestrator.
        AdsHelper::setRemoveAds();
        engine::log::info("quillo: IAP grant " + why + ": ads removed");
        any = true;
    }
    if (rcv.vipPoint != 0)
        engine::log::warning("quillo: IAP grant " + why + ": this game keeps no points; vipPoint skipped");
    if (!rcv.getEquipments().empty())
        engine::log::warning("quillo: IAP grant " + why + ": this game has no equipment; skipped");
    return any;
}

void InappRewarder::grantPurchase(const std::shared_ptr<PkgObject>& product, int64_t nowSeconds) {
    if (!product) return;
    if (product->typeInapp != PkgObject::kSubscription) {
        grantReceiver(*product, "iap_" + product->id);
        return;
    }
    HandleSub* handler = HandleSub::Instance;
    if (!handler) {
        engine::log::error("quillo: IAP subscription " + product->id +
                           " bought with no subscription handler");
        return;
    }
    SubResultOb record(product->id, product, handler->scene().clock());
    record.statusSub = SubResultOb::kBought;
    record.countRcv = 0;
    record.purchaseDate = nowSeconds;
    record.dayDailyRcv = nowSeconds;
    // A period of 0 or less counts as one day. With a period of 7 the expiry lies 7 * 86400 =
    // 604800 seconds after the purchase.
    const int64_t days = product->periodSub > 0 ? product->periodSub : 1;
    record.purchaseExpire = nowSeconds + days * 86400;
    // Saving comes before the listener check and the handler calls, so the purchase is recorded
    // even when nobody listens yet.
    record.saveData();
    if (!InappHelper::HasSubListeners()) {
        engine::log::warning("quillo: IAP subscription " + product->id +
                             " saved; no one grants its rewards yet");
        return;
    }
    handler->checkStartSub();
    handler->checkHandSub();
}

// Money and items are left out because the purchase is not new; granting them here would pay them
// out again on each such answer.
void InappRewarder::grantOwned(PkgObject& product) {
    if (product.rcv.removeads != 1) return;
    AdsHelper::setRemoveAds();
    engine::log::info("quillo: IAP " + product.id + " already owned: ads removed");
}

void InappRewarder::Awake() {
    // The listener captures this, so it must be removed in OnDestroy before the component goes
    // away.
    listenerId_ = InappHelper::SubscribeSub([this](const std::string& id, int day) { onSubReward(id, day); });
}

void InappRewarder::OnDestroy() {
    InappHelper::UnsubscribeSub(listenerId_);
    listenerId_ = 0;
}

void InappRewarder::Update() {
    // Subscriptions only come from a connected store; without one there is nothing to check.
    if (!InappHelper::Instance || !InappHelper::Instance->IsInitialized() || !HandleSub::Instance) return;
    const int64_t today = scene().clock().local_date().day_number();
    // lastCheckedDay_ starts at INT64_MIN, which no real day number equals, so the first frame
    // that gets here runs the checks. The early return above leaves it untouched, so a store
    // connected later in the day still gets its check on the next frame.
    if (today == lastCheckedDay_) return;
    lastCheckedDay_ = today;
    checkSubscriptions();
}

void InappRewarder::checkSubscriptions() {
    if (!HandleSub::Instance) return;
    HandleSub::Instance->checkStartSub();
    HandleSub::Instance->checkHandSub();
}

// The product is looked up in the country list chosen at this moment, so an id missing there is
// logged and grants nothing. Day 3 of a product "vip" is tagged "iap_sub_vip_day3" in the resource
// log.
void InappRewarder::onSubReward(const std::string& skuid, int day) {
    PkgObject* product = InappHelper::Instance ? InappHelper::Instance->listCurr.byId(skuid) : nullptr;
    if (!product) {
        engine::log::error("quillo: IAP subscription reward for unknown product " + skuid);
        return;
    }
    grantReceiver(*product, "iap_sub_" + skuid + "_day" + std::to_string(day));
}

}  // namespace zephra::sdk
