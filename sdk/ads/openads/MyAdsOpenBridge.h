#pragma once
// The bridge that would hand a media campaign of the in-house open ad to the Android side. The
// Android side has no player for media campaigns, so a correct path is taken and nothing more
// happens: onLoaded never comes. A wrong path is reported through onLoadFail at once.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace zephra::sdk {

class MyAdsOpenBridge final : public engine::Component {
public:
    // The bridge of the running scene; the first one created.
    static MyAdsOpenBridge* Instance;
    // Subscribers: the media file is loaded, failed to load (with a reason), opened, closed.
    static inline std::vector<std::function<void()>> onLoaded;
    static inline std::vector<std::function<void(const std::string&)>> onLoadFail;
    static inline std::vector<std::function<void()>> onOpen;
    static inline std::vector<std::function<void()>> onClose;

    void Awake() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Hands a cached media file to the Android side; a path of 4 characters or fewer fails.
    void load(const std::string& path, bool isCache);
    // Nothing on Android.
    void show(const std::string& path, bool flagBtNo, bool isFull);
    // Nothing on Android.
    void loadAndShow(const std::string& path, bool isCache, bool flagBtNo, bool isFull);
    // Drops every subscriber (tests and scene end).
    static void clearCallbacks();
};

}  // namespace zephra::sdk
