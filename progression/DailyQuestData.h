#pragma once
// One daily quest of the quest table, with its view of today's stored progress and claim.

#include <string>

#include "progression/DailyQuestType.h"
#include "progression/GiftData.h"

namespace Quelvane {

struct DailyQuestData {
    // The quest kind; it keys the stored records.
    DailyQuestType questType = DailyQuestType::LOGIN;
    // Name of the quest's sprite.
    std::string icon;
    // Progress needed to complete it.
    int require = 0;
    // Text shown on the quest's row.
    std::string description;
    // Points added to today's milestone when it is claimed.
    int milestonePoint = 0;
    // The quest's reward.
    GiftData giftData;

    // Today's stored progress.
    int Progress() const;
    // Whether today's progress reaches `require`.
    bool IsComplete() const;
    // True while today's reward has not been claimed.
    bool IsClaim() const;
    // Records the claim and adds `milestonePoint` to today's milestone (and one daily quest to the
    // achievement count). Refused (false, logged) when not complete or already claimed today, so
    // points are never counted twice.
    bool Claim() const;
};

}  // namespace Quelvane
