#pragma once
// One ad-gated pack of the shop: earned by watching `requireAds` rewarded ads, then claimed.

#include <string>

#include "progression/ResTypes.h"

namespace Quelvane {

struct DataPackGem {
    // Identifier, unique within the table; names the pack's stored ad count ("SaveReward" + id).
    int id = 0;
    // Store product identifier (kept with the pack, not used by its row).
    std::string skuId;
    // Name of the pack's sprite.
    std::string icon;
    // Resource received.
    zephra::sdk::RES_type typeResource = zephra::sdk::RES_type::GEM;
    // Amount received; above 0.
    int amount = 0;
    // Rewarded ads needed before the pack can be claimed; above 0.
    int requireAds = 1;
};

}  // namespace Quelvane
