#pragma once
// The mediation SDK as the MAX adapters see it: initialisation with a reported country, banner,
// interstitial and rewarded ad units by id, and one stream of events shared by every listener.
// Events are raised on the SDK's own thread; a listener that needs them on the main thread hands
// them to its own queue.

#include <memory>
#include <string>

namespace host::adnet {

// Where the SDK puts a banner view.
enum class BannerPosition { TopCenter, BottomCenter };

// What the SDK says about one loaded or shown ad.
struct AdInfo {
    std::string adUnitId;
    std::string adFormat;          // "BANNER", "INTER" or "REWARDED"
    std::string networkName;       // demand source that filled it, e.g. "AppLovin", "Google AdMob"
    std::string networkPlacement;  // the demand source's own placement id
    double revenue = 0;            // revenue of one impression, in dollars (0 before it shows)
};

// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
};

// Error codes the SDK reports.
namespace AdErrorCode {
inline constexpr int kNoFill = 204;
inline constexpr int kNetworkTimeout = -1001;
inline constexpr int kNotInitialized = -5201;
inline constexpr int kAdNotReady = -24;
inline constexpr int kDisplayFailed = -23;
inline constexpr int kInvalidAdUnit = -5603;
}  // namespace AdErrorCode

// The configuration reported with the initialised event.
struct SdkConfiguration {
    std::string countryCode;  // two-letter code in upper case, e.g. "US"
};

// Receives the SDK's events (on the SDK's thread). Every handler does nothing unless overridden.
class MediationListener {
public:
    virtual ~MediationListener() = default;

    // The SDK finished initialising.
    virtual void onSdkInitialized(const SdkConfiguration&) {}

    // Banner unit events.
    virtual void onBannerLoaded(const std::string&, const AdInfo&) {}
    virtual void onBannerLoadFailed(const std::string&, const AdError&) {}
    virtual void onBannerRevenuePaid(const std::string&, const AdInfo&) {}

    // Interstitial unit events.
    virtual void onInterstitialLoaded(const std::string&, const AdInfo&) {}
    virtual void onInterstitialLoadFailed(const std::string&, const AdError&) {}
    virtual void onInterstitialDisplayed(const std::string&, const AdInfo&) {}
    virtual void onInterstitialDisplayFailed(const std::string&, const AdError&, const AdInfo&) {}
    virtual void onInterstitialHidden(const std::string&, const AdInfo&) {}
    virtual void onInterstitialRevenuePaid(const std::string&, const AdInfo&) {}

    // Rewarded unit events.
    virtual void onRewardedAdLoaded(const std::string&, const AdInfo&) {}
    virtual void onRewardedAdLoadFailed(const std::string&, const AdError&) {}
    virtual void onRewardedAdDisplayed(const std::string&, const AdInfo&) {}
    virtual void onRewardedAdDisplayFailed(const std::string&, const AdError&, const AdInfo&) {}
    virtual void onRewardedAdClicked(const std::string&, const AdInfo&) {}
    virtual void onRewardedAdRewardReceived(const std::string&, const AdInfo&) {}
    virtual void onRewardedAdHidden(const std::string&, const AdInfo&) {}
    virtual void onRewardedAdRevenuePaid(const std::string&, const AdInfo&) {}
};

// The SDK's calls. Every call may be made from any thread; none blocks on the network.
class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    // Sets the SDK key used by initialize().
    virtual void setSdkKey(const std::string& key) = 0;
    // Starts initialisation; onSdkInitialized follows later (a second call does nothing).
    virtual void initialize() = 0;
    // True once initialisation has completed.
    virtual bool isInitialized() const = 0;
    // The configuration of the completed initialisation (empty country before it).
    virtual SdkConfiguration configuration() const = 0;

    // Adds a listener; the SDK holds it weakly, so a listener that is gone receives nothing.
    virtual void addListener(std::shared_ptr<MediationListener> listener) = 0;
    // Removes a listener; no event starts on it after this returns.
    virtual void removeListener(const MediationListener* listener) = 0;

    // Creates the banner view of a unit (hidden) and starts loading it; it refreshes on its own.
    virtual void createBanner(const std::string& adUnitId, BannerPosition position) = 0;
    // Sets an extra parameter of a banner unit (e.g. "adaptive_banner" = "true").
    virtual void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    // Sets the banner width in dp.
    virtual void setBannerWidth(const std::string& adUnitId, float widthDp) = 0;
    // Moves a created banner.
    virtual void updateBannerPosition(const std::string& adUnitId, BannerPosition position) = 0;
    // Shows / hides a created banner view.
    virtual void showBanner(const std::string& adUnitId) = 0;
    virtual void hideBanner(const std::string& adUnitId) = 0;
    // Destroys a banner view (its pending loads report nothing).
    virtual void destroyBanner(const std::string& adUnitId) = 0;

    // Starts loading an interstitial unit; loaded or load-failed follows.
    virtual void loadInterstitial(const std::string& adUnitId) = 0;
    // True when the unit holds a loaded ad that can still be shown (it may have expired).
    virtual bool isInterstitialReady(const std::string& adUnitId) const = 0;
    // Shows the unit's ad; displayed (then hidden) or display-failed follows.
    virtual void showInterstitial(const std::string& adUnitId, const std::string& placement = {}) = 0;

    // The same for a rewarded unit; clicked and reward-received may come between displayed and hidden.
    virtual void loadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool isRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void showRewardedAd(const std::string& adUnitId, const std::string& placement = {}) = 0;
};

}  // namespace host::adnet
