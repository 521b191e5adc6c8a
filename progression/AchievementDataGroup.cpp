#include "progression/AchievementDataGroup.h"

#include <string>

#include "progression/PlayerPrefsBase.h"
#include "progression/QuestKeys.h"

namespace Quelvane {

namespace {

using zephra::sdk::PlayerPrefsBase;

// The stored integer under the kind's key; a kind outside the set is keyed by its decimal value.
int Read(std::string_view key, const char* prefix, AchievementType type) {
    if (key.empty())
        return PlayerPrefsBase::Instance().getInt(prefix + std::to_string(static_cast<int>(type)), 0);
    return PlayerPrefsBase::Instance().getInt(key, 0);
}

void Write(std::string_view key, const char* prefix, AchievementType type, int value) {
    if (key.empty()) {
        PlayerPrefsBase::Instance().setInt(prefix + std::to_string(static_cast<int>(type)), value);
    } else {
        PlayerPrefsBase::Instance().setInt(key, value);
    }
}

}  // namespace

int AchievementDataGroup::idxAchievement() const {
    return Read(QuestKeys::AchievementTier(type), "idx_achievement", type);
}

void AchievementDataGroup::idxAchievement(int value) const {
    Write(QuestKeys::AchievementTier(type), "idx_achievement", type, value);
}

int AchievementDataGroup::process() const {
    return Read(QuestKeys::AchievementProcess(type), "process_achievement", type);
}

void AchievementDataGroup::process(int value) const {
    Write(QuestKeys::AchievementProcess(type), "process_achievement", type, value);
}

bool AchievementDataGroup::isComplete() const {
    return idxAchievement() >= static_cast<int>(achievementData.size());
}

bool AchievementDataGroup::canClaim() const {
    const int idx = idxAchievement();
    // A negative stored index is not a tier; the bound is checked before any tier is read.
    if (idx < 0 || idx >= static_cast<int>(achievementData.size())) return false;
    return process() >= achievementData[static_cast<size_t>(idx)].require;
}

}  // namespace Quelvane
