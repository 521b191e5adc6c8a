/*
 * Plays the part of an ad mediation SDK: public calls take mu_, change state and queue timed tasks
 * on loop_, and the answers reach listeners later as events. Tasks run with mu_ held and check a
 * generation or serial number first, so work queued for a replaced banner or closed ad does
 * nothing. A full-screen ad moves from its unit into showing_, is displayed, counts down, closes
 * and is then reported hidden, while each banner keeps its own record and refresh chain.
 * Initialisation has to complete before loads and shows can succeed. Outcomes come from one seeded
 * generator, so the order of the draws shapes a run.
 */
#include "host/adnet/SimMediationSdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/log/Log.h"

namespace host::adnet {

namespace {

// Delays of the SDK's own steps (ms): answers that need no demand source, display and close.
constexpr int kQuickAnswerMs = 30;
// The ad already occupies showing_ during this delay, but it counts as displayed, and pays, only
// when the delay is over.
constexpr int kDisplayMinMs = 120;
constexpr int kDisplayMaxMs = 300;
constexpr int kDisplayFailMinMs = 100;
constexpr int kDisplayFailMaxMs = 400;
// showing_ is already empty during this delay, so another show can be accepted before the hidden
// event goes out.
constexpr int kHideMs = 80;

// Builds a label from the source name and the format key: "Some Source" gives "some_source_", then
// the key, then "_test". Each char passes through unsigned char because tolower is undefined for
// negative values.
std::string placementOf(const std::string& source, AdFormat format) {
    std::string p;
    for (char c : source)
        p += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return p + "_" + std::string(FormatKey(format)) + "_test";
}

}  // namespace

// loop_ keeps references to mu_ and clock_, so both have to outlive it.
SimMediationSdk::SimMediationSdk(Options options)
    : options_(std::move(options)),
      profile_(options_.profile),
      clock_(options_.clock ? *options_.clock : systemClock_),
      random_(options_.seed),
      loop_(mu_, clock_, [this](std::vector<Emit>& emits) { deliver(emits); }) {
    // Started from the body, once the members are built, because the worker locks mu_ and may read
    // the clock straight away.
    if (options_.mode == Mode::Threaded) loop_.start();
}

SimMediationSdk::~SimMediationSdk() {
    // Joins the worker before the state its tasks use is torn down. stop() locks mu_ itself, so it
    // must be called without that lock.
    loop_.stop();
}

// ---- time, randomness, the task queue ----

int64_t SimMediationSdk::nowLocked() const {
    return clock_.now_utc_ms();
}

// The caller holds mu_. A negative delay counts as 0, and even a zero delay doesn't run inside the
// call: the task waits for the worker or the next pump(). At clock time 1000 a delay of 80 falls
// due at 1080; tasks due at the same time run in the order they were queued.
void SimMediationSdk::schedule(int64_t delayMs, std::function<void()> run) {
    loop_.schedule(nowLocked() + std::max<int64_t>(0, delayMs), std::move(run));
}

// The loop hands out queued events after a task returns, so emit is called from inside tasks. That
// is why even immediate answers go through schedule first.
void SimMediationSdk::emit(Emit e) {
    loop_.emit(std::move(e));
}

// The divisor is 2^32, so u lies in [0, 1) and a test such as uniform(0, 1) < 1 succeeds on every
// draw. With min 2, max 4 and a raw draw of 2147483648, u is 0.5 and the result 3. Equal bounds
// still use up a draw.
double SimMediationSdk::uniform(double min, double max) {
    const double u = static_cast<double>(random_.next_u32()) / 4294967296.0;
    return min + (max - min) * u;
}

// Rounds to the nearest millisecond, so maxMs itself can come out although uniform stays below it.
int64_t SimMediationSdk::latency(int minMs, int maxMs) {
    return static_cast<int64_t>(std::llround(uniform(minMs, maxMs)));
}

// config_ receives its country when initialisation completes; until then the profile's own country
// selects the figures.
const FormatProfile& SimMediationSdk::fmt(AdFormat f) const {
    return profile_.format(f, initialized_ ? config_.countryCode : profile_.country);
}

// Weighted choice: r is drawn over the sum of the weights, then each weight is subtracted until r
// falls inside one. With weights 70, 20 and 10 and r = 75, the first is passed, r becomes 5, and
// the second is picked. The weights need not add up to 100.
std::string SimMediationSdk::pickSource(const FormatProfile& f) {
    double total = 0;
    for (const auto& [name, w] : f.sources) total += w;
    double r = uniform(0, total);
    for (const auto& [name, w] : f.sources) {
        if (r < w) return name;
        r -= w;
    }
    // Reached when the list is empty, when the weights sum to zero, or when rounding leaves r just
    // past the last weight.
    return f.sources.empty() ? std::string("AppLovin") : f.sources.back().first;
}

// Called by the loop with mu_ released, so a handler can call back into the SDK without
// deadlocking. deliverMu_ is held for the whole batch and is recursive, so a handler may also call
// removeListener. Lock order is deliverMu_ first, then mu_.
void SimMediationSdk::deliver(std::vector<Emit>& emits) {
    std::lock_guard<std::recursive_mutex> guard(deliverMu_);
    for (Emit& e : emits) {
        std::vector<std::weak_ptr<MediationListener>> targets;
        {
            // The list is copied afresh for each event, so a listener added while one event is
            // handled receives the next event of the same batch.
            std::lock_guard<std::mutex> lock(mu_);
            targets = listeners_;
        }
        for (const auto& weak : targets) {
            // The shared pointer keeps the listener alive during its call; one that has already
            // been destroyed is skipped.
            std::shared_ptr<MediationListener> l = weak.lock();
            if (!l) continue;
            {
                // A handler may have removed this listener (or another) a moment ago.
                std::lock_guard<std::mutex> lock(mu_);
                if (std::find(listenerKeys_.begin(), listenerKeys_.end(), l.get()) == listenerKeys_.end())
                    continue;
            }
            e(*l);
        }
    }
}

int SimMediationSdk::pump() {
    // In threaded mode the worker runs the tasks, so this does nothing. Otherwise the result
    // counts events handed out, not tasks run, and a zero-delay task queued by another task runs
    // within the same pump.
    if (options_.mode != Mode::Deterministic) return 0;
    return loop_.pump();
}

// ---- initialisation and listeners ----

void SimMediationSdk::setSdkKey(const std::string& key) {
    // Must come before initialize(), which checks the key once.
    std::lock_guard<std::mutex> lock(mu_);
    sdkKey_ = key;
}

void SimMediationSdk::initialize() {
    std::lock_guard<std::mutex> lock(mu_);
    if (initStarted_) return;
    // Set before the checks below, so a call that stops at a missing key or at the fault switch
    // still uses up the one attempt; later calls return above.
    initStarted_ = true;
    if (sdkKey_.empty()) {
        engine::log::error("adnet: initialize without an SDK key; the SDK stays uninitialised");
        return;
    }
    if (profile_.faults.neverInitialize) {
        engine::log::warning("adnet: fault switch on: initialisation never completes");
        return;
    }
    // initialized_ turns true when this task runs, not when initialize() returns, so loads and
    // shows made in between are answered with kNotInitialized.
    schedule(latency(profile_.initMinMs, profile_.initMaxMs), [this] {
        initialized_ = true;
        config_.countryCode = profile_.country;
        // The event runs after mu_ is released, so it carries its own copy of the configuration.
        SdkConfiguration c = config_;
        engine::log::debug("adnet: initialised, country " + c.countryCode);
        emit([c](MediationListener& l) { l.onSdkInitialized(c); });
    });
}

bool SimMediationSdk::isInitialized() const {
    std::lock_guard<std::mutex> lock(mu_);
    return initialized_;
}

SdkConfiguration SimMediationSdk::configuration() const {
    std::lock_guard<std::mutex> lock(mu_);
    return config_;
}

// The listener is held weakly, so the caller has to keep it alive. One added after initialisation
// gets no repeat of the initialised event.
void SimMediationSdk::addListener(std::shared_ptr<MediationListener> listener) {
    if (!listener) return;
    std::lock_guard<std::mutex> lock(mu_);
    // Adding the same listener twice has no effect, so it hears each event once.
    if (std::find(listenerKeys_.begin(), listenerKeys_.end(), listener.get()) != listenerKeys_.end()) return;
    listenerKeys_.push_back(listener.get());
    listeners_.push_back(listener);
}

void SimMediationSdk::removeListener(const MediationListener* listener) {
    // Taken before mu_, in the same order as deliver. A call from another thread waits for the
    // batch being delivered, so the listener gets no event after this returns; a call from a
    // handler passes because the mutex is recursive.
    std::lock_guard<std::recursive_mutex> guard(deliverMu_);
    std::lock_guard<std::mutex> lock(mu_);
    for (size_t i = 0; i < listenerKeys_.size(); ++i) {
        if (listenerKeys_[i] != listener) continue;
        // listenerKeys_ and listeners_ run in parallel by index, so both lose the same position.
        listenerKeys_.erase(listenerKeys_.begin() + static_cast<std::ptrdiff_t>(i));
        listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// ---- interstitial and rewarded ----

void SimMediationSdk::loadInterstitial(const std::string& adUnitId) {
    loadFullScreen(AdFormat::Interstitial, adUnitId);
}
void SimMediationSdk::loadRewardedAd(const std::string& adUnitId) {
    loadFullScreen(AdFormat::Rewarded, adUnitId);
}

// Common path of both full-screen formats. A call ends in one loaded or load-failed event, unless
// a load of the unit is already under way or the hang fault is on.
void SimMediationSdk::loadFullScreen(AdFormat format, const std::string& adUnitId) {
    std::lock_guard<std::mutex> lock(mu_);
    // Answers a refused request after a short delay, not from within the call. These refusals
    // don't count in stats_.loads or noFills.
    auto failSoon = [&](int code, std::string message) {
        schedule(kQuickAnswerMs, [this, format, adUnitId, code, message] {
            AdError err{code, message};
            if (format == AdFormat::Interstitial)
                emit([adUnitId, err](MediationListener& l) { l.onInterstitialLoadFailed(adUnitId, err); });
            else
                emit([adUnitId, err](MediationListener& l) { l.onRewardedAdLoadFailed(adUnitId, err); });
        });
    };
    // A unit takes the format of its first load after initialisation, and a load in the other
    // format is refused from then on. A load refused before initialisation creates no unit entry.
    auto found = units_.find(adUnitId);
    if (found != units_.end() && found->second.format != format) {
        engine::log::warning("adnet: ad unit " + adUnitId + " is a " +
                             std::string(FormatKey(found->second.format)) + " unit, not " +
                             std::string(FormatKey(format)));
        return failSoon(AdErrorCode::kInvalidAdUnit, "Ad unit of another format");
    }
    if (!initialized_) return failSoon(AdErrorCode::kNotInitialized, "SDK not initialized");
    Unit& u = units_[adUnitId];
    u.format = format;
    if (u.loading) return;  // the load under way answers
    const int64_t now = nowLocked();
    // Repeating a load while an ad is held starts no new load and doesn't extend the expiry. An ad
    // whose expiresAt equals now counts as expired and is dropped below.
    if (u.ad && now < u.expiresAt) {
        // Already holding a ready ad: it is reported again.
        AdInfo info = *u.ad;
        schedule(kQuickAnswerMs, [this, format, adUnitId, info] {
            if (format == AdFormat::Interstitial)
                emit([adUnitId, info](MediationListener& l) { l.onInterstitialLoaded(adUnitId, info); });
            else
                emit([adUnitId, info](MediationListener& l) { l.onRewardedAdLoaded(adUnitId, info); });
        });
        return;
    }
    u.ad.reset();
    u.loading = true;
    // The queued answer applies only while the unit still carries this number.
    const uint64_t gen = ++generation_;
    u.generation = gen;
    ++stats_.loads;
    // loading stays true and no answer is queued, so later loads of this unit return early too,
    // even after the switch is turned off.
    if (profile_.faults.hangOnLoad) return;
    const FormatProfile& f = fmt(format);
    // The same draws for every load, whatever its outcome, so one fault changes nothing else.
    const bool fill = uniform(0, 1) < f.fill && !profile_.faults.noFill;
    // Outcome, source and revenue are settled at request time; the task below only applies them
    // once the latency has passed. Changing the faults meanwhile doesn't alter a load under way.
    AdInfo info;
    info.adUnitId = adUnitId;
    info.adFormat = std::string(FormatName(format));
    info.networkName = pickSource(f);
    info.networkPlacement = placementOf(info.networkName, format);
    info.revenue = uniform(f.revenueMin, f.revenueMax);
    const int64_t expireMs = static_cast<int64_t>(f.expireSeconds * 1000.0);
    schedule(latency(f.latencyMinMs, f.latencyMaxMs), [this, format, adUnitId, gen, fill, info, expireMs] {
        auto it = units_.find(adUnitId);
        if (it == units_.end() || it->second.generation != gen) return;
        Unit& unit = it->second;
        unit.loading = false;
        if (fill) {
            ++stats_.fills;
            unit.ad = info;
            // Lifetime counts from the fill, not the request: requested at 0 with a latency of 800
            // and a lifetime of 60000, the ad expires at 60800.
            unit.expiresAt = nowLocked() + expireMs;
            engine::log::debug("adnet: " + std::string(FormatKey(format)) + " " + adUnitId + " filled by " +
                               info.networkName);
            if (format == AdFormat::Interstitial)
                emit([adUnitId, info](MediationListener& l) { l.onInterstitialLoaded(adUnitId, info); });
            else
                emit([adUnitId, info](MediationListener& l) { l.onRewardedAdLoaded(adUnitId, info); });
        } else {
            // The unit ends up empty and idle. Nothing retries here; the caller has to load again.
            ++stats_.noFills;
            AdError err{AdErrorCode::kNoFill, "No Fill"};
            if (format == AdFormat::Interstitial)
                emit([adUnitId, err](MediationListener& l) { l.onInterstitialLoadFailed(adUnitId, err); });
            else
                emit([adUnitId, err](MediationListener& l) { l.onRewardedAdLoadFailed(adUnitId, err); });
        }
    });
}

// The caller holds mu_. An ad with expiresAt 5000 is ready at 4999 and no longer at 5000. Whether
// another ad is on screen isn't considered here.
bool SimMediationSdk::isReadyLocked(AdFormat format, const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.format != format || !it->second.ad) return false;
    return nowLocked() < it->second.expiresAt;
}

bool SimMediationSdk::isInterstitialReady(const std::string& adUnitId) const {
    std::lock_guard<std::mutex> lock(mu_);
    return isReadyLocked(AdFormat::Interstitial, adUnitId);
}
bool SimMediationSdk::isRewardedAdReady(const std::string& adUnitId) const {
    std::lock_guard<std::mutex> lock(mu_);
    return isReadyLocked(AdFormat::Rewarded, adUnitId);
}

void SimMediationSdk::showInterstitial(const std::string& adUnitId, const std::string& placement) {
    showFullScreen(AdFormat::Interstitial, adUnitId, placement);
}
void SimMediationSdk::showRewardedAd(const std::string& adUnitId, const std::string& placement) {
    showFullScreen(AdFormat::Rewarded, adUnitId, placement);
}

// The failure is counted at once, while the event follows after delayMs. For refusals made before
// an ad is taken, info holds just the unit id and format.
void SimMediationSdk::failShow(AdFormat format, const std::string& adUnitId, const AdInfo& info, int code,
                               const std::string& message, int64_t delayMs) {
    ++stats_.displayFailures;
    schedule(delayMs, [this, format, adUnitId, info, code, message] {
        AdError err{code, message};
        if (format == AdFormat::Interstitial)
            emit([adUnitId, err, info](MediationListener& l) {
                l.onInterstitialDisplayFailed(adUnitId, err, info);
            });
        else
            emit([adUnitId, err, info](MediationListener& l) {
                l.onRewardedAdDisplayFailed(adUnitId, err, info);
            });
    });
}

// Answers with either a displayed or a display-failed event. The three refusals come before the ad
// is taken from its unit, so a ready ad refused because another is showing stays available.
void SimMediationSdk::showFullScreen(AdFormat format, const std::string& adUnitId,
                                     const std::string& placement) {
    std::lock_guard<std::mutex> lock(mu_);
    AdInfo info;
    info.adUnitId = adUnitId;
    info.adFormat = std::string(FormatName(format));
    if (!initialized_)
        return failShow(format, adUnitId, info, AdErrorCode::kNotInitialized, "SDK not initialized",
                        kQuickAnswerMs);
    if (showing_)
        return failShow(format, adUnitId, info, AdErrorCode::kDisplayFailed, "Another ad is already showing",
                        kQuickAnswerMs);
    if (!isReadyLocked(format, adUnitId))
        return failShow(format, adUnitId, info, AdErrorCode::kAdNotReady, "Ad not ready", kQuickAnswerMs);
    Unit& u = units_[adUnitId];
    info = *u.ad;
    // Removed before the failure draw, so a display that fails uses up the ad too and a new load
    // is needed. The copy into info has to come first.
    u.ad.reset();  // an ad shows once
    const FormatProfile& f = fmt(format);
    // The draw stands before the fault switch so that it is made either way, and both outcomes
    // then take one more draw for their delay. The switch therefore doesn't shift the random
    // sequence at this point.
    const bool fails = uniform(0, 1) < f.displayFailure || profile_.faults.displayFails;
    if (fails)
        return failShow(format, adUnitId, info, AdErrorCode::kDisplayFailed, "Failed to display ad",
                        latency(kDisplayFailMinMs, kDisplayFailMaxMs));
    Showing s;
    s.format = format;
    s.adUnitId = adUnitId;
    s.info = info;
    s.placement = placement;
    s.shownAt = nowLocked();
    s.countdownMs = static_cast<int64_t>(f.countdownSeconds * 1000.0);
    s.serial = ++showSerial_;
    // Occupied from here, before the ad is displayed, so a second show during the display delay is
    // refused.
    showing_ = s;
    showingUp_.store(true, std::memory_order_release);
    const uint64_t serial = s.serial;
    schedule(latency(kDisplayMinMs, kDisplayMaxMs), [this, serial] { displayedLocked(serial); });
}

// Impression and revenue are counted here, not in showFullScreen, so a failed display pays
// nothing. The displayed event is queued ahead of the revenue event.
void SimMediationSdk::displayedLocked(uint64_t serial) {
    if (!showing_ || showing_->serial != serial) return;
    Showing& s = *showing_;
    s.displayed = true;
    s.shownAt = nowLocked();  // the countdown runs from the moment it is on screen
    ++stats_.impressions[static_cast<int>(s.format)];
    stats_.revenue += s.info.revenue;
    const std::string id = s.adUnitId;
    const AdInfo info = s.info;
    if (s.format == AdFormat::Interstitial) {
        emit([id, info](MediationListener& l) { l.onInterstitialDisplayed(id, info); });
        emit([id, info](MediationListener& l) { l.onInterstitialRevenuePaid(id, info); });
    } else {
        emit([id, info](MediationListener& l) { l.onRewardedAdDisplayed(id, info); });
        emit([id, info](MediationListener& l) { l.onRewardedAdRevenuePaid(id, info); });
    }
    // The task carries this run number so that countdownEndLocked can tell whether its countdown
    // is still the current one. Interstitials get the task as well, but it ends there without
    // effect.
    const uint64_t run = s.countdownRun;
    schedule(s.countdownMs, [this, serial, run] { countdownEndLocked(serial, run); });
    if (options_.viewer == Viewer::Auto) planViewerLocked(s);
}

// Decides the simulated viewer's whole visit in advance. With a 30 s countdown, a viewer who
// completes and views for 2 s more closes at 32 s; one who quits with early = 0.5 closes at 15 s,
// before the reward.
void SimMediationSdk::planViewerLocked(const Showing& s) {
    const FormatProfile& f = fmt(s.format);
    const uint64_t serial = s.serial;
    const double countdown = static_cast<double>(s.countdownMs) / 1000.0;
    const bool clicks = uniform(0, 1) < f.clickRate;
    // An interstitial skips the completion draw, so its plan takes three draws and a rewarded one
    // four. view and early are both drawn whichever is used, so completing or not leaves the
    // sequence unchanged.
    const bool completes = s.format == AdFormat::Interstitial || uniform(0, 1) < f.rewardCompletion;
    const double view = uniform(f.viewMinSeconds, f.viewMaxSeconds);
    const double early = uniform(0.2, 0.9);
    const double closeAt = completes ? countdown + view : countdown * early;
    if (clicks) {
        // Multiplying by 500 puts the click halfway to the close in milliseconds: closeAt 32 gives
        // 16000. An ad already clicked isn't counted again, and an interstitial click changes the
        // counter without raising an event.
        schedule(static_cast<int64_t>(closeAt * 500.0), [this, serial] {
            if (!showing_ || showing_->serial != serial || showing_->clicked) return;
            showing_->clicked = true;
            ++stats_.clicks;
            if (showing_->format == AdFormat::Rewarded) {
                const std::string id = showing_->adUnitId;
                const AdInfo info = showing_->info;
                emit([id, info](MediationListener& l) { l.onRewardedAdClicked(id, info); });
            }
        });
    }
    schedule(static_cast<int64_t>(closeAt * 1000.0), [this, serial] {
        // The ad may have been closed by hand and another opened since; the serial keeps this plan
        // from closing the newer one.
        if (showing_ && showing_->serial == serial) closeLocked(!showing_->rewarded);
    });
}

// Grants the reward at most once per ad, and only for the rewarded format. A task from an ad that
// has closed, or from a countdown no longer current, stops at the first check.
void SimMediationSdk::countdownEndLocked(uint64_t serial, uint64_t run) {
    if (!showing_ || !showing_->countdownCurrent(serial, run)) return;
    Showing& s = *showing_;
    if (s.format != AdFormat::Rewarded || s.rewarded) return;
    s.rewarded = true;
    s.asking = false;  // nothing is lost by closing now
    ++stats_.rewards;
    const std::string id = s.adUnitId;
    const AdInfo info = s.info;
    emit([id, info](MediationListener& l) { l.onRewardedAdRewardReceived(id, info); });
}

// Details are copied out before showing_ is cleared because the hidden event still needs them.
// Clearing it also disarms the tasks queued under its serial. early affects only the log line.
void SimMediationSdk::closeLocked(bool early) {
    if (!showing_) return;
    const AdFormat format = showing_->format;
    const std::string id = showing_->adUnitId;
    const AdInfo info = showing_->info;
    if (early) engine::log::debug("adnet: " + std::string(FormatKey(format)) + " " + id + " closed early");
    showing_.reset();
    showingUp_.store(false, std::memory_order_release);
    schedule(kHideMs, [this, format, id, info] {
        if (format == AdFormat::Interstitial)
            emit([id, info](MediationListener& l) { l.onInterstitialHidden(id, info); });
        else
            emit([id, info](MediationListener& l) { l.onRewardedAdHidden(id, info); });
    });
}

// ---- the user's actions on a full-screen ad ----

bool SimMediationSdk::pressClose() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!showing_) return false;
    // An Asked result leaves the ad up and still returns true; answerClose then settles it.
    switch (showing_->pressClose(nowLocked())) {
        case FullScreenShow::Press::Refused:
            return false;
        case FullScreenShow::Press::Close:
            closeLocked(false);
            return true;
        case FullScreenShow::Press::Asked:
            return true;
    }
    return false;
}

