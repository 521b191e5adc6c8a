#pragma once
// A mediation listener that writes every event it receives as one line ("inter_loaded u1 AppLovin"),
// with the info and error records kept beside it, guarded so a worker thread may call it.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "host/adnet/MediationSdk.h"

namespace adnet_test {

using host::adnet::AdError;
using host::adnet::AdInfo;
using host::adnet::SdkConfiguration;

class RecordingListener : public host::adnet::MediationListener {
public:
    struct Event {
        std::string name;  // e.g. "inter_loaded"
        std::string unit;
        AdInfo info;
        AdError error;
    };

    void onSdkInitialized(const SdkConfiguration& c) override { add({"init", c.countryCode, {}, {}}); }
    void onBannerLoaded(const std::string& id, const AdInfo& i) override {
        add({"banner_loaded", id, i, {}});
    }
    void onBannerLoadFailed(const std::string& id, const AdError& e) override {
        add({"banner_load_failed", id, {}, e});
    }
    void onBannerRevenuePaid(const std::string& id, const AdInfo& i) override {
        add({"banner_revenue", id, i, {}});
    }
    void onInterstitialLoaded(const std::string& id, const AdInfo& i) override {
        add({"inter_loaded", id, i, {}});
    }
    void onInterstitialLoadFailed(const std::string& id, const AdError& e) override {
        add({"inter_load_failed", id, {}, e});
    }
    void onInterstitialDisplayed(const std::string& id, const AdInfo& i) override {
        add({"inter_displayed", id, i, {}});
    }
    void onInterstitialDisplayFailed(const std::string& id, const AdError& e, const AdInfo& i) override {
        add({"inter_display_failed", id, i, e});
    }
    void onInterstitialHidden(const std::string& id, const AdInfo& i) override {
        add({"inter_hidden", id, i, {}});
    }
    void onInterstitialRevenuePaid(const std::string& id, const AdInfo& i) override {
        add({"inter_revenue", id, i, {}});
    }
    void onRewardedAdLoaded(const std::string& id, const AdInfo& i) override {
        add({"rw_loaded", id, i, {}});
    }
    void onRewardedAdLoadFailed(const std::string& id, const AdError& e) override {
        add({"rw_load_failed", id, {}, e});
    }
    void onRewardedAdDisplayed(const std::string& id, const AdInfo& i) override {
        add({"rw_displayed", id, i, {}});
    }
    void onRewardedAdDisplayFailed(const std::string& id, const AdError& e, const AdInfo& i) override {
        add({"rw_display_failed", id, i, e});
    }
    void onRewardedAdClicked(const std::string& id, const AdInfo& i) override {
        add({"rw_clicked", id, i, {}});
    }
    void onRewardedAdRewardReceived(const std::string& id, const AdInfo& i) override {
        add({"rw_reward", id, i, {}});
    }
    void onRewardedAdHidden(const std::string& id, const AdInfo& i) override {
        add({"rw_hidden", id, i, {}});
    }
    void onRewardedAdRevenuePaid(const std::string& id, const AdInfo& i) override {
        add({"rw_revenue", id, i, {}});
    }

    // The names of the events so far, joined by spaces.
    std::string names() const {
        std::lock_guard<std::mutex> lock(mu_);
        std::string s;
        for (const Event& e : events_) s += (s.empty() ? "" : " ") + e.name;
        return s;
    }
    std::vector<Event> events() const {
        std::lock_guard<std::mutex> lock(mu_);
        return events_;
    }
    // The last event named `name`, or an empty one.
    Event last(const std::string& name) const {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto it = events_.rbegin(); it != events_.rend(); ++it)
            if (it->name == name) return *it;
        return {};
    }
    bool has(const std::string& name) const { return !last(name).name.empty(); }
    void clear() {
        std::lock_guard<std::mutex> lock(mu_);
        events_.clear();
    }
    // Waits (on a condition, not a sleep) until an event named `name` arrived; false after a
    // generous bound, so a lost event fails the test instead of hanging it.
    bool waitFor(const std::string& name, int count = 1) {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] {
            int n = 0;
            for (const Event& e : events_) n += e.name == name;
            return n >= count;
        });
    }

private:
    void add(Event e) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            events_.push_back(std::move(e));
        }
        cv_.notify_all();
    }
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<Event> events_;
};

}  // namespace adnet_test
