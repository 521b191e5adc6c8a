#pragma once
// A milestone chest: the progress it asks for and the rewards it holds.

#include <vector>

#include "progression/GiftData.h"

namespace Quelvane {

struct MilestoneGift {
    // Progress needed (milestone points for the daily chest, days for the five-day chest).
    int require = 0;
    // The chest's rewards, in reveal order; never empty in a valid table.
    std::vector<GiftData> rewards;
};

}  // namespace Quelvane