bool SimMediationSdk::answerClose(bool closeWithoutReward) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!showing_ || !showing_->asking) return false;
    if (closeWithoutReward) {
        // No reward can follow, because the countdown task will no longer find this ad in
        // showing_.
        closeLocked(true);
        return true;
    }
    // keepWatching gives the remaining milliseconds, which become the delay of a new countdown
    // task: 12000 left means the reward comes 12 s from now. The run number is read afterwards so
    // that the task carries the resumed countdown's number.
    const int64_t left = showing_->keepWatching(nowLocked());
    const uint64_t serial = showing_->serial, run = showing_->countdownRun;
    schedule(left, [this, serial, run] { countdownEndLocked(serial, run); });
    return true;
}

bool SimMediationSdk::pressAd() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!showing_ || !showing_->displayed) return false;
    const uint64_t serial = showing_->serial;
    // Queued so that the event leaves through the loop. Each press counts while the ad stays up,
    // unlike the automatic viewer's click. The call returns true even if the ad closes before the
    // task runs.
    schedule(0, [this, serial] {
        if (!showing_ || showing_->serial != serial) return;
        showing_->clicked = true;
        ++stats_.clicks;
        if (showing_->format == AdFormat::Rewarded) {
            const std::string id = showing_->adUnitId;
            const AdInfo info = showing_->info;
            emit([id, info](MediationListener& l) { l.onRewardedAdClicked(id, info); });
        }
    });
    return true;
}

