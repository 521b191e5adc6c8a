#pragma once
// One resource pack of the shop: one resource paid at once for another.

#include <string>

#include "progression/ResTypes.h"

namespace Quelvane {

struct DataPackGold {
    // Identifier, unique within the table.
    int id = 0;
    // Name of the pack's sprite.
    std::string icon;
    // Resource paid.
    zephra::sdk::RES_type typePrice = zephra::sdk::RES_type::GEM;
    // Amount paid; above 0.
    int price = 0;
    // Resource received.
    zephra::sdk::RES_type typeReceive = zephra::sdk::RES_type::GOLD;
    // Amount received; above 0.
    int amount = 0;
};

}  // namespace Quelvane
