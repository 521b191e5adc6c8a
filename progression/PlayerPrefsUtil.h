#pragma once
// The two sound settings and the ten stored base stats of the archer, as typed get/set pairs over
// one key each (the key is the property name). No state of its own.
//
//   int s = PlayerPrefsUtil::SoundSetting();   // read, with the default when never written
//   PlayerPrefsUtil::SoundSetting(0);          // write

namespace zephra::sdk {

class PlayerPrefsUtil {
public:
    PlayerPrefsUtil() = delete;

    // Reads "SoundSetting" (default 1): sound effects: 0 off, any other value on.
    static int SoundSetting();
    // Writes "SoundSetting".
    static void SoundSetting(int value);
    // Reads "BgMusicSetting" (default 1.0): music: 0.0 off, any other value on.
    static float BgMusicSetting();
    // Writes "BgMusicSetting".
    static void BgMusicSetting(float value);
    // Reads "DamagePlayer" (default 2): base hit points one arrow takes from an enemy.
    static int DamagePlayer();
    // Writes "DamagePlayer".
    static void DamagePlayer(int value);
    // Reads "AttackSpeed" (default 1.0): base attack speed (playback speed of the archer's animation).
    static float AttackSpeed();
    // Writes "AttackSpeed".
    static void AttackSpeed(float value);
    // Reads "RangeAttack" (default 7.2): base radius of the archer's target search, in world units.
    static float RangeAttack();
    // Writes "RangeAttack".
    static void RangeAttack(float value);
    // Reads "DamageMetters" (default 0.0): base value of the DamageMetters feature.
    static float DamageMetters();
    // Writes "DamageMetters".
    static void DamageMetters(float value);
    // Reads "CriticalChance" (default 1): base value of the CriticalChance feature.
    static int CriticalChance();
    // Writes "CriticalChance".
    static void CriticalChance(int value);
    // Reads "CriticalMultiplier" (default 1.5): base value of the CriticalMultiplier feature.
    static float CriticalMultiplier();
    // Writes "CriticalMultiplier".
    static void CriticalMultiplier(float value);
    // Reads "HealthPlayer" (default 10): base maximum health.
    static int HealthPlayer();
    // Writes "HealthPlayer".
    static void HealthPlayer(int value);
    // Reads "HealthRegen" (default 0.3): base health added per regeneration tick.
    static float HealthRegen();
    // Writes "HealthRegen".
    static void HealthRegen(float value);
    // Reads "ExperiencePerEnemy" (default 1.5): base value of the ExperiencePerEnemy feature.
    static float ExperiencePerEnemy();
    // Writes "ExperiencePerEnemy".
    static void ExperiencePerEnemy(float value);
    // Reads "ExperiencePerLevel" (default 3): base value of the ExperiencePerLevel feature.
    static int ExperiencePerLevel();
    // Writes "ExperiencePerLevel".
    static void ExperiencePerLevel(int value);
};

}  // namespace zephra::sdk
