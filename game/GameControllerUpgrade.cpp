// The upgrade effect table: what one in-run (stars) or permanent (gold) upgrade of each feature
// changes. Float steps are added in single precision; the steps "3 or 4" and "9 or 10" are drawn
// from the scene's random generator at each upgrade.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/GameRes.h"
#include "progression/PlayerPrefsUtil.h"
#include "ui/TopUI.h"
#include "ui/UIManager.h"

namespace Quelvane {

using zephra::sdk::PlayerPrefsUtil;
using F = GameEnum::Features;

// With isInit true nothing is paid or raised and the call reads the live stat, though the animator
// speed and the health bar are still refreshed. With isInit false it takes the stars, then changes
// the fields of the Player itself. Nothing is stored, so the gain ends when Player::LoadStats
// reads the stored stats again.
float GameController::UpgradeIndex(GameEnum::Features features, int star, int /*level*/, bool isInit) {
    const int f = static_cast<int>(features);
    // Both early returns come before UpdateStar, so a bad feature number or an absent archer costs
    // no stars.
    if (f < 0 || f >= GameEnum::kFeatureCount) {
        engine::log::warning("GameController: no feature " + std::to_string(f) + " to upgrade");
        return 0.0f;
    }
    Player* p = player.get();
    if (!p) {
        engine::log::warning("GameController: no archer to upgrade");
        return 0.0f;
    }
    // The price arrives as a positive number and is negated here: a cost of 3 becomes
    // UpdateStar(-3).
    if (!isInit) UpdateStar(-star);
    // Held by reference, so each draw advances the scene's own generator and not a copy of it.
    engine::Random& rnd = scene().random();
    switch (features) {
        case F::DamagePlayer:
            // The upper bound is exclusive, so the step is 3 or 4: a damage of 2 becomes 5 or 6.
            if (!isInit) p->DamagePlayer += rnd.Range(3, 5);
            return static_cast<float>(p->DamagePlayer);
        case F::AttackSpeed:
            if (!isInit) p->AttackSpeed += 0.1f;
            // Runs with isInit too, so the attack animation's pace matches the stat after either
            // kind of call.
            if (auto* a = p->anim.get()) a->speed = p->AttackSpeed;
            return p->AttackSpeed;
        case F::RangeAttack:
            // Left to the archer because the range marker and the field of view have to grow
            // together with the number.
            if (!isInit) p->UpgradeRangeAtk();
            return p->RangeAttack;
        case F::DamageMetters:
            if (!isInit) p->DamageMetters += 0.5f;
            return p->DamageMetters;
        case F::CriticalChance:
            if (!isInit) p->CriticalChance += 1;
            return static_cast<float>(p->CriticalChance);
        case F::CriticalMultiplier:
            if (!isInit) p->CriticalMultiplier += 0.01f;
            return p->CriticalMultiplier;
        case F::HealthPlayer:
            if (!isInit) {
                // Drawn once and added to both fields, so the damage already taken stays the same.
                // With 6 of 10 health and a step of 9 the archer has 15 of 19.
                const int step = rnd.Range(9, 11);
                p->HealthPlayer += step;
                p->currHealthPlayer += static_cast<float>(step);
            }
            UpdateHealthBar();
            return static_cast<float>(p->HealthPlayer);
        case F::HealthRegen:
            if (!isInit) p->HealthRegen += 0.36f;
            return p->HealthRegen;
        case F::ExperiencePerEnemy:
            if (!isInit) p->ExperiencePerEnemy += 0.03f;
            return p->ExperiencePerEnemy;
        case F::ExperiencePerLevel:
            if (!isInit) p->ExperiencePerLevel += 5;
            return static_cast<float>(p->ExperiencePerLevel);
    }
    // The switch returns for each of the ten features and the range check stops other values, so
    // this only gives the function a return on its last path.
    return 0.0f;
}

// Works on the stored stats alone, so the archer's live fields stay as they are until
// Player::LoadStats next runs. The result is read back from storage after the write.
float GameController::UpgradeIndexMenu(GameEnum::Features features, int gold, int /*level*/, bool isInit) {
    const int f = static_cast<int>(features);
    if (f < 0 || f >= GameEnum::kFeatureCount) {
        engine::log::warning("GameController: no feature " + std::to_string(f) + " to upgrade");
        return 0.0f;
    }
    engine::Random& rnd = scene().random();
    if (!isInit) {
        using zephra::sdk::GameRes;
        using zephra::sdk::RES_type;
        if (GameRes::getRes(RES_type::GOLD, 0) >= gold) {
            GameRes::AddRes(RES_type::GOLD, -gold, "upgrade_item_gold", true, 0.0f, {});
            // Comes after the gold has changed, so that the banner shows the new amount; skipped
            // when the UI or its banner is absent.
            if (auto* m = UIManager::Instance) {
                if (auto* top = m->topUI.get()) top->UpdateCoinGem();
            }
        }
    }
    switch (features) {
        case F::DamagePlayer:
            // The same name reads without an argument and writes with one; the inner call supplies
            // the old value to the outer.
            if (!isInit) PlayerPrefsUtil::DamagePlayer(PlayerPrefsUtil::DamagePlayer() + rnd.Range(3, 5));
            return static_cast<float>(PlayerPrefsUtil::DamagePlayer());
        case F::AttackSpeed:
            if (!isInit) PlayerPrefsUtil::AttackSpeed(PlayerPrefsUtil::AttackSpeed() + 0.1f);
            return PlayerPrefsUtil::AttackSpeed();
        case F::RangeAttack:
            if (!isInit) PlayerPrefsUtil::RangeAttack(PlayerPrefsUtil::RangeAttack() + 0.1f);
            return PlayerPrefsUtil::RangeAttack();
        case F::DamageMetters:
            if (!isInit) PlayerPrefsUtil::DamageMetters(PlayerPrefsUtil::DamageMetters() + 0.5f);
            return PlayerPrefsUtil::DamageMetters();
        case F::CriticalChance:
            if (!isInit) PlayerPrefsUtil::CriticalChance(PlayerPrefsUtil::CriticalChance() + 1);
            return static_cast<float>(PlayerPrefsUtil::CriticalChance());
        case F::CriticalMultiplier:
            if (!isInit) PlayerPrefsUtil::CriticalMultiplier(PlayerPrefsUtil::CriticalMultiplier() + 0.01f);
            return PlayerPrefsUtil::CriticalMultiplier();
        case F::HealthPlayer:
            // No current health needs raising here, because LoadStats starts the archer at full
            // health.
            if (!isInit) PlayerPrefsUtil::HealthPlayer(PlayerPrefsUtil::HealthPlayer() + rnd.Range(9, 11));
            return static_cast<float>(PlayerPrefsUtil::HealthPlayer());
        case F::HealthRegen:
            if (!isInit) PlayerPrefsUtil::HealthRegen(PlayerPrefsUtil::HealthRegen() + 0.36f);
            return PlayerPrefsUtil::HealthRegen();
        case F::ExperiencePerEnemy:
            if (!isInit) PlayerPrefsUtil::ExperiencePerEnemy(PlayerPrefsUtil::ExperiencePerEnemy() + 0.03f);
            return PlayerPrefsUtil::ExperiencePerEnemy();
        case F::ExperiencePerLevel:
            if (!isInit) PlayerPrefsUtil::ExperiencePerLevel(PlayerPrefsUtil::ExperiencePerLevel() + 5);
            return static_cast<float>(PlayerPrefsUtil::ExperiencePerLevel());
    }
    return 0.0f;
}

}  // namespace Quelvane
