#pragma once
// A mediation SDK that behaves like the real service, without a network: initialisation after a
// delay with a reported country; per-unit loads that fill from a weighted demand source or fail
// after a latency; loaded ads that expire (ready is not the same as loaded); shows that display,
// pay a revenue report, may be clicked, may earn the reward, and hide, or fail to display; banner
// views that load, refresh while shown and pay per impression. Behaviour comes from an AdProfile.
//
// Two ways to run it. Threaded: a worker thread raises every event when it falls due on the given
// clock (which must be safe to read from any thread). Deterministic: nothing runs until pump(),
// which raises the events due by the clock's time on the caller's thread; with the same seed and
// the same calls the same events come at the same points.
//
// Full-screen ads are closed either by a simulated viewer (Auto: after the countdown and a view
// time from the profile; a rewarded ad is watched to the end at the profile's completion rate) or
// only by the user actions below (Interactive), which the desktop's test-ad screen calls.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "engine/random/Random.h"
#include "engine/time/Clock.h"
#include "host/adnet/AdProfile.h"
#include "host/adnet/AdScreen.h"
#include "host/adnet/FullScreenShow.h"
#include "host/adnet/MediationSdk.h"
#include "host/adnet/SimEventLoop.h"

namespace host::adnet {

class SimMediationSdk final : public MediationSdk, public AdScreenSource {
public:
    // Where events are raised.
    enum class Mode { Threaded, Deterministic };
    // Who closes full-screen ads.
    enum class Viewer { Auto, Interactive };

    // How to run.
    struct Options {
        Mode mode = Mode::Threaded;
        Viewer viewer = Viewer::Auto;
        uint64_t seed = 1;
        // Time of the SDK (UTC ms); null: the machine's clock. Threaded mode reads it on the worker.
        const engine::Clock* clock = nullptr;
        AdProfile profile = AdProfile::Default();
    };

    // What happened so far (for reports and tests).
    struct Stats {
        int loads = 0;                   // load requests that reached a demand source
        int fills = 0;                   // of them, filled
        int noFills = 0;                 // of them, failed
        int impressions[3] = {0, 0, 0};  // by AdFormat
        int displayFailures = 0;
        int clicks = 0;
        int rewards = 0;     // reward-received events
        double revenue = 0;  // sum of revenue reports
    };

    explicit SimMediationSdk(Options options);
    ~SimMediationSdk() override;
    SimMediationSdk(const SimMediationSdk&) = delete;
    SimMediationSdk& operator=(const SimMediationSdk&) = delete;

    void setSdkKey(const std::string& key) override;
    void initialize() override;
    bool isInitialized() const override;
    SdkConfiguration configuration() const override;
    void addListener(std::shared_ptr<MediationListener> listener) override;
    void removeListener(const MediationListener* listener) override;

    void createBanner(const std::string& adUnitId, BannerPosition position) override;
    void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void setBannerWidth(const std::string& adUnitId, float widthDp) override;
    void updateBannerPosition(const std::string& adUnitId, BannerPosition position) override;
    void showBanner(const std::string& adUnitId) override;
    void hideBanner(const std::string& adUnitId) override;
    void destroyBanner(const std::string& adUnitId) override;

    void loadInterstitial(const std::string& adUnitId) override;
    bool isInterstitialReady(const std::string& adUnitId) const override;
    void showInterstitial(const std::string& adUnitId, const std::string& placement = {}) override;
    void loadRewardedAd(const std::string& adUnitId) override;
    bool isRewardedAdReady(const std::string& adUnitId) const override;
    void showRewardedAd(const std::string& adUnitId, const std::string& placement = {}) override;

    // Deterministic mode: raises every event due by the clock's time, in order, on this thread
    // (events a handler causes that are already due come in the same call); the number raised.
    // Threaded mode: nothing (0).
    int pump();

    // The full-screen ad up now, and the banner view of the unit shown last.
    FullScreenAd fullScreenAd() const override;
    BannerView bannerView() const override;

    // User actions on the full-screen ad. Close: an interstitial closes once its countdown ran
    // out; a rewarded ad closes once it earned, and before that asks first (answer with
    // answerClose). True when the press did something.
    bool pressClose() override;
    // Answers the early-close question: true closes without the reward, false keeps watching.
    bool answerClose(bool closeWithoutReward) override;
    // Taps the ad itself (a click; a rewarded ad reports it).
    bool pressAd() override;

    // Fault switches for tests, applied from the next call on.
    void setFaults(const AdFaults& faults);
    Stats stats() const;
    // The profile in use (with the fault switches set last).
    AdProfile profile() const;

private:
    using Emit = std::function<void(MediationListener&)>;

    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        bool loading = false;
        uint64_t generation = 0;  // pending answers of an older generation are dropped
        std::optional<AdInfo> ad;
        int64_t expiresAt = 0;
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        float widthDp = -1;
        bool adaptive = true;
        bool visible = false;
        bool loading = false;
        bool impressionPaid = false;  // the current ad's impression was reported
        uint64_t generation = 0;
        std::optional<AdInfo> ad;
    };
    struct Showing : FullScreenShow {
        AdInfo info;
        std::string placement;
    };

    int64_t nowLocked() const;
    void schedule(int64_t delayMs, std::function<void()> run);
    void emit(Emit e);
    double uniform(double min, double max);
    int64_t latency(int minMs, int maxMs);
    const FormatProfile& fmt(AdFormat f) const;
    std::string pickSource(const FormatProfile& f);

    void loadFullScreen(AdFormat format, const std::string& adUnitId);
    bool isReadyLocked(AdFormat format, const std::string& adUnitId) const;
    void showFullScreen(AdFormat format, const std::string& adUnitId, const std::string& placement);
    void failShow(AdFormat format, const std::string& adUnitId, const AdInfo& info, int code,
                  const std::string& message, int64_t delayMs);
    void displayedLocked(uint64_t serial);
    void countdownEndLocked(uint64_t serial, uint64_t run);
    void closeLocked(bool early);
    void planViewerLocked(const Showing& s);
    void loadBannerLocked(const std::string& adUnitId);
    void payBannerImpressionLocked(const std::string& adUnitId, Banner& b);
    void scheduleRefreshLocked(const std::string& adUnitId, uint64_t generation);

    void deliver(std::vector<Emit>& emits);

    const Options options_;
    AdProfile profile_;
    engine::SystemClock systemClock_;
    const engine::Clock& clock_;

    mutable std::mutex mu_;
    uint64_t generation_ = 0;  // of unit loads and banner refreshes
    engine::Random random_;
    std::string sdkKey_;
    bool initStarted_ = false;
    bool initialized_ = false;
    SdkConfiguration config_;
    std::map<std::string, Unit> units_;
    std::map<std::string, Banner> banners_;
    std::string lastBanner_;
    std::optional<Showing> showing_;
    // Whether showing_ holds an ad: the per-frame "is an ad up" question reads it without the lock.
    std::atomic<bool> showingUp_{false};
    uint64_t showSerial_ = 0;
    Stats stats_;
    std::vector<std::weak_ptr<MediationListener>> listeners_;
    std::vector<const MediationListener*> listenerKeys_;

    // Held while events are handed to listeners, so removeListener waits for a delivery under
    // way (recursive: a handler may remove a listener itself).
    std::recursive_mutex deliverMu_;
    // Declared last: stopped and joined before anything it reads goes away.
    SimEventLoop<Emit> loop_;
};

}  // namespace host::adnet
