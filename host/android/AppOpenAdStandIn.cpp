/*
 * Simulates an app-open ad: one worker thread waits out load delays, while callers configure,
 * show, close and query the ad under a shared mutex. A load turns into a loaded ad, a show uses
 * that ad up, and closing it starts the next load. Both a direct request and a return to the front
 * go through the same show check, so one ad at most is up. Messages are posted after the mutex is
 * released, since a poster calling back into the object would otherwise block on it.
 */
#include "host/android/AppOpenAdStandIn.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/log/Log.h"

namespace host::android {

// Without a count file the configured number is used, raised to at least 1. With one, a missing
// file counts as 0, so the first run returns 1; a stored 4 returns 5.
int AppOpenAdStandIn::countOpening(const Settings& settings) {
    if (settings.open_count_file.empty()) return std::max(1, settings.open_count);
    int count = 0;
    if (std::ifstream in{settings.open_count_file}) {
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const char* end = text.data() + text.size();
        const auto [p, ec] = std::from_chars(text.data(), end, count);
        if (ec != std::errc() || count < 0) {
            engine::log::warning("android: open count file unreadable; counting from the start");
            count = 0;
        }
    }
    // The count stops at 1,000,000,000, so the int cannot overflow.
    count = count < 1'000'000'000 ? count + 1 : count;
    // Writing to a temporary file and renaming it keeps the old count intact if the write fails.
    // The raised count is still returned then, but the next start reads the old one again.
    const std::filesystem::path tmp = settings.open_count_file.string() + ".tmp";
    bool written = false;
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << count << '\n';
        written = static_cast<bool>(out.flush());
    }
    std::error_code ec;
    if (written) std::filesystem::rename(tmp, settings.open_count_file, ec);
    if (!written || ec)
        engine::log::warning("android: open count not saved to " + settings.open_count_file.string());
    return count;
}

AppOpenAdStandIn::AppOpenAdStandIn(Settings settings, Poster poster)
    : settings_(std::move(settings)), poster_(std::move(poster)) {
    openCount_ = countOpening(settings_);
    // Started last, because the worker uses the other members at once.
    worker_ = std::thread([this] { run(); });
}

AppOpenAdStandIn::~AppOpenAdStandIn() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

void AppOpenAdStandIn::post(const char* method, std::string arg) {
    if (poster_) poster_(kBridge, method, std::move(arg), std::chrono::milliseconds(0));
}

// The caller holds mu_. A request during a running load is ignored and does not move its due time.
void AppOpenAdStandIn::startLoadLocked(std::chrono::milliseconds delay) {
    if (loading_ || loaded_ || removed_ || aid_.empty()) return;
    loading_ = true;
    loadDue_ = Clock::now() + delay;
    cv_.notify_all();
}

void AppOpenAdStandIn::run() {
    std::unique_lock lock(mu_);
    while (!stop_) {
        if (!loading_) {
            cv_.wait(lock);
            continue;
        }
        // Checked again after each wake-up, since a wait can end early or the load may have been
        // cancelled meanwhile.
        if (Clock::now() < loadDue_) {
            cv_.wait_until(lock, loadDue_);
            continue;
        }
        // Cleared before the retry below, as startLoadLocked refuses while a load is marked as
        // running.
        loading_ = false;
        ++loadsCompleted_;
        if (removed_) continue;
        if (settings_.fill) {
            loaded_ = true;
            engine::log::info("android: app-open ad loaded");
        } else {
            engine::log::info("android: app-open ad failed to load (no fill); trying again later");
            startLoadLocked(settings_.retry_delay);
        }
    }
}

void AppOpenAdStandIn::configure(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow,
                                 const std::string& aid) {
    std::lock_guard lock(mu_);
    configured_ = true;
    typeShow_ = typeShow;
    showAtOpen_ = showAtOpen;
    isShowFirst_ = isShowFirst;
    deltaTimeShow_ = std::max(0, deltaTimeShow);
    // A new id discards the loaded ad; repeating the same id keeps it.
    if (aid != aid_) {
        aid_ = aid;
        loaded_ = false;
    }
    startLoadLocked(settings_.load_delay);
}

// Values other than 1 are ignored, so removal cannot be undone. An ad already up stays until it is
// closed.
void AppOpenAdStandIn::setRemoveAds(int isRemove) {
    std::lock_guard lock(mu_);
    if (isRemove != 1) return;
    removed_ = true;
    loaded_ = false;
    loading_ = false;
}

void AppOpenAdStandIn::setAllowShow(bool allow) {
    std::lock_guard lock(mu_);
    allowed_ = allow;
}

// Read when a load finishes, so a change also decides a load already under way.
void AppOpenAdStandIn::setFill(bool fill) {
    std::lock_guard lock(mu_);
    settings_.fill = fill;
}

bool AppOpenAdStandIn::isLoaded() const {
    std::lock_guard lock(mu_);
    return loaded_ && !removed_;
}

