#pragma once
// One tier of an achievement: the progress it asks for and its rewards.

#include <vector>

#include "progression/GiftData.h"

namespace Quelvane {

struct AchievementData {
    // Progress needed for this tier.
    int require = 0;
    // The tier's rewards; never empty in a valid table.
    std::vector<GiftData> giftData;
};

}  // namespace Quelvane
