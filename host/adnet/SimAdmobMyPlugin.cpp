/*
 * Simulates an ad plugin on a clock and a seeded random source: public calls take the lock, record
 * themselves, change state and schedule tasks, and those tasks later change state again and emit
 * listener events. Tasks take no lock themselves and rely on the loop to run them with mu_ held,
 * while deliver() must be entered without it. Pending tasks are not cancelled; they carry a
 * generation, serial or countdown run and do nothing once that number is out of date. Interstitial
 * and rewarded ads go from a slot (loaded) to the single showing_ (on screen), and the banner has
 * its own state and refresh cycle.
 */
#include "host/adnet/SimAdmobMyPlugin.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/log/Log.h"

namespace host::adnet {

namespace {

constexpr int kQuickAnswerMs = 30;  // answers that need no ad server
// An accepted show comes on screen after a random delay between these two.
constexpr int kDisplayMinMs = 120;
constexpr int kDisplayMaxMs = 300;
// Time from the ad's closing to its dismissed event.
constexpr int kDismissMs = 80;
constexpr std::string_view kPublisherPrefix = "ca-app-pub";
constexpr size_t kMaxCalls = 8192;  // calls kept in the record

// Accepts the text anywhere in the id, not only at its start. Other ids get a quick load failure.
bool validUnit(const std::string& id) {
    return id.find(kPublisherPrefix) != std::string::npos;
}

}  // namespace

// A clock passed in the options is used by reference, so it must outlive the plugin. The loop
// starts in the body, when all members exist, because its work reaches them through `this`.
SimAdmobMyPlugin::SimAdmobMyPlugin(Options options)
    : options_(std::move(options)),
      profile_(options_.profile),
      clock_(options_.clock ? *options_.clock : systemClock_),
      random_(options_.seed),
      loop_(mu_, clock_, [this](std::vector<Emit>& emits) { deliver(emits); }) {
    calls_.reserve(64);
    if (options_.mode == Mode::Threaded) loop_.start();
}

SimAdmobMyPlugin::~SimAdmobMyPlugin() {
    // Stopped before any member is destroyed, since queued tasks hold `this`.
    loop_.stop();
}

// ---- time, randomness, the task queue ----

int64_t SimAdmobMyPlugin::nowLocked() const {
    return clock_.now_utc_ms();
}

// Takes a delay and queues an absolute due time; a negative delay counts as due now.
void SimAdmobMyPlugin::schedule(int64_t delayMs, std::function<void()> run) {
    loop_.schedule(nowLocked() + std::max<int64_t>(0, delayMs), std::move(run));
}

void SimAdmobMyPlugin::emit(Emit e) {
    loop_.emit(std::move(e));
}

// The 32-bit draw is divided by 2^32, so u is at least 0 and below 1. A test `uniform(0, 1) <
// rate` therefore never passes at rate 0 and always passes at rate 1.
double SimAdmobMyPlugin::uniform(double min, double max) {
    const double u = static_cast<double>(random_.next_u32()) / 4294967296.0;
    return min + (max - min) * u;
}

int64_t SimAdmobMyPlugin::latency(const FormatProfile& f) {
    return static_cast<int64_t>(std::llround(uniform(f.latencyMinMs, f.latencyMaxMs)));
}

// The caller holds mu_. Dropping half at once, 4096 calls when 8192 are held, spares moving the
// whole record on each further call.
void SimAdmobMyPlugin::record(Call call) {
    // A long desktop session keeps its recent calls only.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back(std::move(call));
}

// Holds deliverMu_ for the whole batch, which is what lets setListener() wait for events under
// way. It is recursive so that a listener may call setListener() from inside an event.
void SimAdmobMyPlugin::deliver(std::vector<Emit>& emits) {
    std::lock_guard<std::recursive_mutex> guard(deliverMu_);
    for (Emit& e : emits) {
        std::shared_ptr<IFAdsAdmobMy> l;
        {
            // The listener is looked up again for each event, so a change made during the batch
            // applies to the rest of it. mu_ is released before the event runs, so the listener
            // can call back into the plugin without deadlock.
            std::lock_guard<std::mutex> lock(mu_);
            l = listener_.lock();
        }
        if (l) e(*l);
    }
}

// Runs the loop by hand in Deterministic mode; in other modes it does nothing and returns 0.
int SimAdmobMyPlugin::pump() {
    if (options_.mode != Mode::Deterministic) return 0;
    return loop_.pump();
}

// ---- listener and initialisation ----

void SimAdmobMyPlugin::setListener(std::shared_ptr<IFAdsAdmobMy> listener) {
    // Same lock order as deliver(): deliverMu_ first, then mu_. Reversing it in one place could
    // deadlock the two.
    std::lock_guard<std::recursive_mutex> guard(deliverMu_);
    std::lock_guard<std::mutex> lock(mu_);
    listener_ = listener;
}

// Raises no event; it only sets the flag that initialized() reports.
void SimAdmobMyPlugin::Initialize() {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "Initialize"});
    initialized_ = true;
}

