#pragma once
// The scene settings of the ad objects, read from the asset "ads_settings": account ids, the
// load-at-start / reload-on-close switches and, per adapter slot, the adapter's class, network id
// and Android unit ids. A missing or bad asset gives no adapters (no ads) with a log line.

#include <string>
#include <string_view>
#include <vector>

namespace zephra::sdk {

class AdsBase;
class AdsHelper;

struct AdapterSettings {
    std::string slot;       // AdsHelper slot: "adsApplovinMax", "adsIron", ...
    std::string className;  // "AdsMax", "AdsAdmobMy", "AdsAdmob", "AdsIron", "AdsFB", "AdsUnity", "AdsMoPub"
    int adsType = 0;
    std::string android_app_id, android_bn_id, android_native_id, android_splash_id, android_full_id,
        android_gift_id;

    // Gives the ids and the network id to an adapter (before it wakes).
    void applyTo(AdsBase& ads) const;
};

struct AdsSettings {
    std::string AdmobAppID4Android, OpenAdIdAndroid;
    bool isFullLoadStart = false, isGiftLoadStart = false, isFullLoadWhenClose = false,
         isGiftLoadWhenClose = false;
    std::vector<AdapterSettings> adapters;

    // Reads the settings from JSON text; false (and empty settings) on a fault.
    static bool Parse(std::string_view json, AdsSettings& out);
    // Reads the asset "ads_settings".
    static AdsSettings Load();
    // Gives the account ids and switches to the orchestrator (before it wakes).
    void applyTo(AdsHelper& helper) const;
};

}  // namespace zephra::sdk
