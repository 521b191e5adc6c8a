#pragma once
// The store keys of the quest and achievement records of each kind, made once, so the records
// that change during play (a kill) are read and written without building a key.

#include <string_view>

#include "progression/AchievementType.h"
#include "progression/DailyQuestType.h"

namespace Quelvane {

class QuestKeys {
public:
    // "daily_quest_" + kind; empty for a kind outside the set.
    static std::string_view DailyProgress(DailyQuestType type);
    // "daily_quest_Claim_" + kind; empty for a kind outside the set.
    static std::string_view DailyClaim(DailyQuestType type);
    // "achievement_quest_" + kind; empty for a kind outside the set.
    static std::string_view AchievementQuest(AchievementType type);
    // "idx_achievement" + kind; empty for a kind outside the set.
    static std::string_view AchievementTier(AchievementType type);
    // "process_achievement" + kind; empty for a kind outside the set.
    static std::string_view AchievementProcess(AchievementType type);
};

}  // namespace Quelvane
