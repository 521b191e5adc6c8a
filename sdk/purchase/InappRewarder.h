#pragma once
// Grants what purchases and subscription rewards give: money and items go to the player's
// balances, the remove-ads flag to the stored "key_mem_rm_ads". A bought subscription starts its
// saved record; each announced subscription day grants that product's receiver once.
//
// As a scene component it listens to the subscription rewards and, while a store is connected,
// runs the subscription checks when the scene starts and whenever the local date changes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "sdk/purchase/PkgObject.h"

namespace zephra::sdk {

class InappRewarder final : public engine::Component {
public:
    // Starts listening to subscription rewards.
    void Awake() override;
    // With a store connected: the subscription checks on the first frame and on each new local date.
    void Update() override;
    // Stops listening.
    void OnDestroy() override;

    // Applies `product`'s receiver once, tagged `reason` in the resource log; answers whether
    // anything was granted. Entries this game has no use for (points, equipment, unknown keys) and
    // amounts below 1 are logged and left out.
    static bool grantReceiver(PkgObject& product, std::string_view reason);
    // A confirmed purchase: consumables and non-consumables grant their receiver; a subscription
    // starts its record (bought at `nowSeconds`, expiring after its period of days) and is handled
    // at once when someone listens to its rewards.
    static void grantPurchase(const std::shared_ptr<PkgObject>& product, int64_t nowSeconds);
    // The store says the product is owned already: only the lasting part (removed ads) is applied.
    static void grantOwned(PkgObject& product);

    // Runs the subscription checks now.
    void checkSubscriptions();

private:
    void onSubReward(const std::string& skuid, int day);

    int listenerId_ = 0;
    int64_t lastCheckedDay_ = INT64_MIN;
};

}  // namespace zephra::sdk
