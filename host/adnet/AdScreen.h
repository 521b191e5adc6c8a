#pragma once
// What the simulated mediation SDK has on screen, for the program that draws it: the full-screen
// ad (format, demand source, countdown, whether it may be closed, the early-close question) and
// the banner strip.

#include <string>

#include "host/adnet/AdProfile.h"
#include "host/adnet/MediationSdk.h"

namespace host::adnet {

// The full-screen ad currently up (up == false when none).
struct FullScreenAd {
    bool up = false;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::string networkName;
    std::string placement;
    double countdownSeconds = 0;  // the whole countdown
    double remainingSeconds = 0;  // left of it (0 once it has run out)
    bool canClose = false;        // the close button closes now (interstitial after its countdown)
    bool asking = false;          // rewarded closed early: the "close without reward?" question is up
    bool rewardEarned = false;    // rewarded: the countdown ran out and the reward was given
    bool clicked = false;
    // Counts shows; a new number means a new ad (for drawing state that belongs to one ad).
    unsigned long long serial = 0;
};

// The banner view as shown (visible == false when hidden, destroyed or never made).
struct BannerView {
    bool visible = false;
    bool filled = false;  // an ad has loaded into the view
    BannerPosition position = BannerPosition::BottomCenter;
    float widthDp = -1;    // set width, -1 when none was set (adaptive)
    bool adaptive = true;  // the "adaptive_banner" extra parameter
    std::string adUnitId;
    std::string networkName;
};

// A stand-in that puts ads on screen: what it shows now and the user's actions on it, for the
// program that draws them. Safe to call from the main thread while the stand-in runs its own.
class AdScreenSource {
public:
    virtual ~AdScreenSource() = default;
    // The full-screen ad up now (up == false when none).
    virtual FullScreenAd fullScreenAd() const = 0;
    // The banner view shown last (visible == false when none).
    virtual BannerView bannerView() const = 0;
    // Close button: closes when allowed, or asks first (rewarded before it earned); true when it acted.
    virtual bool pressClose() = 0;
    // Answers the early-close question: true closes without the reward, false keeps watching.
    virtual bool answerClose(bool closeWithoutReward) = 0;
    // A tap on the ad itself (a click).
    virtual bool pressAd() = 0;
};

}  // namespace host::adnet
