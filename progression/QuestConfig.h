#pragma once
// The quest tables: daily quests (asset "daily_quests"), achievements with their tiers (asset
// "achievements") and the daily and five-day milestone chests (asset "milestones"). Each table is
// read and checked on its own; a missing or bad one is logged and replaced by its built-in
// contents, so the quest screens always have something valid to show.
//
// Only the kinds that play advances are accepted (see IsTracked): a quest nothing can complete
// would keep the five-day chest out of reach for good.

#include <string_view>
#include <vector>

#include "progression/AchievementDataGroup.h"
#include "progression/AchievementType.h"
#include "progression/DailyQuestData.h"
#include "progression/DailyQuestType.h"
#include "progression/MilestoneGift.h"

namespace Quelvane {

class QuestConfig {
public:
    // Asset paths of the three tables.
    static constexpr std::string_view kDailyPath = "daily_quests";
    static constexpr std::string_view kAchievementPath = "achievements";
    static constexpr std::string_view kMilestonePath = "milestones";
    // Most entries and tiers a table may list.
    static constexpr size_t kMaxEntries = 32;

    // The daily quests, in table order; one per kind.
    std::vector<DailyQuestData> dailyQuestData;
    // The achievements, in table order; one per kind.
    std::vector<AchievementDataGroup> achievementDataGroup;
    // The daily milestone chests (the first is the one the daily panel offers).
    std::vector<MilestoneGift> dailyMilestoneGift;
    // The five-day chest.
    MilestoneGift day5MilestoneGift;

    // The three tables from their assets, each replaced by its built-in contents (logged) when bad.
    static QuestConfig Load(std::string_view dailyPath = kDailyPath,
                            std::string_view achievementPath = kAchievementPath,
                            std::string_view milestonePath = kMilestonePath);
    // The built-in tables.
    static QuestConfig Defaults();

    // Daily quests from JSON text; false (logged, `out` untouched) when invalid.
    static bool ParseDaily(std::string_view text, std::string_view what, std::vector<DailyQuestData>& out);
    // Achievements from JSON text; false (logged, `out` untouched) when invalid: kinds unique,
    // 1..kMaxEntries tiers whose requirements rise strictly, every tier with a reward.
    static bool ParseAchievements(std::string_view text, std::string_view what,
                                  std::vector<AchievementDataGroup>& out);
    // Milestone chests from JSON text; false (logged, both outputs untouched) when invalid.
    static bool ParseMilestones(std::string_view text, std::string_view what,
                                std::vector<MilestoneGift>& daily, MilestoneGift& day5);

    // Whether play advances this daily quest kind (KILLBOSS: this game has no boss).
    static bool IsTracked(DailyQuestType type);
    // Whether play advances this achievement kind (no boss mode, no tanks to buy or raise, no page to
    // follow).
    static bool IsTracked(AchievementType type);
};

}  // namespace Quelvane
