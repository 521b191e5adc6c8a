#pragma once
// The Android side's own app-open ad as the utility class runs it: configured with a mode, timing
// and ad-unit id, it loads on its own thread after a delay (or fails to fill and tries again),
// shows itself as a full-screen test ad when asked or when the app comes back to the front, and
// reports to the game's bridge object by method name ("onShowOpenNative" with "onFirstAdOpen" /
// "onAdOpen" / "onAdClose"). On a return to the app it sends the life-cycle messages
// ("gameIsResignActive", "gameIsBecomeActive") and, by mode, asks the game for an interstitial
// ("showOpenAd"; "showOpenAdsRe" in mode 2) when its own ad is not the one to show.
//
// The configured launch count ("showAtOpen") and first-opening flag ("isShowFirst") gate it the
// way the utility class does: below that opening of the app (as the Android side counts openings,
// kept in its own small file when one is given) or with showAtOpen below 1 it shows nothing on its
// own and refuses requests; with the first-opening flag at 0 or below it refuses the first-opening
// request but may still show on a return to the app.
//
// The desktop draws the ad through the AdScreenSource interface; the close button closes it once
// its countdown has run out.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/adnet/AdScreen.h"

namespace host::android {

class AppOpenAdStandIn final : public host::adnet::AdScreenSource {
public:
    // Sends one message to a scene object after a delay (the utility class's message path).
    using Poster = std::function<void(std::string object, std::string method, std::string arg,
                                      std::chrono::milliseconds delay)>;

    // The scene object the messages go to.
    static constexpr const char* kBridge = "GameAdsHelperBridge";

    struct Settings {
        // Time a load takes.
        std::chrono::milliseconds load_delay{1500};
        // Time before a failed load is tried again.
        std::chrono::milliseconds retry_delay{5000};
        // Loads fill (false: every load fails, as with no fill).
        bool fill = true;
        // Seconds before the close button closes the ad (0: at once).
        double countdown_seconds = 5.0;
        // Which opening of the app this process is, when no count file is given (1: the first).
        int open_count = 1;
        // The Android side's own count of openings: read, raised by one and written back when the
        // stand-in is made (empty: open_count is used).
        std::filesystem::path open_count_file{};
    };

    AppOpenAdStandIn(Settings settings, Poster poster);
    // Joins the loading thread.
    ~AppOpenAdStandIn() override;
    AppOpenAdStandIn(const AppOpenAdStandIn&) = delete;
    AppOpenAdStandIn& operator=(const AppOpenAdStandIn&) = delete;

    // "configAppOpenAd": mode, launch count to show at, first-opening flag, seconds between shows,
    // ad-unit id. A non-empty id starts loading.
    void configure(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow, const std::string& aid);
    // "setRemoveAds4OpenAds": 1 stops every app-open ad for good.
    void setRemoveAds(int isRemove);
    // "setAllowShowOpen": the game allows an app-open ad now.
    void setAllowShow(bool allow);
    // "isOpenAdLoaded".
    bool isLoaded() const;
    // "showAppOpenAd": shows the loaded ad; nothing when none is loaded, one is up or ads are removed.
    void show(bool isShowFirst);
    // The app lost (false) or regained (true) the front: life-cycle messages, and on return the ad
    // by the configured mode.
    void appFocusChanged(bool focused);
    // Switches filling on or off from now on (fault switch).
    void setFill(bool fill);

    // Which opening of the app this process is, as the Android side counts it.
    int openCount() const;

    // Loads finished so far, and shows so far.
    int loadsCompleted() const;
    int shows() const;

    // AdScreenSource.
    host::adnet::FullScreenAd fullScreenAd() const override;
    host::adnet::BannerView bannerView() const override { return {}; }
    bool pressClose() override;
    bool answerClose(bool) override { return false; }
    bool pressAd() override;

private:
    using Clock = std::chrono::steady_clock;
    void run();
    void startLoadLocked(std::chrono::milliseconds delay);
    bool showLocked(bool isShowFirst);
    // Whether this opening may show an app-open ad at all (showAtOpen reached).
    bool openAllowedLocked() const;
    // Reads, raises and writes the count file; the count this process is.
    static int countOpening(const Settings& settings);
    void post(const char* method, std::string arg);

    Settings settings_;
    Poster poster_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    bool stop_ = false;
    // Configuration.
    bool configured_ = false;
    int typeShow_ = 0, deltaTimeShow_ = 0, showAtOpen_ = 0, isShowFirst_ = 0;
    int openCount_ = 1;
    std::string aid_;
    bool removed_ = false, allowed_ = true, focused_ = true;
    // Loading.
    bool loading_ = false, loaded_ = false;
    Clock::time_point loadDue_{};
    int loadsCompleted_ = 0;
    // On screen.
    bool up_ = false, clicked_ = false;
    Clock::time_point shownAt_{}, lastClosed_{};
    bool everClosed_ = false;
    unsigned long long serial_ = 0;
    int shows_ = 0;
    std::thread worker_;
};

}  // namespace host::android