FullScreenAd SimMediationSdk::fullScreenAd() const {
    if (!showingUp_.load(std::memory_order_acquire)) return {};  // asked every frame: no lock for "none"
    std::lock_guard<std::mutex> lock(mu_);
    FullScreenAd a;
    // Checked again under the lock, since the ad may have closed after the flag was read.
    if (!showing_) return a;
    const Showing& s = *showing_;
    s.describe(a, nowLocked());
    a.networkName = s.info.networkName;
    a.placement = s.placement;
    return a;
}

// ---- banners ----

void SimMediationSdk::createBanner(const std::string& adUnitId, BannerPosition position) {
    std::lock_guard<std::mutex> lock(mu_);
    Banner& b = banners_[adUnitId];
    // Creating a unit's banner again discards its ad and settings. The new generation, which must
    // be set before the load reads it, cuts off loads and refreshes queued for the old record.
    b = Banner{};
    b.position = position;
    b.generation = ++generation_;
    lastBanner_ = adUnitId;
    loadBannerLocked(adUnitId);
}

void SimMediationSdk::loadBannerLocked(const std::string& adUnitId) {
    Banner& b = banners_[adUnitId];
    const uint64_t gen = b.generation;
    b.loading = true;
    // This path queues no refresh, so a banner created before initialisation completes stays empty
    // until it is created again.
    if (!initialized_) {
        schedule(kQuickAnswerMs, [this, adUnitId, gen] {
            auto it = banners_.find(adUnitId);
            if (it == banners_.end() || it->second.generation != gen) return;
            it->second.loading = false;
            AdError err{AdErrorCode::kNotInitialized, "SDK not initialized"};
            emit([adUnitId, err](MediationListener& l) { l.onBannerLoadFailed(adUnitId, err); });
        });
        return;
    }
    ++stats_.loads;
    // With no answer queued there is no refresh either, so the banner stays in the loading state
    // until it is created again.
    if (profile_.faults.hangOnLoad) return;
    const FormatProfile& f = fmt(AdFormat::Banner);
    const bool fill = uniform(0, 1) < f.fill && !profile_.faults.noFill;
    AdInfo info;
    info.adUnitId = adUnitId;
    info.adFormat = std::string(FormatName(AdFormat::Banner));
    info.networkName = pickSource(f);
    info.networkPlacement = placementOf(info.networkName, AdFormat::Banner);
    info.revenue = uniform(f.revenueMin, f.revenueMax);
    schedule(latency(f.latencyMinMs, f.latencyMaxMs), [this, adUnitId, gen, fill, info] {
        auto it = banners_.find(adUnitId);
        if (it == banners_.end() || it->second.generation != gen) return;
        Banner& banner = it->second;
        banner.loading = false;
        if (fill) {
            ++stats_.fills;
            banner.ad = info;
            // Each fill is a new ad with its own impression: paid now if the banner is visible,
            // otherwise when it is next shown.
            banner.impressionPaid = false;
            emit([adUnitId, info](MediationListener& l) { l.onBannerLoaded(adUnitId, info); });
            if (banner.visible) payBannerImpressionLocked(adUnitId, banner);
        } else {
            // A failed refresh leaves banner.ad alone, so the previous ad stays in the view.
            ++stats_.noFills;
            AdError err{AdErrorCode::kNoFill, "No Fill"};
            emit([adUnitId, err](MediationListener& l) { l.onBannerLoadFailed(adUnitId, err); });
        }
        // Queued after fills and failures alike, so the period runs from the answer: with a
        // latency of 500 ms and a 30 s period, the next request comes 30.5 s after the last.
        scheduleRefreshLocked(adUnitId, gen);
    });
}

