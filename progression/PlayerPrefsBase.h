#pragma once
// The single accessor through which the game and the SDK read and write the preferences store.
// It passes every key and value through unchanged and keeps no values of its own.

#include <string>
#include <string_view>

namespace zephra::sdk {

class PlayerPrefsBase {
public:
    // The one accessor; created on the first call, lives until the process ends.
    static PlayerPrefsBase& Instance();

    // The stored integer, or `valdef` when the key is absent.
    int getInt(std::string_view key, int valdef) const;
    // Stores `val` under `key`.
    void setInt(std::string_view key, int val);
    // The stored float, or `valdef` when the key is absent.
    float getFloat(std::string_view key, float valdef) const;
    // Stores `val` under `key`.
    void setFloat(std::string_view key, float val);
    // The stored string, or `valdef` when the key is absent.
    std::string getString(std::string_view key, std::string_view valdef) const;
    // Stores `val` under `key`.
    void setString(std::string_view key, std::string_view val);
    // Whether the key is present.
    bool HasKey(std::string_view key) const;

private:
    PlayerPrefsBase() = default;
};

}  // namespace zephra::sdk
