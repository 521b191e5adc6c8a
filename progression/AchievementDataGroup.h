#pragma once
// One achievement: a kind and its tiers in claiming order, with the stored tier index and progress.

#include <string>
#include <vector>

#include "progression/AchievementData.h"
#include "progression/AchievementType.h"

namespace Quelvane {

struct AchievementDataGroup {
    // Text shown on the achievement's row.
    std::string description;
    // Name of the achievement's sprite.
    std::string icon;
    // The achievement kind; it keys the stored records.
    AchievementType type = AchievementType::KILLENEMY;
    // The tiers in claiming order, requirements rising.
    std::vector<AchievementData> achievementData;

    // Index of the next tier to claim ("idx_achievement" + kind); equals the tiers claimed.
    int idxAchievement() const;
    // Stores the index of the next tier to claim.
    void idxAchievement(int value) const;
    // Progress toward the current tier ("process_achievement" + kind).
    int process() const;
    // Stores the progress.
    void process(int value) const;
    // Whether every tier has been claimed.
    bool isComplete() const;
    // Whether a next tier exists and the progress reaches its requirement.
    bool canClaim() const;
};

}  // namespace Quelvane
