#pragma once
// A stand-in for the in-house AdMob plugin: loads that fill or fail per ad-unit id after a latency
// (an id without the AdMob publisher prefix fails as an invalid unit), loaded ads that expire, shows
// that display, pay a revenue report in micros, earn the reward and are dismissed, or fail to show;
// a banner view that loads the unit it is given, pays on its impression and, once it holds an ad,
// loads a new one every refresh period (from the profile) while it is shown. Every call is recorded.
// Behaviour comes from an AdmobMyProfile; fault switches can be set at run time.
//
// Like the simulated mediation SDK it runs either Threaded (a worker thread raises each event when
// it falls due on the given clock) or Deterministic (events wait for pump(), which raises those due
// on the caller's thread), and full-screen ads are closed by a simulated viewer (Auto) or only by
// the user actions below (Interactive).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "engine/random/Random.h"
#include "engine/time/Clock.h"
#include "host/adnet/AdScreen.h"
#include "host/adnet/AdmobMyPlugin.h"
#include "host/adnet/AdmobMyProfile.h"
#include "host/adnet/FullScreenShow.h"
#include "host/adnet/SimEventLoop.h"

namespace host::adnet {

class SimAdmobMyPlugin final : public AdmobMyPlugin, public AdScreenSource {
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
        // Time of the plugin (UTC ms); null: the machine's clock. Threaded mode reads it on the worker.
        const engine::Clock* clock = nullptr;
        AdmobMyProfile profile = AdmobMyProfile::Default();
    };

    // One call the game made on the plugin.
    struct Call {
        std::string method{};  // "Initialize", "showBanner", "loadFull", ...
        std::string adsId{};   // the unit, for showBanner / loadFull / loadGift
        int pos = 0;           // showBanner / setBannerPos
        int orien = 0;         // showBanner
        bool iPad = false;     // showBanner
        float dxCenter = 0;    // showBanner / setBannerPos
    };

    // What happened so far.
    struct Stats {
        int loads = 0;
        int fills = 0;
        int noFills = 0;
        int impressions[3] = {0, 0, 0};  // by AdFormat
        int displayFailures = 0;
        int rewards = 0;
        int64_t revenueMicros = 0;
    };

    explicit SimAdmobMyPlugin(Options options);
    ~SimAdmobMyPlugin() override;
    SimAdmobMyPlugin(const SimAdmobMyPlugin&) = delete;
    SimAdmobMyPlugin& operator=(const SimAdmobMyPlugin&) = delete;

    void setListener(std::shared_ptr<IFAdsAdmobMy> listener) override;
    void Initialize() override;
    void setBannerPos(int pos, float dxCenter) override;
    void showBanner(const std::string& adsId, int pos, int orien, bool iPad, float dxCenter) override;
    void hideBanner() override;
    void clearCurrFull() override;
    void loadFull(const std::string& adsId) override;
    bool showFull() override;
    void clearCurrGift() override;
    void loadGift(const std::string& adsId) override;
    bool showGift() override;

    // Deterministic mode: raises every event due by the clock's time on this thread; the number
    // raised. Threaded mode: 0.
    int pump();

    // The full-screen ad up now and the banner view.
    FullScreenAd fullScreenAd() const override;
    BannerView bannerView() const override;
    // User actions on the full-screen ad, as on the mediation SDK's test ads: true when the press
    // did something.
    bool pressClose() override;
    bool answerClose(bool closeWithoutReward) override;
    bool pressAd() override;

    // Fault switches, applied from the next call on.
    void setFaults(const AdmobMyFaults& faults);
    // Sets the fill rate of one ad unit (0 never fills, 1 always).
    void setUnitFill(const std::string& adUnitId, double fill);
    // The calls so far, in order (the most recent few thousand).
    std::vector<Call> calls() const;
    // The units of the loads of one method ("loadFull", "loadGift", "showBanner"), in order.
    std::vector<std::string> unitsOf(const std::string& method) const;
    Stats stats() const;
    bool initialized() const;

private:
    using Emit = std::function<void(IFAdsAdmobMy&)>;

    struct Slot {
        bool loading = false;
        bool loaded = false;
        std::string adUnitId;
        int64_t expiresAt = 0;
        uint64_t generation = 0;
    };
    struct Banner {
        bool wanted = false;
        int pos = 1;
        float dxCenter = 0;
        std::string requested;   // unit of the request under way or last made
        std::string loadedUnit;  // unit of the ad in the view; empty when none
        uint64_t generation = 0;
    };
    struct Showing : FullScreenShow {
        int64_t revenueMicros = 0;
    };

    int64_t nowLocked() const;
    void schedule(int64_t delayMs, std::function<void()> run);
    void emit(Emit e);
    double uniform(double min, double max);
    int64_t latency(const FormatProfile& f);
    Slot& slotOf(AdFormat format) { return format == AdFormat::Interstitial ? full_ : gift_; }
    void record(Call call);

    void loadLocked(AdFormat format, const std::string& adsId);
    bool showLocked(AdFormat format);
    void displayedLocked(uint64_t serial);
    void planViewerLocked(const Showing& s);
    void countdownEndLocked(uint64_t serial, uint64_t run);
    void closeLocked();
    void loadBannerLocked(const std::string& adsId, uint64_t generation);
    void scheduleBannerRefreshLocked(uint64_t generation);
    void emitLoadFail(AdFormat format, const std::string& err);
    void emitShowFail(AdFormat format, const std::string& err);

    void deliver(std::vector<Emit>& emits);

    const Options options_;
    AdmobMyProfile profile_;
    engine::SystemClock systemClock_;
    const engine::Clock& clock_;

    mutable std::mutex mu_;
    engine::Random random_;
    bool initialized_ = false;
    Slot full_, gift_;
    Banner banner_;
    std::optional<Showing> showing_;
    // Whether showing_ holds an ad: the per-frame "is an ad up" question reads it without the lock.
    std::atomic<bool> showingUp_{false};
    uint64_t showSerial_ = 0;
    Stats stats_;
    std::vector<Call> calls_;
    std::weak_ptr<IFAdsAdmobMy> listener_;

    // Held while events are handed to the listener, so setListener waits for a delivery under way.
    std::recursive_mutex deliverMu_;
    // Declared last: stopped and joined before anything it reads goes away.
    SimEventLoop<Emit> loop_;
};

}  // namespace host::adnet
