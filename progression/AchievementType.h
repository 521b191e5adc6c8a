#pragma once
// The kinds of achievement (the values are not consecutive). An achievement's stored records are
// keyed by the member name as declared.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quelvane {

// An achievement kind (32-bit, values fixed).
enum class AchievementType : int32_t {
    PASSBOSSMODE = 1,
    KILLENEMY = 5,
    DAILIQUEST = 6,
    LOGIN = 7,
    UPGRADETANKLV30 = 9,
    UPGRADETANKLV40 = 10,
    UPGRADETANKLV50 = 11,
    UPGRADE1TANK = 12,
    SPENDGOLD = 13,
    BUYTANK_9 = 14,
    FOLLOWFANPAGE = 15,
};

// The member name ("SPENDGOLD"), or none for a value outside the set.
inline std::optional<std::string_view> AchievementTypeName(AchievementType type) {
    switch (type) {
        case AchievementType::PASSBOSSMODE:
            return "PASSBOSSMODE";
        case AchievementType::KILLENEMY:
            return "KILLENEMY";
        case AchievementType::DAILIQUEST:
            return "DAILIQUEST";
        case AchievementType::LOGIN:
            return "LOGIN";
        case AchievementType::UPGRADETANKLV30:
            return "UPGRADETANKLV30";
        case AchievementType::UPGRADETANKLV40:
            return "UPGRADETANKLV40";
        case AchievementType::UPGRADETANKLV50:
            return "UPGRADETANKLV50";
        case AchievementType::UPGRADE1TANK:
            return "UPGRADE1TANK";
        case AchievementType::SPENDGOLD:
            return "SPENDGOLD";
        case AchievementType::BUYTANK_9:
            return "BUYTANK_9";
        case AchievementType::FOLLOWFANPAGE:
            return "FOLLOWFANPAGE";
    }
    return std::nullopt;
}

// The kind named `name` exactly, or none.
inline std::optional<AchievementType> AchievementTypeFromName(std::string_view name) {
    for (int32_t v = 1; v <= 15; ++v) {
        const auto type = static_cast<AchievementType>(v);
        if (AchievementTypeName(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace Quelvane