// Keeps one chain of timers per banner generation. With checks at 30 s and 60 s, a banner hidden
// at 10 s and shown at 40 s gets its new ad requested at 60 s, not on being shown.
void SimMediationSdk::scheduleRefreshLocked(const std::string& adUnitId, uint64_t gen) {
    const int64_t every = static_cast<int64_t>(fmt(AdFormat::Banner).refreshSeconds * 1000.0);
    schedule(every, [this, adUnitId, gen] {
        auto it = banners_.find(adUnitId);
        if (it == banners_.end() || it->second.generation != gen || it->second.loading) return;
        // A hidden banner does not refresh; it looks again a period later.
        if (it->second.visible)
            loadBannerLocked(adUnitId);
        else
            scheduleRefreshLocked(adUnitId, gen);
    });
}

// Pays once per loaded ad, however often the banner is hidden and shown. It emits events, so it is
// called from tasks.
void SimMediationSdk::payBannerImpressionLocked(const std::string& adUnitId, Banner& b) {
    if (!b.ad || b.impressionPaid) return;
    b.impressionPaid = true;
    ++stats_.impressions[static_cast<int>(AdFormat::Banner)];
    stats_.revenue += b.ad->revenue;
    const AdInfo info = *b.ad;
    emit([adUnitId, info](MediationListener& l) { l.onBannerRevenuePaid(adUnitId, info); });
}

