/*
 * Forwards typed reads and writes to the engine's preferences store. Nothing is cached here, so
 * each read asks the store again.
 */
#include "progression/PlayerPrefsBase.h"

#include "engine/prefs/Prefs.h"

namespace zephra::sdk {

// The function-local static is built on the first call, which lets other static initialisers use
// it whatever the order of translation units; since C++11 that construction is also thread-safe.
PlayerPrefsBase& PlayerPrefsBase::Instance() {
    static PlayerPrefsBase instance;
    return instance;
}

int PlayerPrefsBase::getInt(std::string_view key, int valdef) const {
    return engine::prefs().GetInt(key, valdef);
}

void PlayerPrefsBase::setInt(std::string_view key, int val) {
    engine::prefs().SetInt(key, val);
}

float PlayerPrefsBase::getFloat(std::string_view key, float valdef) const {
    return engine::prefs().GetFloat(key, valdef);
}

void PlayerPrefsBase::setFloat(std::string_view key, float val) {
    engine::prefs().SetFloat(key, val);
}

std::string PlayerPrefsBase::getString(std::string_view key, std::string_view valdef) const {
    return engine::prefs().GetString(key, valdef);
}

void PlayerPrefsBase::setString(std::string_view key, std::string_view val) {
    engine::prefs().SetString(key, val);
}

bool PlayerPrefsBase::HasKey(std::string_view key) const {
    return engine::prefs().HasKey(key);
}

}  // namespace zephra::sdk
