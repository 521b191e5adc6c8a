#pragma once
// The game's scene singleton for the two reward ladders: daily quests (progress and claims start
// again every new day, claims feed the daily milestone and the five-day chest) and achievements
// (tiers claimed one after another, never reset). It holds the quest tables, the stored progress
// and claim records, the daily reset and the display orders of the quest screens.
//
// Play advances the quests through the On... operations below; each names the event of play that
// calls it. Every change is stored at once, kills included (their keys are made once, so a kill
// allocates nothing). Only kinds present in the tables are advanced, and a daily quest's progress
// stops at its requirement.
//
// Store operations are static: they read and write the preferences store and need no instance.

#include <string_view>
#include <vector>

#include "progression/AchievementDataGroup.h"
#include "progression/AchievementType.h"
#include "progression/DailyQuestData.h"
#include "progression/DailyQuestType.h"
#include "progression/MilestoneGift.h"
#include "progression/QuestConfig.h"
#include "progression/T_Singleton.h"

namespace Quelvane {

class QuestManager final : public T_Singleton<QuestManager> {
public:
    // Key prefixes of the stored records (the kind's member name follows).
    static constexpr std::string_view dailyQuestKey = "daily_quest_";
    static constexpr std::string_view dailyQuestClaimKey = "daily_quest_Claim_";
    static constexpr std::string_view dailyMilestoneClaimKey = "daily_milestone_claim_";
    static constexpr std::string_view achievementQuestKey = "achievement_quest_";
    static constexpr std::string_view achievementClaimKey = "achievement_quest_Claim_";
    // Today's milestone points.
    static constexpr std::string_view kDailyMilestoneKey = "daily_milestone";
    // Days with every daily quest complete, toward the five-day chest.
    static constexpr std::string_view kCountDayKey = "count_day_complete_daily_quest";
    // 1 once today has been counted toward the five-day chest; cleared by the daily reset.
    static constexpr std::string_view kDayCountedKey = "daily_complete_counted";
    // Health fraction at or above which a level passed counts for COMPLETE75HP.
    static constexpr float kHealthyFraction = 0.75f;

    // The daily quests, one per kind.
    std::vector<DailyQuestData> dailyQuestData;
    // The achievements, one per kind.
    std::vector<AchievementDataGroup> achievementDataGroup;
    // The daily milestone chests; the daily panel offers the first.
    std::vector<MilestoneGift> dailyMilestoneGift;
    // The five-day chest.
    MilestoneGift day5MilestoneGift;

    // Registers the instance and reads the quest tables from their assets.
    void Awake() override;
    bool wants_update() const override { return false; }

    // Replaces the four tables.
    void LoadTables(QuestConfig config);

    // Adds `value` to today's progress of a daily quest kind (never below 0).
    static void AddDailyQuestProgress(DailyQuestType type, int value);
    // Today's progress of a daily quest kind.
    static int GetDailyQuestProgress(DailyQuestType type);
    // Records that today's reward of a kind was claimed.
    static void SetDailyClaimState(DailyQuestType questType);
    // True while today's reward of a kind has not been claimed.
    static bool GetDailyClaimState(DailyQuestType type);
    // Records that daily milestone `index` was claimed.
    static void SetDailyMilestoneClaimState(int index);
    // True while daily milestone `index` has not been claimed.
    static bool GetDailyMilestoneClaimState(int index);
    // The daily reset: today's progress and claims, milestone claims and points back to 0.
    void ResetDailyAllQuestProgress();
    // Counts today toward the five-day chest when every daily quest is complete; once per day
    // however often the daily panel is shown.
    void OnCompleteDailyQuest();
    // Today's milestone points.
    static int dailyMilestone();
    // Stores today's milestone points.
    static void dailyMilestone(int value);
    // Days counted toward the five-day chest.
    static int countDayCompleteDailyQuest();
    // Stores the days counted (the five-day claim sets 0).
    static void countDayCompleteDailyQuest(int value);
    // Whether the five-day chest can be claimed (more than 4 days counted).
    static bool canClaimDailyMilestone();
    // Whether daily milestone `index` exists, is unclaimed today and today's points reach it.
    bool CanClaimMilestone(int index) const;
    // The value under "achievement_quest_" + kind.
    static int GetAchievementProgress(AchievementType type);
    // Records that tier `index` of a kind was claimed.
    static void SetAchievementClaimState(AchievementType type, int index);
    // True while tier `index` of a kind has not been claimed.
    static bool GetAchievementClaimState(AchievementType type, int index);
    // The daily quests for display: claimable first, then unfinished, then claimed, each in table order.
    std::vector<DailyQuestData> GetDailySortData() const;
    // The achievements for display, ordered by the achievement quick sort.
    std::vector<AchievementDataGroup> GetAchievementSortData() const;

    // Adds `value` to the progress of the achievement of a kind, when the table has one (saturating).
    void AddAchievementProgress(AchievementType type, int value);

    // A new day began (GameManager): LOGIN quest and LOGIN achievement +1.
    void OnLogin();
    // An enemy died (GameController::CheckUpLevel): KILLENEMY quest and achievement +1.
    void OnKill();
    // An in-run level was passed (GameController::CheckUpLevel, on the level-up) with the archer at
    // `healthFraction` of its maximum health: PASSLEVEL +1, COMPLETE75HP +1 at kHealthyFraction or more.
    void OnLevelPassed(float healthFraction);
    // A permanent upgrade was bought with gold (ItemUpgrade::Buy): UPGRADE quest and UPGRADE1TANK +1.
    void OnUpgradeBought();
    // A rewarded ad paid its reward (AD_REWARD_OK, any place): WATCH3ADS +1.
    void OnAdWatched();
    // Gold was spent on anything (upgrades, shop): SPENDGOLD + `gold`.
    void OnGoldSpent(int gold);
    // A daily quest's reward was claimed (DailyQuestData::Claim): DAILIQUEST +1.
    void OnDailyQuestClaimed();

private:
    // Adds to today's progress of a kind present in the table, up to its requirement.
    void advanceDaily(DailyQuestType type, int value);
};

}  // namespace Quelvane
