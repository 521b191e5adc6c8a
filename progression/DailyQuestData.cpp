/*
 * Answers for one quest from the records QuestManager keeps under its kind, storing no progress in
 * the struct itself. Claim() checks both conditions first, then marks the claim, adds the points
 * and last notifies the manager instance if there is one.
 */
#include "progression/DailyQuestData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/log/Log.h"
#include "progression/QuestManager.h"

namespace Quelvane {

int DailyQuestData::Progress() const {
    return QuestManager::GetDailyQuestProgress(questType);
}

bool DailyQuestData::IsComplete() const {
    return Progress() >= require;
}

bool DailyQuestData::IsClaim() const {
    return QuestManager::GetDailyClaimState(questType);
}

bool DailyQuestData::Claim() const {
    const std::string name(DailyQuestTypeName(questType).value_or("?"));
    if (!IsClaim()) {
        engine::log::warning("QuestManager: daily quest " + name + " was already claimed today");
        return false;
    }
    if (!IsComplete()) {
        engine::log::warning("QuestManager: daily quest " + name + " is not complete");
        return false;
    }
    QuestManager::SetDailyClaimState(questType);
    // Summed in 64 bits so it cannot overflow: 2147483640 plus 10 points is stored as 2147483647,
    // INT_MAX.
    const int64_t points = static_cast<int64_t>(QuestManager::dailyMilestone()) + milestonePoint;
    QuestManager::dailyMilestone(static_cast<int>(std::clamp<int64_t>(points, 0, INT_MAX)));
    if (QuestManager* q = QuestManager::instance) q->OnDailyQuestClaimed();
    return true;
}

}  // namespace Quelvane
