#pragma once
// One product of the catalogue: its identifiers, kind, reward period, price text and grants.

#include <string>

#include "sdk/purchase/InappRcvObject.h"

namespace zephra::sdk {

struct PkgObject {
    // Kinds of product (`typeInapp`).
    static constexpr int kConsumable = 0;
    static constexpr int kNonConsumable = 1;
    static constexpr int kSubscription = 2;

    // Catalogue identifier; key of the by-id table.
    std::string id;
    // The store's product identifier; key of the by-product table.
    std::string sku;
    // 0 consumable, 1 non-consumable, 2 subscription.
    int typeInapp = kConsumable;
    // Reward period in days (subscriptions and consumables that give one); 0 when absent.
    int periodSub = 0;
    // Price text shown to the player.
    std::string price;
    // 1: the price text comes from the preferences store under `sku`.
    int memPrice = 0;
    // What a purchase grants (for a subscription: what each of its daily rewards grants).
    InappRcvObject rcv;
    // What each daily reward grants; kept empty (the catalogue never fills it).
    InappRcvObject dailyRcv;
};

}  // namespace zephra::sdk
