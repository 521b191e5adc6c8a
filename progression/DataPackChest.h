#pragma once
// One chest pack of the shop: paid at once with gold or gems, adds to a chest balance.

#include <string>

#include "progression/ResTypes.h"

namespace Quelvane {

struct DataPackChest {
    // Identifier, unique within the table.
    int id = 0;
    // Display name.
    std::string name;
    // Name of the pack's sprite.
    std::string icon;
    // Resource paid.
    zephra::sdk::RES_type typePrice = zephra::sdk::RES_type::GEM;
    // Amount paid; above 0.
    int price = 0;
    // Resource received.
    zephra::sdk::RES_type typeResource = zephra::sdk::RES_type::CHEST_BIG;
    // Amount received; above 0.
    int amount = 0;
};

}  // namespace Quelvane
