#pragma once
// The two enumerations of play: the state of the session and the ten upgradable features.

#include <cstdint>

namespace Quelvane {

class GameEnum {
public:
    GameEnum() = delete;

    // State of play held by the session controller.
    enum class GameState : int32_t {
        Menu = 0,    // the main menu is up; nothing in the arena acts
        Ingame = 1,  // a run is in progress
        Win = 2,     // declared, never entered
        Lose = 3,    // the lose sequence has begun; lasts until the player is back in the menu
    };

    // The ten upgradable stats of the archer (also its stat fields and stored stat keys).
    enum class Features : int32_t {
        DamagePlayer = 0,
        AttackSpeed = 1,
        RangeAttack = 2,
        DamageMetters = 3,
        CriticalChance = 4,
        CriticalMultiplier = 5,
        HealthPlayer = 6,
        HealthRegen = 7,
        ExperiencePerEnemy = 8,
        ExperiencePerLevel = 9,
    };

    // Number of values of Features.
    static constexpr int kFeatureCount = 10;

    // The member name of a feature ("DamagePlayer"), or "?" for a value outside the set.
    static const char* FeatureName(Features features) {
        switch (features) {
            case Features::DamagePlayer:
                return "DamagePlayer";
            case Features::AttackSpeed:
                return "AttackSpeed";
            case Features::RangeAttack:
                return "RangeAttack";
            case Features::DamageMetters:
                return "DamageMetters";
            case Features::CriticalChance:
                return "CriticalChance";
            case Features::CriticalMultiplier:
                return "CriticalMultiplier";
            case Features::HealthPlayer:
                return "HealthPlayer";
            case Features::HealthRegen:
                return "HealthRegen";
            case Features::ExperiencePerEnemy:
                return "ExperiencePerEnemy";
            case Features::ExperiencePerLevel:
                return "ExperiencePerLevel";
        }
        return "?";
    }
};

}  // namespace Quelvane
