#pragma once
// Kinds of backend log events (the name of a kind is the path segment of its request) and the
// small enumerations their bodies carry.

#include <cstdint>
#include <string>

namespace Myapi {

enum class MyEventLog : int32_t {
    login = 0,
    logLevel = 1,
    logInApp = 2,
    logResource = 3,
    logSessionMode = 4,
    logAd = 5,
    logDie = 6,
    AdsMaxConversionData = 7,
};

// Kind of a logged ad.
enum class AdsTypeLog : int32_t { Interstitial = 0, Reward = 1 };

// How a level was passed.
enum class LevelPassStatus : int32_t {
    Play = 0,
    PlayBonus = 1,
    PlayAgain = 2,
    Skip = 3,
    Win = 4,
    Lose = 5,
    EndBonus = 6,
    Die = 7,
    Skin = 8,
};

// Difficulty of a level.
enum class TypeDif : int32_t { Easy = 0, Normal = 1, Hard = 2 };

// The member name of `kind` (its decimal value for a value outside the enumeration).
inline std::string EventName(MyEventLog kind) {
    switch (kind) {
        case MyEventLog::login:
            return "login";
        case MyEventLog::logLevel:
            return "logLevel";
        case MyEventLog::logInApp:
            return "logInApp";
        case MyEventLog::logResource:
            return "logResource";
        case MyEventLog::logSessionMode:
            return "logSessionMode";
        case MyEventLog::logAd:
            return "logAd";
        case MyEventLog::logDie:
            return "logDie";
        case MyEventLog::AdsMaxConversionData:
            return "AdsMaxConversionData";
    }
    return std::to_string(static_cast<int32_t>(kind));
}

// "Interstitial" or "Reward" (the decimal value otherwise).
inline std::string AdsTypeName(AdsTypeLog type) {
    switch (type) {
        case AdsTypeLog::Interstitial:
            return "Interstitial";
        case AdsTypeLog::Reward:
            return "Reward";
    }
    return std::to_string(static_cast<int32_t>(type));
}

// The member name of a pass status (the decimal value otherwise).
inline std::string LevelPassStatusName(LevelPassStatus status) {
    static constexpr const char* kNames[] = {"Play", "PlayBonus", "PlayAgain", "Skip", "Win",
                                             "Lose", "EndBonus",  "Die",       "Skin"};
    const auto i = static_cast<int32_t>(status);
    return i >= 0 && i < 9 ? kNames[i] : std::to_string(i);
}

// The member name of a difficulty (the decimal value otherwise).
inline std::string TypeDifName(TypeDif dif) {
    static constexpr const char* kNames[] = {"Easy", "Normal", "Hard"};
    const auto i = static_cast<int32_t>(dif);
    return i >= 0 && i < 3 ? kNames[i] : std::to_string(i);
}

}  // namespace Myapi