bool SimAdmobMyPlugin::initialized() const {
    std::lock_guard<std::mutex> lock(mu_);
    return initialized_;
}

// ---- interstitial and rewarded ----

void SimAdmobMyPlugin::emitLoadFail(AdFormat format, const std::string& err) {
    if (format == AdFormat::Interstitial)
        emit([err](IFAdsAdmobMy& l) { l.onFullLoadFail(err); });
    else
        emit([err](IFAdsAdmobMy& l) { l.onGiftLoadFail(err); });
}

// Counts both kinds of failed show: one refused because another ad is up and one that failed to
// display.
void SimAdmobMyPlugin::emitShowFail(AdFormat format, const std::string& err) {
    ++stats_.displayFailures;
    if (format == AdFormat::Interstitial)
        emit([err](IFAdsAdmobMy& l) { l.onFullFailedToShow(err); });
    else
        emit([err](IFAdsAdmobMy& l) { l.onGiftFailedToShow(err); });
}

void SimAdmobMyPlugin::loadFull(const std::string& adsId) {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "loadFull", .adsId = adsId});
    loadLocked(AdFormat::Interstitial, adsId);
}

void SimAdmobMyPlugin::loadGift(const std::string& adsId) {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "loadGift", .adsId = adsId});
    loadLocked(AdFormat::Rewarded, adsId);
}

// Starting a load drops the ad the slot held, even if the new load then fails. Exactly one answer
// follows for the newest load, unless the hang switch is on.
void SimAdmobMyPlugin::loadLocked(AdFormat format, const std::string& adsId) {
    Slot& s = slotOf(format);
    s.loading = true;
    s.loaded = false;
    s.adUnitId = adsId;
    const uint64_t gen = ++s.generation;  // a newer load supersedes an answer still on its way
    if (!validUnit(adsId)) {
        schedule(kQuickAnswerMs, [this, format, gen] {
            Slot& slot = slotOf(format);
            if (slot.generation != gen) return;
            slot.loading = false;
            emitLoadFail(format, "Invalid ad unit id");
        });
        return;
    }
    // Comes after the id check, so a bad id is answered even with this switch on. The slot stays
    // in its loading state, and the load is not counted.
    if (profile_.faults.hangOnLoad) return;
    ++stats_.loads;
    const FormatProfile& f = profile_.formats[static_cast<size_t>(format)];
    // The outcome is drawn now, not when the answer lands, so later changes to faults or fill
    // rates leave this load alone. At a fill of 0.85 a draw of 0.40 fills and 0.91 does not.
    const bool fills = !profile_.faults.noFill && uniform(0, 1) < profile_.fillOf(format, adsId);
    schedule(latency(f), [this, format, gen, fills] {
        Slot& slot = slotOf(format);
        if (slot.generation != gen) return;
        slot.loading = false;
        if (!fills) {
            ++stats_.noFills;
            return emitLoadFail(format, "No fill.");
        }
        ++stats_.fills;
        slot.loaded = true;
        const FormatProfile& fp = profile_.formats[static_cast<size_t>(format)];
        // The lifetime runs from the answer, not from the request: 3600 s gives 3,600,000 ms from
        // now.
        slot.expiresAt = nowLocked() + static_cast<int64_t>(fp.expireSeconds * 1000.0);
        if (format == AdFormat::Interstitial)
            emit([](IFAdsAdmobMy& l) { l.onFullLoaded(); });
        else
            emit([](IFAdsAdmobMy& l) { l.onGiftLoaded(); });
    });
}

void SimAdmobMyPlugin::clearCurrFull() {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "clearCurrFull"});
    // The generation stays the same, so a load still under way can fill the slot afterwards.
    full_.loaded = false;
}

void SimAdmobMyPlugin::clearCurrGift() {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "clearCurrGift"});
    gift_.loaded = false;
}

bool SimAdmobMyPlugin::showFull() {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "showFull"});
    return showLocked(AdFormat::Interstitial);
}

bool SimAdmobMyPlugin::showGift() {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "showGift"});
    return showLocked(AdFormat::Rewarded);
}

