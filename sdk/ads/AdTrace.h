#pragma once
// One record per ad request of the game (interstitial, rewarded or banner): where it was asked,
// at what level, whether an ad was shown, and either the pacing rule that held it back or the
// network and demand source that served it. AdsHelper hands each record to its trace sink
// (unset by default; nothing is built when it is unset).

#include <cstdint>
#include <functional>
#include <string_view>

namespace zephra::sdk {

// What kind of ad was asked for.
enum class AdTraceKind : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2 };

// What became of the request.
enum class AdTraceVerdict : int32_t {
    Shown = 0,   // an ad is on screen (or a banner request went to a network)
    Held = 1,    // a pacing rule kept it back
    Failed = 2,  // allowed, but no network had an ad ready
};

// The rule that kept a request back (None when shown).
enum class AdHoldRule : int32_t {
    None = 0,
    AdsRemoved = 1,            // "key_mem_rm_ads" or a timed no-ads window bought by the player
    NoAdsWindow = 2,           // the 240-minute no-ads window
    DailyCap = 3,              // no shows left today
    MinSpacing = 4,            // too soon after the last show
    LevelThreshold = 5,        // level below the first level with interstitials
    TimeSinceFirstLaunch = 6,  // too soon after the first launch
    LevelBand = 7,             // one in N requests of the player's level band
    AnotherAdOnScreen = 8,     // an ad started less than 30 s ago is still up
    NoFill = 9,                // nothing ready on any network
    NotDuringPlay = 10,        // interstitials are not allowed during play
    BannerVersion = 11,        // the device's API level gets no banners
};

// One ad request. The views point into the orchestrator's own strings and live only during the
// sink call: copy what must be kept.
struct AdTraceRecord {
    int64_t sdkTimeMs = 0;  // SDK clock (UTC ms) when the request was answered
    std::string_view place;
    int level = 0;
    AdTraceKind kind = AdTraceKind::Interstitial;
    AdTraceVerdict verdict = AdTraceVerdict::Held;
    AdHoldRule rule = AdHoldRule::None;
    int networkId = -1;             // adapter that showed it (6 MAX, 0 AdMob...), -1 when none
    std::string_view demandSource;  // demand source that filled it ("AppLovin"...), empty when unknown
};

// Receives every record, on the main thread.
using AdTraceSink = std::function<void(const AdTraceRecord&)>;

// Stable names for trace lines.
constexpr std::string_view toString(AdTraceKind k) {
    switch (k) {
        case AdTraceKind::Interstitial:
            return "interstitial";
        case AdTraceKind::Rewarded:
            return "rewarded";
        case AdTraceKind::Banner:
            return "banner";
    }
    return "unknown";
}
constexpr std::string_view toString(AdTraceVerdict v) {
    switch (v) {
        case AdTraceVerdict::Shown:
            return "shown";
        case AdTraceVerdict::Held:
            return "held";
        case AdTraceVerdict::Failed:
            return "failed";
    }
    return "unknown";
}
constexpr std::string_view toString(AdHoldRule r) {
    switch (r) {
        case AdHoldRule::None:
            return "none";
        case AdHoldRule::AdsRemoved:
            return "ads_removed";
        case AdHoldRule::NoAdsWindow:
            return "no_ads_window";
        case AdHoldRule::DailyCap:
            return "daily_cap";
        case AdHoldRule::MinSpacing:
            return "min_spacing";
        case AdHoldRule::LevelThreshold:
            return "level_threshold";
        case AdHoldRule::TimeSinceFirstLaunch:
            return "time_since_first_launch";
        case AdHoldRule::LevelBand:
            return "level_band";
        case AdHoldRule::AnotherAdOnScreen:
            return "another_ad_on_screen";
        case AdHoldRule::NoFill:
            return "no_fill";
        case AdHoldRule::NotDuringPlay:
            return "not_during_play";
        case AdHoldRule::BannerVersion:
            return "banner_version";
    }
    return "unknown";
}

}  // namespace zephra::sdk
