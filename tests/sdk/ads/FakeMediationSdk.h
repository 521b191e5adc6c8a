/*
 * Loads, shows and banner calls leave a text in one shared record and have no other effect; the
 * outcome comes when the test passes fire() a function that calls a listener method. Readiness is
 * a separate table the test fills, so a load does not make a unit ready and a show does not use it
 * up. In the same way initialize() is just recorded, and initDone() is what switches the state and
 * announces it. Listeners are held weakly, so whoever registers one must keep it alive to hear
 * events.
 */
#pragma once
// A mediation SDK the test drives by hand: it records calls, answers "ready" as told, and raises
// an event on every listener when the test says so (the adapters queue them, as from any thread).

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/adnet/MediationSdk.h"

namespace adstest {

class FakeMediationSdk final : public host::adnet::MediationSdk {
public:
    std::vector<std::string> calls;  // "loadInterstitial:<id>", "showInterstitial:<id>", ...
    // Keyed by unit id, for interstitials and rewarded ads alike; an id that was not entered
    // counts as not ready.
    std::map<std::string, bool> ready;
    bool initialized = false;
    std::string country = "US";

    void setSdkKey(const std::string& key) override { calls.push_back("setSdkKey:" + key); }
    void initialize() override { calls.push_back("initialize"); }
    bool isInitialized() const override { return initialized; }
    // Until initialized is set the country is empty, so an adapter that reads the configuration
    // too early gets no "US".
    host::adnet::SdkConfiguration configuration() const override { return {initialized ? country : ""}; }
    void addListener(std::shared_ptr<host::adnet::MediationListener> l) override { listeners_.push_back(l); }
    void removeListener(const host::adnet::MediationListener* l) override {
        // Entries whose listener has died go too, since lock() gives null for them; one call can
        // therefore shorten the list by more than one.
        std::erase_if(listeners_, [l](const auto& w) {
            auto s = w.lock();
            return !s || s.get() == l;
        });
    }
    // The position is dropped from the record: a test can see which unit was created, not where.
    void createBanner(const std::string& id, host::adnet::BannerPosition) override {
        calls.push_back("createBanner:" + id);
    }
    void setBannerExtraParameter(const std::string& id, const std::string& k, const std::string& v) override {
        calls.push_back("bannerParam:" + id + ":" + k + "=" + v);
    }
    void setBannerWidth(const std::string& id, float) override { calls.push_back("bannerWidth:" + id); }
    void updateBannerPosition(const std::string& id, host::adnet::BannerPosition) override {
        calls.push_back("bannerPos:" + id);
    }
    void showBanner(const std::string& id) override { calls.push_back("showBanner:" + id); }
    void hideBanner(const std::string& id) override { calls.push_back("hideBanner:" + id); }
    void destroyBanner(const std::string& id) override { calls.push_back("destroyBanner:" + id); }
    void loadInterstitial(const std::string& id) override { calls.push_back("loadInterstitial:" + id); }
    bool isInterstitialReady(const std::string& id) const override { return isReady(id); }
    void showInterstitial(const std::string& id, const std::string&) override {
        calls.push_back("showInterstitial:" + id);
    }
    void loadRewardedAd(const std::string& id) override { calls.push_back("loadRewardedAd:" + id); }
    bool isRewardedAdReady(const std::string& id) const override { return isReady(id); }
    void showRewardedAd(const std::string& id, const std::string&) override {
        calls.push_back("showRewardedAd:" + id);
    }

    // Raises an event on every listener still alive.
    void fire(const std::function<void(host::adnet::MediationListener&)>& event) {
        // A callback may add or remove listeners, which would invalidate iterators into
        // listeners_, so the walk uses a copy. A listener removed during the walk still gets this
        // event if it is alive.
        auto copy = listeners_;
        for (auto& w : copy)
            if (auto l = w.lock()) event(*l);
    }
    void initDone() {
        // Set before the event, so a listener that asks isInitialized() or configuration() from
        // its callback gets the same answer the event carries.
        initialized = true;
        host::adnet::SdkConfiguration c{country};
        fire([&](auto& l) { l.onSdkInitialized(c); });
    }
    static host::adnet::AdInfo info(const std::string& unit, const std::string& network, double revenue = 0) {
        host::adnet::AdInfo i;
        i.adUnitId = unit;
        i.networkName = network;
        i.revenue = revenue;
        return i;
    }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Dead entries count until removeListener() sweeps them out.
    size_t listenerCount() const { return listeners_.size(); }

private:
    bool isReady(const std::string& id) const {
        auto it = ready.find(id);
        return it != ready.end() && it->second;
    }
    std::vector<std::weak_ptr<host::adnet::MediationListener>> listeners_;
};

}  // namespace adstest