// False means no ad and no event to come. True means the request was taken, and a showed or
// failed-to-show event follows.
bool SimAdmobMyPlugin::showLocked(AdFormat format) {
    Slot& slot = slotOf(format);
    // An expired ad counts as none, from the exact millisecond of expiry on.
    if (!slot.loaded || nowLocked() >= slot.expiresAt) {
        slot.loaded = false;
        return false;
    }
    // Cleared before the checks below, so a show that fails also uses up the ad and a new load is
    // needed.
    slot.loaded = false;  // an ad shows once
    if (showing_) {
        schedule(kQuickAnswerMs, [this, format] { emitShowFail(format, "An ad is already showing"); });
        return true;
    }
    const FormatProfile& f = profile_.formats[static_cast<size_t>(format)];
    if (profile_.faults.displayFails || uniform(0, 1) < f.displayFailure) {
        schedule(kQuickAnswerMs, [this, format] { emitShowFail(format, "The ad failed to show"); });
        return true;
    }
    Showing s;
    s.format = format;
    s.adUnitId = slot.adUnitId;
    s.shownAt = nowLocked();
    s.countdownMs = static_cast<int64_t>(f.countdownSeconds * 1000.0);
    // Revenue is fixed here in millionths of a currency unit: a draw of 0.0125 gives 12500.
    s.revenueMicros = static_cast<int64_t>(std::llround(uniform(f.revenueMin, f.revenueMax) * 1e6));
    s.serial = ++showSerial_;
    showing_ = s;
    // Mirrors whether showing_ holds an ad, for the lock-free check in fullScreenAd(). The two
    // must change together, here and in closeLocked().
    showingUp_.store(true, std::memory_order_release);
    const uint64_t serial = s.serial;
    schedule(static_cast<int64_t>(std::llround(uniform(kDisplayMinMs, kDisplayMaxMs))),
             [this, serial] { displayedLocked(serial); });
    return true;
}

// The ad is now visible: the close button and taps begin to work, and the countdown starts from
// this moment instead of from the show call.
void SimAdmobMyPlugin::displayedLocked(uint64_t serial) {
    if (!showing_ || showing_->serial != serial) return;
    Showing& s = *showing_;
    s.displayed = true;
    s.shownAt = nowLocked();
    ++stats_.impressions[static_cast<int>(s.format)];
    stats_.revenueMicros += s.revenueMicros;
    // Copied into locals because the event runs later without mu_, when profile_ or showing_ may
    // have changed.
    const int precision = profile_.precisionType;
    const std::string currency = profile_.currencyCode;
    const int64_t micros = s.revenueMicros;
    if (s.format == AdFormat::Interstitial) {
        emit([](IFAdsAdmobMy& l) { l.onFullShowed(); });
        emit([](IFAdsAdmobMy& l) { l.onFullImpresstion(); });
        emit([=](IFAdsAdmobMy& l) { l.onFullPaidEvent(precision, currency, micros); });
    } else {
        emit([](IFAdsAdmobMy& l) { l.onGiftShowed(); });
        emit([](IFAdsAdmobMy& l) { l.onGiftImpresstion(); });
        emit([=](IFAdsAdmobMy& l) { l.onGiftPaidEvent(precision, currency, micros); });
    }
    // The early-close question raises countdownRun, which turns this pending end into a no-op;
    // answerClose() schedules a new one for the time left.
    const uint64_t run = s.countdownRun;
    schedule(s.countdownMs, [this, serial, run] { countdownEndLocked(serial, run); });
    if (options_.viewer == Viewer::Auto) planViewerLocked(s);
}

// Plays the viewer when nobody is at the screen. A viewer who leaves a rewarded ad early closes it
// directly, without the question, and gets no reward.
void SimAdmobMyPlugin::planViewerLocked(const Showing& s) {
    const FormatProfile& f = profile_.formats[static_cast<size_t>(s.format)];
    const uint64_t serial = s.serial;
    const double countdown = static_cast<double>(s.countdownMs) / 1000.0;
    const bool completes = s.format == AdFormat::Interstitial || uniform(0, 1) < f.rewardCompletion;
    // With a 15 s countdown and view time of 0.5 to 2 s, a completed view closes after 15.5 to 17
    // s and an abandoned one after 3 to 13.5 s. A 5 s interstitial with 1 to 4 s closes after 6 to
    // 9 s.
    const double closeAt =
        completes ? countdown + uniform(f.viewMinSeconds, f.viewMaxSeconds) : countdown * uniform(0.2, 0.9);
    schedule(static_cast<int64_t>(closeAt * 1000.0), [this, serial] {
        if (showing_ && showing_->serial == serial) closeLocked();
    });
}

