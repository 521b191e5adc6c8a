#pragma once
// One reward: a resource kind, how much of it, and the name shown for it.

#include <string>

#include "progression/ResTypes.h"

namespace Quelvane {

struct GiftData {
    // The resource granted.
    zephra::sdk::RES_type type = zephra::sdk::RES_type::GOLD;
    // How much; always above 0 in a valid table.
    int amount = 0;
    // Display name ("Gold", "Big Chest").
    std::string name;
};

}  // namespace Quelvane