void SimMediationSdk::setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                              const std::string& value) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        engine::log::warning("adnet: banner " + adUnitId + " was never created (extra parameter " + key +
                             ")");
        return;
    }
    // Other keys are accepted without effect. Only the exact text "true" turns the setting on;
    // "TRUE" or "1" turns it off.
    if (key == "adaptive_banner") it->second.adaptive = value == "true";
}

void SimMediationSdk::setBannerWidth(const std::string& adUnitId, float widthDp) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        engine::log::warning("adnet: banner " + adUnitId + " was never created (width)");
        return;
    }
    it->second.widthDp = widthDp;
}

void SimMediationSdk::updateBannerPosition(const std::string& adUnitId, BannerPosition position) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        engine::log::warning("adnet: banner " + adUnitId + " was never created (position)");
        return;
    }
    it->second.position = position;
}

void SimMediationSdk::showBanner(const std::string& adUnitId) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        engine::log::warning("adnet: banner " + adUnitId + " was never created (show)");
        return;
    }
    it->second.visible = true;
    lastBanner_ = adUnitId;
    const uint64_t gen = it->second.generation;
    // The payment goes through a task so that its event is delivered. A banner hidden, destroyed
    // or created again before the task runs isn't paid by this call.
    schedule(0, [this, adUnitId, gen] {
        auto b = banners_.find(adUnitId);
        if (b != banners_.end() && b->second.generation == gen && b->second.visible)
            payBannerImpressionLocked(adUnitId, b->second);
    });
}

