#pragma once
// The kinds of daily quest. A quest's stored records are keyed by the member name as declared.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quelvane {

// A daily quest kind (32-bit, values fixed).
enum class DailyQuestType : int32_t {
    LOGIN = 0,
    KILLENEMY = 1,
    KILLBOSS = 2,
    PASSLEVEL = 3,
    COMPLETE75HP = 4,
    UPGRADE = 5,
    WATCH3ADS = 6,
};

// The member name ("KILLENEMY"), or none for a value outside the set.
inline std::optional<std::string_view> DailyQuestTypeName(DailyQuestType type) {
    switch (type) {
        case DailyQuestType::LOGIN:
            return "LOGIN";
        case DailyQuestType::KILLENEMY:
            return "KILLENEMY";
        case DailyQuestType::KILLBOSS:
            return "KILLBOSS";
        case DailyQuestType::PASSLEVEL:
            return "PASSLEVEL";
        case DailyQuestType::COMPLETE75HP:
            return "COMPLETE75HP";
        case DailyQuestType::UPGRADE:
            return "UPGRADE";
        case DailyQuestType::WATCH3ADS:
            return "WATCH3ADS";
    }
    return std::nullopt;
}

// The kind named `name` exactly, or none.
inline std::optional<DailyQuestType> DailyQuestTypeFromName(std::string_view name) {
    for (int32_t v = 0; v <= 6; ++v) {
        const auto type = static_cast<DailyQuestType>(v);
        if (DailyQuestTypeName(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace Quelvane
