#pragma once
// The middle layer between an in-house AdMob adapter and the native plugin: forwards the adapter's
// calls to its AdsAdmobMyIF and turns every plugin callback into a queued action on AdsProcessCB
// that raises the matching event on the main thread. Also takes the same callbacks as named
// messages with one text argument (the form another platform's plugin sends).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "sdk/ads/admobmy/AdsAdmobMyEvents.h"
#include "sdk/ads/admobmy/AdsAdmobMyIF.h"

namespace host::adnet {
class AdmobMyPlugin;
}

namespace zephra::sdk {

class AdsAdmobMyBridgeBase : public engine::Component {
public:
    // The native plugin object (scene setting, not owned); null: no plugin, every call does nothing.
    host::adnet::AdmobMyPlugin* plugin = nullptr;
    // The native side in use (made when the object wakes, when a plugin is set).
    std::shared_ptr<AdsAdmobMyIF> adsAdmobIF;

    // The events of this bridge class.
    virtual AdsAdmobMyEvents& events() const = 0;
    // Whether a native side is there to call.
    bool hasPlugin() const { return adsAdmobIF != nullptr; }

    bool wants_update() const override { return false; }
    void OnDestroy() override;

    // Calls forwarded to the native side (neutral without it: nothing, or false).
    void Initialize();
    void setBannerPos(int pos, float dxCenter);
    void showBanner(const std::string& adsId, int pos, int orien, bool iPad, float dxCenter);
    void hideBanner();
    void clearCurrFull();
    void loadFull(const std::string& adsId);
    bool showFull();
    void clearCurrGift();
    void loadGift(const std::string& adsId);
    bool showGift();

    // Queues `raise` to run on the main thread with this bridge's events, if the bridge still
    // exists then; safe from any thread.
    void post(std::function<void(AdsAdmobMyEvents&)> raise);

    // A callback as a named message ("iOSCBBannerLoaded" ... "iOSCBGiftPaid"); false when the name
    // is unknown or a paid message is malformed (logged).
    bool onMessage(std::string_view name, const std::string& arg);
    // Splits a paid message "precisionType;currencyCode;valueMicros"; false (logged) unless it has
    // exactly three parts whose first and last are whole numbers.
    static bool parsePaid(std::string_view msg, int& precisionType, std::string& currencyCode,
                          int64_t& valueMicros);

protected:
    // Makes the native side over `plugin` (called by the concrete bridge when it wakes).
    template <class Android>
    void createNative() {
        if (!plugin) return;
        auto native = std::make_shared<Android>(*plugin, this);
        native->attach();
        adsAdmobIF = std::move(native);
    }
};

}  // namespace zephra::sdk
