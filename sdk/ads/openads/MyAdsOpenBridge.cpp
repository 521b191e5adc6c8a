/*
 * Checks the length of a media path, reports a short one to the onLoadFail subscribers and only
 * logs a longer one.
 */
#include "sdk/ads/openads/MyAdsOpenBridge.h"

#include "engine/log/Log.h"

namespace zephra::sdk {

MyAdsOpenBridge* MyAdsOpenBridge::Instance = nullptr;

void MyAdsOpenBridge::Awake() {
    if (!Instance) Instance = this;
}

void MyAdsOpenBridge::OnDestroy() {
    // A duplicate did not take Instance, so its destruction must leave the first bridge
    // registered.
    if (Instance == this) Instance = nullptr;
}

void MyAdsOpenBridge::load(const std::string& path, bool isCache) {
    if (path.size() <= 4) {
        // The copy lets a callback change onLoadFail without invalidating this loop.
        const auto subscribers = onLoadFail;
        for (const auto& cb : subscribers)
            if (cb) cb("Path not correct");
        return;
    }
    // No media player on the Android side: the file stays cached and no answer comes.
    engine::log::debug(std::string("quillo: MyAdsOpenBridge load (no media player) cache=") +
                       (isCache ? "True" : "False"));
}

void MyAdsOpenBridge::show(const std::string&, bool, bool) {}

void MyAdsOpenBridge::loadAndShow(const std::string&, bool, bool, bool) {}

void MyAdsOpenBridge::clearCallbacks() {
    onLoaded.clear();
    onLoadFail.clear();
    onOpen.clear();
    onClose.clear();
}

}  // namespace zephra::sdk
