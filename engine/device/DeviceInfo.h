#pragma once
// What the app knows of its device: a stable identifier kept in the data folder (file "device_id"),
// the screen size the front end reports and the network reachability.
// Reach it as a scene system, `scene.system<engine::DeviceInfo>()`, or make one for a given folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Scene.h"

namespace engine {

// How the device reaches the network.
enum class NetworkReachability : int32_t {
    NotReachable = 0,  // offline
    ViaCarrier = 1,    // mobile data
    ViaLocalArea = 2,  // Wi-Fi or cable
};

class DeviceInfo final : public SceneSystem {
public:
    // Screen size until the front end reports one (portrait).
    static constexpr int kDefaultScreenWidth = 540;
    static constexpr int kDefaultScreenHeight = 960;
    // Length of the identifier in hex digits.
    static constexpr size_t kIdLength = 32;

    // Keeps the identifier in the app's data folder as it is when the identifier is first read.
    DeviceInfo() = default;
    // Keeps the identifier in `folder`.
    explicit DeviceInfo(std::filesystem::path folder);

    // The device identifier: 32 lowercase hex digits, made once from random bytes and then read
    // back from the data folder. A missing, unreadable or garbled file is replaced (with a log line);
    // if it cannot be written the identifier still holds for this run.
    const std::string& device_id() const;

    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }
    // Set by the front end when the window or screen changes; non-positive sizes are ignored.
    void set_screen_size(int width, int height);

    // Current reachability (default ViaLocalArea).
    NetworkReachability reachability() const { return reachability_; }
    // Set by the front end, or NotReachable by the app for an offline mode.
    void set_reachability(NetworkReachability reachability) { reachability_ = reachability; }
    // Whether any network is reachable.
    bool online() const { return reachability_ != NetworkReachability::NotReachable; }

private:
    std::string load_or_create_id() const;

    std::optional<std::filesystem::path> folder_;
    mutable std::string id_;
    int screen_width_ = kDefaultScreenWidth;
    int screen_height_ = kDefaultScreenHeight;
    NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
};

}  // namespace engine
