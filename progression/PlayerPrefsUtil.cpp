/*
 * Gives named, typed access to settings and base stats through PlayerPrefsBase. Each pair repeats
 * its key as a literal in getter and setter, so the two must be changed together or writes would
 * no longer be read back. A default is returned without being stored, so changing one here also
 * affects players who have no value saved. Values pass through unclamped in both directions.
 */
#include "progression/PlayerPrefsUtil.h"

#include "progression/PlayerPrefsBase.h"

namespace zephra::sdk {

// Falls back to 1, so sound is on until a value is written.
int PlayerPrefsUtil::SoundSetting() {
    return PlayerPrefsBase::Instance().getInt("SoundSetting", 1);
}
void PlayerPrefsUtil::SoundSetting(int value) {
    PlayerPrefsBase::Instance().setInt("SoundSetting", value);
}

float PlayerPrefsUtil::BgMusicSetting() {
    return PlayerPrefsBase::Instance().getFloat("BgMusicSetting", 1.0f);
}
void PlayerPrefsUtil::BgMusicSetting(float value) {
    PlayerPrefsBase::Instance().setFloat("BgMusicSetting", value);
}

// Uses the integer accessor on both sides; moving a stat to float means changing getter and setter
// together.
int PlayerPrefsUtil::DamagePlayer() {
    return PlayerPrefsBase::Instance().getInt("DamagePlayer", 2);
}
void PlayerPrefsUtil::DamagePlayer(int value) {
    PlayerPrefsBase::Instance().setInt("DamagePlayer", value);
}

float PlayerPrefsUtil::AttackSpeed() {
    return PlayerPrefsBase::Instance().getFloat("AttackSpeed", 1.0f);
}
void PlayerPrefsUtil::AttackSpeed(float value) {
    PlayerPrefsBase::Instance().setFloat("AttackSpeed", value);
}

float PlayerPrefsUtil::RangeAttack() {
    return PlayerPrefsBase::Instance().getFloat("RangeAttack", 7.2f);
}
void PlayerPrefsUtil::RangeAttack(float value) {
    PlayerPrefsBase::Instance().setFloat("RangeAttack", value);
}

// The spelling of the key is part of the saved data: correcting it would leave values stored under
// the old key unread.
float PlayerPrefsUtil::DamageMetters() {
    return PlayerPrefsBase::Instance().getFloat("DamageMetters", 0.0f);
}
void PlayerPrefsUtil::DamageMetters(float value) {
    PlayerPrefsBase::Instance().setFloat("DamageMetters", value);
}

int PlayerPrefsUtil::CriticalChance() {
    return PlayerPrefsBase::Instance().getInt("CriticalChance", 1);
}
void PlayerPrefsUtil::CriticalChance(int value) {
    PlayerPrefsBase::Instance().setInt("CriticalChance", value);
}

// The fallback of 1.5 needs the float accessor, unlike CriticalChance, which is stored as a whole
// number.
float PlayerPrefsUtil::CriticalMultiplier() {
    return PlayerPrefsBase::Instance().getFloat("CriticalMultiplier", 1.5f);
}
void PlayerPrefsUtil::CriticalMultiplier(float value) {
    PlayerPrefsBase::Instance().setFloat("CriticalMultiplier", value);
}

int PlayerPrefsUtil::HealthPlayer() {
    return PlayerPrefsBase::Instance().getInt("HealthPlayer", 10);
}
void PlayerPrefsUtil::HealthPlayer(int value) {
    PlayerPrefsBase::Instance().setInt("HealthPlayer", value);
}

float PlayerPrefsUtil::HealthRegen() {
    return PlayerPrefsBase::Instance().getFloat("HealthRegen", 0.3f);
}
void PlayerPrefsUtil::HealthRegen(float value) {
    PlayerPrefsBase::Instance().setFloat("HealthRegen", value);
}

float PlayerPrefsUtil::ExperiencePerEnemy() {
    return PlayerPrefsBase::Instance().getFloat("ExperiencePerEnemy", 1.5f);
}
void PlayerPrefsUtil::ExperiencePerEnemy(float value) {
    PlayerPrefsBase::Instance().setFloat("ExperiencePerEnemy", value);
}

// An integer, while ExperiencePerEnemy is a float, so code combining the two mixes types.
int PlayerPrefsUtil::ExperiencePerLevel() {
    return PlayerPrefsBase::Instance().getInt("ExperiencePerLevel", 3);
}
void PlayerPrefsUtil::ExperiencePerLevel(int value) {
    PlayerPrefsBase::Instance().setInt("ExperiencePerLevel", value);
}

}  // namespace zephra::sdk
