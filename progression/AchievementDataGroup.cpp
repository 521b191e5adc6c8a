#include "progression/AchievementDataGroup.h"

#include <string>

#include "progression/PlayerPrefsBase.h"

namespace Quelvane {

namespace {

// "<prefix><member name>", or the decimal value for a kind outside the set.
std::string Key(const char* prefix, AchievementType type) {
    if (auto name = AchievementTypeName(type)) return prefix + std::string(*name);
    return prefix + std::to_string(static_cast<int>(type));
}

}  // namespace

int AchievementDataGroup::idxAchievement() const {
    return zephra::sdk::PlayerPrefsBase::Instance().getInt(Key("idx_achievement", type), 0);
}

void AchievementDataGroup::idxAchievement(int value) const {
    zephra::sdk::PlayerPrefsBase::Instance().setInt(Key("idx_achievement", type), value);
}

int AchievementDataGroup::process() const {
    return zephra::sdk::PlayerPrefsBase::Instance().getInt(Key("process_achievement", type), 0);
}

void AchievementDataGroup::process(int value) const {
    zephra::sdk::PlayerPrefsBase::Instance().setInt(Key("process_achievement", type), value);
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