void SimAdmobMyPlugin::countdownEndLocked(uint64_t serial, uint64_t run) {
    if (!showing_ || !showing_->countdownCurrent(serial, run)) return;
    Showing& s = *showing_;
    // An interstitial needs nothing here, as its close button compares the times itself. The
    // second test keeps the reward to one per showing.
    if (s.format != AdFormat::Rewarded || s.rewarded) return;
    s.rewarded = true;
    s.asking = false;
    ++stats_.rewards;
    emit([](IFAdsAdmobMy& l) { l.onGiftReward(); });
}

// Emptying showing_ also disarms the tasks still queued for this ad. A new show is accepted at
// once, even before the dismissed event of this one goes out.
void SimAdmobMyPlugin::closeLocked() {
    if (!showing_) return;
    // Copied first, because the task runs after showing_ has been emptied.
    const AdFormat format = showing_->format;
    showing_.reset();
    showingUp_.store(false, std::memory_order_release);
    schedule(kDismissMs, [this, format] {
        if (format == AdFormat::Interstitial)
            emit([](IFAdsAdmobMy& l) { l.onFullDismissed(); });
        else
            emit([](IFAdsAdmobMy& l) { l.onGiftDismissed(); });
    });
}

// ---- the user's actions on a full-screen ad ----

bool SimAdmobMyPlugin::pressClose() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!showing_) return false;
    switch (showing_->pressClose(nowLocked())) {
        case FullScreenShow::Press::Refused:
            return false;
        case FullScreenShow::Press::Close:
            closeLocked();
            return true;
        // Nothing is scheduled: the countdown stands still until answerClose() is called.
        case FullScreenShow::Press::Asked:
            return true;
    }
    return false;
}

bool SimAdmobMyPlugin::answerClose(bool closeWithoutReward) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!showing_ || !showing_->asking) return false;
    if (closeWithoutReward) {
        closeLocked();
        return true;
    }
    // For a 15 s countdown with the question raised at 6 s and answered at 10 s, the start moves 4
    // s later and 9 s are left.
    const int64_t left = showing_->keepWatching(nowLocked());
    // Read after keepWatching(), which starts a new run; the older number would make the task
    // below do nothing.
    const uint64_t serial = showing_->serial, run = showing_->countdownRun;
    schedule(left, [this, serial, run] { countdownEndLocked(serial, run); });
    return true;
}

// Only marks the ad as clicked for the screen; the listener has no click event for full-screen
// ads.
bool SimAdmobMyPlugin::pressAd() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!showing_ || !showing_->displayed) return false;
    showing_->clicked = true;
    return true;
}

FullScreenAd SimAdmobMyPlugin::fullScreenAd() const {
    if (!showingUp_.load(std::memory_order_acquire)) return {};  // asked every frame: no lock for "none"
    std::lock_guard<std::mutex> lock(mu_);
    FullScreenAd a;
    // Checked again under the lock, since the ad may have closed after the flag was read.
    if (!showing_) return a;
    const Showing& s = *showing_;
    s.describe(a, nowLocked());
    a.networkName = "Google AdMob";
    return a;
}

// ---- banner ----

void SimAdmobMyPlugin::showBanner(const std::string& adsId, int pos, int orien, bool iPad, float dxCenter) {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "showBanner",
            .adsId = adsId,
            .pos = pos,
            .orien = orien,
            .iPad = iPad,
            .dxCenter = dxCenter});
    banner_.wanted = true;
    banner_.pos = pos;
    banner_.dxCenter = dxCenter;
    banner_.requested = adsId;
    // The new generation ends the previous request's pending load and refresh cycle. An ad already
    // in the view stays there until the new one lands.
    loadBannerLocked(adsId, ++banner_.generation);
}

