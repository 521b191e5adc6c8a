#pragma once
// Resource kinds and level counters kept by GameRes, with their storage names.

#include <cstdint>
#include <string>

namespace zephra::sdk {

// A resource kind; its storage name is the member name in lower case.
enum class RES_type : int32_t {
    GOLD = 0,
    GEM = 1,
    HEART = 2,
    EAR_INGAME = 3,
    CHEST_BIG = 4,
    CHEST_ROYAL = 5,
};

// A level counter; every type but Common is stored under its lower-case member name.
enum class Level_type : int32_t {
    Common = 0,
    Normal = 1,
    MultiPlayer = 2,
};

// The storage name of `type` ("gold"); a value outside the enumeration gives its decimal value.
inline std::string StorageName(RES_type type) {
    switch (type) {
        case RES_type::GOLD:
            return "gold";
        case RES_type::GEM:
            return "gem";
        case RES_type::HEART:
            return "heart";
        case RES_type::EAR_INGAME:
            return "ear_ingame";
        case RES_type::CHEST_BIG:
            return "chest_big";
        case RES_type::CHEST_ROYAL:
            return "chest_royal";
    }
    return std::to_string(static_cast<int32_t>(type));
}

// The storage name of `type` ("normal"); a value outside the enumeration gives its decimal value.
inline std::string StorageName(Level_type type) {
    switch (type) {
        case Level_type::Common:
            return "common";
        case Level_type::Normal:
            return "normal";
        case Level_type::MultiPlayer:
            return "multiplayer";
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace zephra::sdk
