/*
 * Keeps quest progress and claims in the preferences store and decides what play may still add to
 * them. The tables loaded in Awake say which kinds exist and what they require, while the numbers
 * live in the store, so reloading the tables leaves progress alone. Events of play enter through
 * the On... methods, which go to advanceDaily or AddAchievementProgress; both look the kind up in
 * the tables, so before loading they change nothing. Claim records hold 1 once claimed, but the
 * claim getters answer the opposite question and return true while a reward is still unclaimed.
 */
#include "progression/QuestManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"
#include "progression/QuestKeys.h"
#include "progression/QuickSort.h"

namespace Quelvane {

using zephra::sdk::PlayerPrefsBase;

namespace {

// Adds in 64 bits and clamps to the int range, since overflowing an int is undefined: INT_MAX plus
// 1 stays INT_MAX instead of turning negative.
int SaturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

// The key of a record of a daily quest kind, or none (logged) for a kind outside the set.
std::optional<std::string_view> DailyKey(std::string_view (*key)(DailyQuestType), DailyQuestType type) {
    const std::string_view k = key(type);
    if (k.empty()) {
        engine::log::error("QuestManager: unknown daily quest kind " +
                           std::to_string(static_cast<int>(type)));
        return std::nullopt;
    }
    return k;
}

// Builds a new string on each successful call, unlike DailyKey, which passes on a view of a
// ready-made key. Only the tier claims use it, not the progress added by a kill.
std::optional<std::string> AchievementKey(std::string_view prefix, AchievementType type) {
    std::optional<std::string_view> name = AchievementTypeName(type);
    if (!name) {
        engine::log::error("QuestManager: unknown achievement kind " +
                           std::to_string(static_cast<int>(type)));
        return std::nullopt;
    }
    return std::string(prefix) + std::string(*name);
}

// Gives each tier its own record: tier 2 of a kind ends in "_2" after the kind's name. An unknown
// kind passes through as none.
std::optional<std::string> TierClaimKey(AchievementType type, int index) {
    std::optional<std::string> key = AchievementKey(QuestManager::achievementClaimKey, type);
    if (key) {
        *key += '_';
        *key += std::to_string(index);
    }
    return key;
}

PlayerPrefsBase& Store() {
    return PlayerPrefsBase::Instance();
}

}  // namespace

void QuestManager::Awake() {
    T_Singleton<QuestManager>::Awake();
    LoadTables(QuestConfig::Load());
}

// Takes the config by value so its vectors can be moved in. References to the previous table
// entries must not be used after this call.
void QuestManager::LoadTables(QuestConfig config) {
    dailyQuestData = std::move(config.dailyQuestData);
    achievementDataGroup = std::move(config.achievementDataGroup);
    dailyMilestoneGift = std::move(config.dailyMilestoneGift);
    day5MilestoneGift = std::move(config.day5MilestoneGift);
}

// Applies no upper limit but that of int; the stop at the requirement is made in advanceDaily. A
// negative value lowers progress, to 0 at the least.
void QuestManager::AddDailyQuestProgress(DailyQuestType type, int value) {
    std::optional<std::string_view> key = DailyKey(QuestKeys::DailyProgress, type);
    if (!key) return;
    Store().setInt(*key, std::max(0, SaturatingAdd(Store().getInt(*key, 0), value)));
}

int QuestManager::GetDailyQuestProgress(DailyQuestType type) {
    std::optional<std::string_view> key = DailyKey(QuestKeys::DailyProgress, type);
    return key ? Store().getInt(*key, 0) : 0;
}

void QuestManager::SetDailyClaimState(DailyQuestType questType) {
    if (std::optional<std::string_view> key = DailyKey(QuestKeys::DailyClaim, questType))
        Store().setInt(*key, 1);
}

// An unknown kind returns false, the same answer as a claimed reward, so nothing is offered for
// it.
bool QuestManager::GetDailyClaimState(DailyQuestType type) {
    std::optional<std::string_view> key = DailyKey(QuestKeys::DailyClaim, type);
    return key && Store().getInt(*key, 0) == 0;
}

void QuestManager::SetDailyMilestoneClaimState(int index) {
    Store().setInt(std::string(dailyMilestoneClaimKey) + std::to_string(index), 1);
}

bool QuestManager::GetDailyMilestoneClaimState(int index) {
    return Store().getInt(std::string(dailyMilestoneClaimKey) + std::to_string(index), 0) == 0;
}

// Clears only the kinds and chest indices in the loaded tables, so those must be in place first.
// The count of completed days is left alone, because it has to build up over several resets.
void QuestManager::ResetDailyAllQuestProgress() {
    for (const DailyQuestData& q : dailyQuestData) {
        if (auto key = DailyKey(QuestKeys::DailyProgress, q.questType)) Store().setInt(*key, 0);
        if (auto key = DailyKey(QuestKeys::DailyClaim, q.questType)) Store().setInt(*key, 0);
    }
    for (size_t i = 0; i < dailyMilestoneGift.size(); ++i) {
        Store().setInt(std::string(dailyMilestoneClaimKey) + std::to_string(i), 0);
    }
    dailyMilestone(0);
    Store().setInt(kDayCountedKey, 0);
}

void QuestManager::OnCompleteDailyQuest() {
    for (const DailyQuestData& q : dailyQuestData) {
        if (!q.IsComplete()) return;
    }
    // Opening the daily panel again on the same day must not count the day again.
    if (Store().getInt(kDayCountedKey, 0) == 1) return;
    // Set before the count is raised, so a repeat call returns above until the reset clears the
    // mark.
    Store().setInt(kDayCountedKey, 1);
    countDayCompleteDailyQuest(SaturatingAdd(countDayCompleteDailyQuest(), 1));
}

int QuestManager::dailyMilestone() {
    return Store().getInt(kDailyMilestoneKey, 0);
}

void QuestManager::dailyMilestone(int value) {
    Store().setInt(kDailyMilestoneKey, value);
}

int QuestManager::countDayCompleteDailyQuest() {
    return Store().getInt(kCountDayKey, 0);
}

void QuestManager::countDayCompleteDailyQuest(int value) {
    Store().setInt(kCountDayKey, value);
}

bool QuestManager::canClaimDailyMilestone() {
    // Counts 0 to 4 refuse and 5 is the first to pass. Further days keep adding to the count, so
    // the chest stays claimable until the count is set back.
    return countDayCompleteDailyQuest() > 4;
}

bool QuestManager::CanClaimMilestone(int index) const {
    // The negative test must precede the cast, which would turn -1 into a huge size_t. Passing
    // both tests makes the indexing below valid.
    if (index < 0 || static_cast<size_t>(index) >= dailyMilestoneGift.size()) return false;
    return GetDailyMilestoneClaimState(index) &&
           dailyMilestone() >= dailyMilestoneGift[static_cast<size_t>(index)].require;
}

int QuestManager::GetAchievementProgress(AchievementType type) {
    const std::string_view key = QuestKeys::AchievementQuest(type);
    if (key.empty()) {
        engine::log::error("QuestManager: unknown achievement kind " +
                           std::to_string(static_cast<int>(type)));
        return 0;
    }
    return Store().getInt(key, 0);
}

void QuestManager::SetAchievementClaimState(AchievementType type, int index) {
    if (std::optional<std::string> key = TierClaimKey(type, index)) Store().setInt(*key, 1);
}

bool QuestManager::GetAchievementClaimState(AchievementType type, int index) {
    std::optional<std::string> key = TierClaimKey(type, index);
    return key && Store().getInt(*key, 0) == 0;
}

std::vector<DailyQuestData> QuestManager::GetDailySortData() const {
    // Sorting a copy keeps the table itself in its loaded order, which later calls start from.
    std::vector<DailyQuestData> sorted = dailyQuestData;
    // Two stable passes: unclaimed before claimed, then claimable before the rest.
    std::stable_partition(sorted.begin(), sorted.end(), [](const DailyQuestData& q) { return q.IsClaim(); });
    std::stable_partition(sorted.begin(), sorted.end(),
                          [](const DailyQuestData& q) { return q.IsComplete() && q.IsClaim(); });
    return sorted;
}

std::vector<AchievementDataGroup> QuestManager::GetAchievementSortData() const {
    std::vector<AchievementDataGroup> sorted = achievementDataGroup;
    // This is not a strict weak ordering: two unfinished groups each go before the other.
    // std::sort requires one, so it cannot take this predicate in place of QuickSort.
    QuickSort::Sort(sorted, [](const AchievementDataGroup& x, const AchievementDataGroup& pivot) {
        return x.canClaim() || !pivot.isComplete();
    });
    return sorted;
}

void QuestManager::AddAchievementProgress(AchievementType type, int value) {
    for (const AchievementDataGroup& g : achievementDataGroup) {
        if (g.type != type) continue;
        // A finished group takes no more progress. Unlike a daily quest, the last addition is not
        // cut to fit, so the stored value may pass the requirement.
        if (!g.isComplete()) g.process(std::max(0, SaturatingAdd(g.process(), value)));
        return;  // kinds are unique in the table; they share one stored progress anyway
    }
}

void QuestManager::advanceDaily(DailyQuestType type, int value) {
    for (const DailyQuestData& q : dailyQuestData) {
        if (q.questType != type) continue;
        const int progress = q.Progress();
        // Adds only what is missing: at progress 2 of 3, a value of 5 adds 1. At 3 of 3 nothing is
        // written.
        if (progress < q.require) AddDailyQuestProgress(type, std::min(value, q.require - progress));
        return;
    }
}

// Has no once-a-day guard of its own, so two calls count two logins. On a new day the daily reset
// must run first, or it would wipe the LOGIN progress added here.
void QuestManager::OnLogin() {
    advanceDaily(DailyQuestType::LOGIN, 1);
    AddAchievementProgress(AchievementType::LOGIN, 1);
}

void QuestManager::OnKill() {
    // Stored at once, like every other change: the keys are made once, so a kill builds no text.
    advanceDaily(DailyQuestType::KILLENEMY, 1);
    AddAchievementProgress(AchievementType::KILLENEMY, 1);
}

void QuestManager::OnLevelPassed(float healthFraction) {
    advanceDaily(DailyQuestType::PASSLEVEL, 1);
    // The finite test matters for infinity, which would pass the comparison. Exactly 0.75 counts,
    // 0.74 does not.
    if (std::isfinite(healthFraction) && healthFraction >= kHealthyFraction) {
        advanceDaily(DailyQuestType::COMPLETE75HP, 1);
    }
}

void QuestManager::OnUpgradeBought() {
    advanceDaily(DailyQuestType::UPGRADE, 1);
    AddAchievementProgress(AchievementType::UPGRADE1TANK, 1);
}

void QuestManager::OnAdWatched() {
    advanceDaily(DailyQuestType::WATCH3ADS, 1);
}

void QuestManager::OnGoldSpent(int gold) {
    // A negative amount would otherwise lower the stored progress, since AddAchievementProgress
    // stops only at 0.
    if (gold <= 0) return;
    AddAchievementProgress(AchievementType::SPENDGOLD, gold);
}

// Advances the achievement alone; the claim record itself is written through SetDailyClaimState.
void QuestManager::OnDailyQuestClaimed() {
    AddAchievementProgress(AchievementType::DAILIQUEST, 1);
}

}  // namespace Quelvane