// The generation is passed in and not raised, because a refresh continues the request that
// showBanner() began.
void SimAdmobMyPlugin::loadBannerLocked(const std::string& adsId, uint64_t gen) {
    if (!validUnit(adsId)) {
        schedule(kQuickAnswerMs, [this, gen] {
            if (banner_.generation != gen) return;
            emit([](IFAdsAdmobMy& l) { l.onBannerLoadFail("Invalid ad unit id"); });
        });
        return;
    }
    if (profile_.faults.hangOnLoad) return;
    ++stats_.loads;
    const FormatProfile& f = profile_.formats[static_cast<size_t>(AdFormat::Banner)];
    const bool fills = !profile_.faults.noFill && uniform(0, 1) < profile_.fillOf(AdFormat::Banner, adsId);
    const int64_t micros = static_cast<int64_t>(std::llround(uniform(f.revenueMin, f.revenueMax) * 1e6));
    // Decided at request time. It separates a failed first load, which is not retried, from a
    // failed refresh, which is.
    const bool refresh = banner_.loadedUnit == adsId;  // the view holds an ad of this unit already
    schedule(latency(f), [this, gen, fills, adsId, micros, refresh] {
        if (banner_.generation != gen) return;
        if (!fills) {
            ++stats_.noFills;
            emit([](IFAdsAdmobMy& l) { l.onBannerLoadFail("No fill."); });
            // A failed refresh keeps the ad on show and tries again a period later.
            if (refresh) scheduleBannerRefreshLocked(gen);
            return;
        }
        ++stats_.fills;
        banner_.loadedUnit = adsId;
        emit([](IFAdsAdmobMy& l) { l.onBannerLoaded(); });
        // Runs for a hidden view too, so the cycle is still alive when the banner is wanted again.
        scheduleBannerRefreshLocked(gen);
        if (!banner_.wanted) return;  // loaded into a hidden view: no impression yet
        ++stats_.impressions[static_cast<int>(AdFormat::Banner)];
        stats_.revenueMicros += micros;
        const int precision = profile_.precisionType;
        const std::string currency = profile_.currencyCode;
        emit([](IFAdsAdmobMy& l) { l.onBannerImpression(); });
        emit([=](IFAdsAdmobMy& l) { l.onBannerPaidEvent(precision, currency, micros); });
    });
}

// Each pass queues at most one successor, so a generation has a single refresh chain. The period
// counts from the last answer: at 60 s, the next request goes out 60 s after it.
void SimAdmobMyPlugin::scheduleBannerRefreshLocked(uint64_t gen) {
    const FormatProfile& f = profile_.formats[static_cast<size_t>(AdFormat::Banner)];
    const int64_t every = static_cast<int64_t>(f.refreshSeconds * 1000.0);
    schedule(every, [this, gen] {
        if (banner_.generation != gen) return;  // a new request replaced the view's unit
        // A hidden view does not refresh; it looks again a period later.
        if (banner_.wanted)
            loadBannerLocked(banner_.loadedUnit, gen);
        else
            scheduleBannerRefreshLocked(gen);
    });
}

void SimAdmobMyPlugin::setBannerPos(int pos, float dxCenter) {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "setBannerPos", .pos = pos, .dxCenter = dxCenter});
    banner_.pos = pos;
    banner_.dxCenter = dxCenter;
}

// Keeps the loaded ad and the generation, so a pending load may still land and report loaded,
// though without an impression or revenue.
void SimAdmobMyPlugin::hideBanner() {
    std::lock_guard<std::mutex> lock(mu_);
    record({.method = "hideBanner"});
    banner_.wanted = false;
}

// Visible needs both a wanted banner and a loaded ad, so a first load shows nothing until it
// lands. Position 0 is top; other values read as bottom.
BannerView SimAdmobMyPlugin::bannerView() const {
    std::lock_guard<std::mutex> lock(mu_);
    BannerView v;
    v.filled = !banner_.loadedUnit.empty();
    v.visible = banner_.wanted && v.filled;
    v.position = banner_.pos == 0 ? BannerPosition::TopCenter : BannerPosition::BottomCenter;
    v.adUnitId = banner_.loadedUnit;
    v.networkName = v.filled ? "Google AdMob" : "";
    return v;
}

// ---- switches and records ----

void SimAdmobMyPlugin::setFaults(const AdmobMyFaults& faults) {
    std::lock_guard<std::mutex> lock(mu_);
    profile_.faults = faults;
}

// Overrides the kind's rate for this unit from its next load. Values outside the range are pulled
// in, so 1.5 becomes 1.
void SimAdmobMyPlugin::setUnitFill(const std::string& adUnitId, double fill) {
    std::lock_guard<std::mutex> lock(mu_);
    profile_.unitFill[adUnitId] = std::clamp(fill, 0.0, 1.0);
}

// Returns a copy taken under the lock, so the caller can read it while the loop goes on. Only the
// calls still kept by record() are in it.
std::vector<SimAdmobMyPlugin::Call> SimAdmobMyPlugin::calls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
}

// Ids come oldest first with repeats kept, so a caller can check the order in which units were
// requested.
std::vector<std::string> SimAdmobMyPlugin::unitsOf(const std::string& method) const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> out;
    for (const Call& c : calls_)
        if (c.method == method) out.push_back(c.adsId);
    return out;
}

SimAdmobMyPlugin::Stats SimAdmobMyPlugin::stats() const {
    std::lock_guard<std::mutex> lock(mu_);
    return stats_;
}

}  // namespace host::adnet