void SimMediationSdk::hideBanner(const std::string& adUnitId) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = banners_.find(adUnitId);
    // The ad and the refresh timer are kept, so showing the banner again needs no new load. An
    // unknown unit is ignored without a warning.
    if (it != banners_.end()) it->second.visible = false;
}

void SimMediationSdk::destroyBanner(const std::string& adUnitId) {
    std::lock_guard<std::mutex> lock(mu_);
    // Queued loads and refreshes find no record and stop. lastBanner_ isn't cleared, so bannerView
    // gives an empty view if this was the last banner created or shown.
    banners_.erase(adUnitId);
}

// Describes the banner most recently created or shown; hiding or destroying it doesn't bring
// another one forward.
BannerView SimMediationSdk::bannerView() const {
    std::lock_guard<std::mutex> lock(mu_);
    BannerView v;
    auto it = banners_.find(lastBanner_);
    if (it == banners_.end()) return v;
    const Banner& b = it->second;
    v.visible = b.visible;
    v.filled = b.ad.has_value();
    v.position = b.position;
    v.widthDp = b.widthDp;
    v.adaptive = b.adaptive;
    v.adUnitId = it->first;
    v.networkName = b.ad ? b.ad->networkName : std::string();
    return v;
}

// ---- switches and counters ----

void SimMediationSdk::setFaults(const AdFaults& faults) {
    std::lock_guard<std::mutex> lock(mu_);
    // Replaces the whole set of switches. neverInitialize is read inside initialize(), so it has
    // to be set before that call.
    profile_.faults = faults;
}

AdProfile SimMediationSdk::profile() const {
    std::lock_guard<std::mutex> lock(mu_);
    return profile_;
}

SimMediationSdk::Stats SimMediationSdk::stats() const {
    std::lock_guard<std::mutex> lock(mu_);
    return stats_;
}

}  // namespace host::adnet
