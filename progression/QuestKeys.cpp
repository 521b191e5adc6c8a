/*
 * Builds the store keys of the quest and achievement kinds once and hands out views of them. A
 * lookup turns the kind into an index, checks it against the table size and returns a view into a
 * function-local static table, filled on first use. The views stay valid until the statics are
 * destroyed at program exit, so callers may keep them without copying. An empty view means the
 * kind has no key, and callers must test for it before using the store.
 */
#include "progression/QuestKeys.h"

#include <array>
#include <string>

namespace Quelvane {

namespace {

// Bounds both the table and the lookup, so a kind added with value 7 would get empty keys until
// this grows.
constexpr int kDailyKinds = 7;         // DailyQuestType 0..6
constexpr int kAchievementSlots = 16;  // AchievementType values 0..15, some unused

struct DailyKeys {
    std::string progress;
    std::string claim;
};

struct AchievementKeys {
    std::string quest;
    std::string tier;
    std::string process;
};

const std::array<DailyKeys, kDailyKinds>& DailyTable() {
    static const std::array<DailyKeys, kDailyKinds> table = [] {
        std::array<DailyKeys, kDailyKinds> t;
        for (int v = 0; v < kDailyKinds; ++v) {
            if (auto name = DailyQuestTypeName(static_cast<DailyQuestType>(v))) {
                t[static_cast<size_t>(v)] = {"daily_quest_" + std::string(*name),
                                             "daily_quest_Claim_" + std::string(*name)};
            }
        }
        return t;
    }();
    return table;
}

const std::array<AchievementKeys, kAchievementSlots>& AchievementTable() {
    static const std::array<AchievementKeys, kAchievementSlots> table = [] {
        std::array<AchievementKeys, kAchievementSlots> t;
        for (int v = 0; v < kAchievementSlots; ++v) {
            // A value without a name keeps its default empty strings, so the gaps in the numbering
            // give the same empty view as a value out of range.
            if (auto name = AchievementTypeName(static_cast<AchievementType>(v))) {
                t[static_cast<size_t>(v)] = {"achievement_quest_" + std::string(*name),
                                             "idx_achievement" + std::string(*name),
                                             "process_achievement" + std::string(*name)};
            }
        }
        return t;
    }();
    return table;
}

const DailyKeys* Daily(DailyQuestType type) {
    const int v = static_cast<int>(type);
    // The range test comes before the indexing because an enum can be cast from any stored or
    // computed number; -1 and 7 both give null.
    return v >= 0 && v < kDailyKinds ? &DailyTable()[static_cast<size_t>(v)] : nullptr;
}

const AchievementKeys* Achievement(AchievementType type) {
    const int v = static_cast<int>(type);
    return v >= 0 && v < kAchievementSlots ? &AchievementTable()[static_cast<size_t>(v)] : nullptr;
}

}  // namespace

std::string_view QuestKeys::DailyProgress(DailyQuestType type) {
    const DailyKeys* k = Daily(type);
    return k ? std::string_view(k->progress) : std::string_view();
}

std::string_view QuestKeys::DailyClaim(DailyQuestType type) {
    const DailyKeys* k = Daily(type);
    return k ? std::string_view(k->claim) : std::string_view();
}

std::string_view QuestKeys::AchievementQuest(AchievementType type) {
    const AchievementKeys* k = Achievement(type);
    return k ? std::string_view(k->quest) : std::string_view();
}

std::string_view QuestKeys::AchievementTier(AchievementType type) {
    const AchievementKeys* k = Achievement(type);
    return k ? std::string_view(k->tier) : std::string_view();
}

std::string_view QuestKeys::AchievementProcess(AchievementType type) {
    const AchievementKeys* k = Achievement(type);
    return k ? std::string_view(k->process) : std::string_view();
}

}  // namespace Quelvane