int AppOpenAdStandIn::loadsCompleted() const {
    std::lock_guard lock(mu_);
    return loadsCompleted_;
}

int AppOpenAdStandIn::openCount() const {
    std::lock_guard lock(mu_);
    return openCount_;
}

bool AppOpenAdStandIn::openAllowedLocked() const {
    return showAtOpen_ >= 1 && openCount_ >= showAtOpen_;
}

int AppOpenAdStandIn::shows() const {
    std::lock_guard lock(mu_);
    return shows_;
}

// The caller holds mu_ and posts the message itself when this returns true. With showAtOpen 3,
// openings 1 and 2 are refused and the third passes.
bool AppOpenAdStandIn::showLocked(bool isShowFirst) {
    if (!loaded_ || removed_ || up_) return false;
    if (!openAllowedLocked()) {
        engine::log::info("android: app-open ad not shown: opening " + std::to_string(openCount_) +
                          " is before showAtOpen " + std::to_string(showAtOpen_));
        return false;
    }
    if (isShowFirst && isShowFirst_ <= 0) {
        engine::log::info("android: app-open ad not shown: the first opening shows none");
        return false;
    }
    loaded_ = false;
    up_ = true;
    clicked_ = false;
    shownAt_ = Clock::now();
    ++serial_;
    ++shows_;
    engine::log::info(std::string("android: app-open ad shown") + (isShowFirst ? " (first opening)" : ""));
    return true;
}

void AppOpenAdStandIn::show(bool isShowFirst) {
    bool shown = false;
    {
        std::lock_guard lock(mu_);
        shown = showLocked(isShowFirst);
    }
    if (shown) post("onShowOpenNative", isShowFirst ? "onFirstAdOpen" : "onAdOpen");
}

void AppOpenAdStandIn::appFocusChanged(bool focused) {
    const char* ask = nullptr;
    bool shownNative = false;
    {
        std::lock_guard lock(mu_);
        // Repeated reports of the same state send nothing; the app starts out as focused.
        if (focused_ == focused) return;
        focused_ = focused;
        if (focused && configured_ && !removed_ && allowed_ && !up_ && openAllowedLocked()) {
            if (typeShow_ == 1 || typeShow_ == 3) {
                // The game's interstitial comes first (mode 3 falls back to this ad itself).
                ask = "showOpenAd";
            } else {
                // The gap runs from the last close, not the last show. With 30 seconds set, a
                // return 25 seconds after closing asks the game instead, and one at 30 may show
                // this ad.
                const bool spaced =
                    !everClosed_ || Clock::now() - lastClosed_ >= std::chrono::seconds(deltaTimeShow_);
                if (loaded_ && spaced) {
                    shownNative = showLocked(false);
                } else {
                    ask = typeShow_ == 2 ? "showOpenAdsRe" : "showOpenAd";
                }
            }
        }
    }
    post(focused ? "gameIsBecomeActive" : "gameIsResignActive", "");
    if (shownNative) post("onShowOpenNative", "onAdOpen");
    if (ask) post(ask, "resume");
}

host::adnet::FullScreenAd AppOpenAdStandIn::fullScreenAd() const {
    std::lock_guard lock(mu_);
    host::adnet::FullScreenAd ad;
    if (!up_) return ad;
    ad.up = true;
    ad.format = host::adnet::AdFormat::Interstitial;
    ad.adUnitId = aid_;
    ad.networkName = "App open";
    ad.placement = "app_open";
    ad.countdownSeconds = settings_.countdown_seconds;
    const double elapsed = std::chrono::duration<double>(Clock::now() - shownAt_).count();
    // With a 5 second countdown, 3 seconds after the show 2 remain and closing is refused; from 5
    // on it stays at 0.
    ad.remainingSeconds = std::max(0.0, settings_.countdown_seconds - elapsed);
    ad.canClose = ad.remainingSeconds <= 0.0;
    ad.clicked = clicked_;
    ad.serial = serial_;
    return ad;
}

bool AppOpenAdStandIn::pressClose() {
    {
        std::lock_guard lock(mu_);
        if (!up_) return false;
        const double elapsed = std::chrono::duration<double>(Clock::now() - shownAt_).count();
        if (elapsed < settings_.countdown_seconds) return false;
        up_ = false;
        everClosed_ = true;
        // Set only on a successful close, as the start of the gap that appFocusChanged measures.
        lastClosed_ = Clock::now();
        // The next ad loads as soon as this one is gone.
        startLoadLocked(settings_.load_delay);
    }
    post("onShowOpenNative", "onAdClose");
    return true;
}

// Only marks the click for fullScreenAd; no message is sent, and the next show clears the mark.
bool AppOpenAdStandIn::pressAd() {
    std::lock_guard lock(mu_);
    if (!up_) return false;
    clicked_ = true;
    return true;
}

}  // namespace host::android
