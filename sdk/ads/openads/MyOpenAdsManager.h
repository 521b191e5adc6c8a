#pragma once
// The in-house open ad as the start-up object runs it: the campaign from the remote configuration
// ("cf_my_open_ads_android"), its stored copy and shows left, the download of its files at start
// and when a new campaign arrives, and the show attempt on return to the app.

#include <string>
#include <string_view>

#include "sdk/ads/openads/MyOpenAdsOb.h"

namespace zephra::sdk {

class MyOpenAdsManager {
public:
    // Stored keys.
    static constexpr const char* kKeyId = "my_open_ads_id_mem";
    static constexpr const char* kKeyCount = "my_open_ads_show_count_mem";
    static constexpr const char* kKeyData = "my_open_ads_data_mem";
    // Longest campaign document read.
    static constexpr size_t kMaxDocument = 16384;

    // The current campaign, and whether a campaign has been read (stored or remote).
    static inline MyOpenAdsOb myAdsOpen;
    static inline bool hasCampaign = false;
    // The media file of a non-image campaign is loaded.
    static inline bool isMyAdsOpenLoaded = false;

    // Subscribes the bridge callbacks (once per process).
    static void addCbMyOpenAds();
    // Reads the stored campaign and fetches its files when it still has shows.
    static void loadMyOpenAds();
    // Shows the in-house open ad; true when it is on screen.
    static bool showMyOpenAds();
    // Fetches the current campaign's files.
    static void downMyopenAds();
    // Reads a remote campaign document; true when a new campaign was taken. A malformed document or
    // a field of the wrong type answers false and changes nothing.
    static bool parserOpenAds(std::string_view json);

    // Bridge callbacks.
    static void onMyAdsOpenLoaded();
    static void onMyAdsOpenLoadFail(const std::string& reason);
    static void onMyAdsOpenOpen();
    static void onMyAdsOpenClose();

    // Forgets the campaign and the subscriptions (tests).
    static void ResetForTests();

private:
    static inline bool subscribed_ = false;
};

}  // namespace zephra::sdk
