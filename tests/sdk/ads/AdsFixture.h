#pragma once
// A scene with the ad callback queue, an orchestrator and scriptable adapters, on a fake clock
// that only the test moves (every ad timer runs on it).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/ads/AdsBase.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsProcessCB.h"
#include "sdk/platform/FIRhelper.h"
#include "tests/support/SceneFixture.h"
#include "ui/SDKManager.h"

namespace adstest {

using zephra::sdk::AD_State;
using zephra::sdk::AdCallBack;

// An adapter whose answers the test sets: enabled or not, what a load reports (at once), whether an
// ad is ready, and what a show does. Every call is recorded.
class FakeAdapter final : public zephra::sdk::AdsBase {
public:
    bool enable = true;
    AD_State fullLoadAnswer = AD_State::AD_LOAD_FAIL;
    AD_State giftLoadAnswer = AD_State::AD_LOAD_FAIL;
    bool fullReady = false, giftReady = false;
    // Answers ready but refuses the show (a unit that expired between the check and the show).
    bool refuseShow = false;
    std::vector<std::string> calls;  // "loadFull", "loadFull:nocb", "showFull", ...
    int initCount = 0;

    std::string getname() override { return "fake" + std::to_string(adsType); }
    void tryLoadBanner(int) override {}
    void loadBanner(int, AdCallBack cb) override {
        calls.push_back("loadBanner");
        if (cb) cb(AD_State::AD_LOAD_FAIL);
    }
    bool showBanner(int, int, int, AdCallBack cb, float) override {
        calls.push_back("showBanner");
        if (cb) cb(bannerAnswer);
        return bannerAnswer == AD_State::AD_LOAD_OK;
    }
    bool showBanner(int, const engine::ui::Rect&, AdCallBack) override { return false; }
    void hideBanner(int) override { calls.push_back("hideBanner"); }
    void destroyBanner(int) override { calls.push_back("destroyBanner"); }
    void tryLoadNative() override {}
    void loadNative(AdCallBack) override {}
    bool showNative(const engine::ui::Rect&, AdCallBack) override { return false; }
    void hideNative() override {}
    void clearCurrFull() override { fullReady = false; }
    void tryLoadFull(bool) override {}
    void loadFull(bool, AdCallBack cb) override {
        calls.push_back(cb ? "loadFull" : "loadFull:nocb");
        if (cb) cb(fullLoadAnswer);
    }
    bool showFull(bool, AdCallBack cb) override {
        calls.push_back("showFull");
        if (!fullReady || refuseShow) return false;
        fullReady = false;
        cbFullShow = std::move(cb);
        return true;
    }
    void clearCurrGift() override { giftReady = false; }
    void tryloadGift() override {}
    void loadGift(AdCallBack cb) override {
        calls.push_back(cb ? "loadGift" : "loadGift:nocb");
        if (cb) cb(giftLoadAnswer);
    }
    bool showGift(AdCallBack cb) override {
        calls.push_back("showGift");
        if (!giftReady || refuseShow) return false;
        giftReady = false;
        cbGiftShow = std::move(cb);
        return true;
    }
    void InitAds() override { ++initCount; }
    void AdsAwake() override { isEnable = enable; }
    int getFullLoaded(bool) override { return fullReady ? 1 : 0; }
    bool getGiftLoaded() override { return giftReady; }

    // Reports a show state the way a network does: through the queue.
    void reportFull(AD_State s) {
        AdCallBack cb = cbFullShow;
        zephra::sdk::AdsProcessCB::Enqueue([cb, s] {
            if (cb) cb(s);
        });
    }
    void reportGift(AD_State s) {
        AdCallBack cb = cbGiftShow;
        zephra::sdk::AdsProcessCB::Enqueue([cb, s] {
            if (cb) cb(s);
        });
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    AD_State bannerAnswer = AD_State::AD_LOAD_FAIL;
};

// Records every state a caller's callback receives.
struct StateLog {
    std::vector<AD_State> states;
    AdCallBack cb() {
        return [this](AD_State s) { states.push_back(s); };
    }
};

class AdsFixture : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(nullptr);
        engine::log::set_stderr(false);
    }
    void TearDown() override {
        qvtest::SceneFixture::TearDown();
        engine::install_prefs(nullptr);
        engine::log::set_stderr(true);
    }

    zephra::sdk::PlayerPrefsBase& prefs() { return zephra::sdk::PlayerPrefsBase::Instance(); }

    // Builds SDKManager, FIRhelper, the queue, the orchestrator and fakes for `ids` (all enabled
    // unless listed in `disabled`), then steps one frame so everything has started.
    void build(std::vector<int> ids, std::vector<int> disabled = {}) {
        engine::GameObject* sdk = scene->CreateObject("SDK");
        sdkManager = sdk->AddComponent<zephra::sdk::SDKManager>();
        analytics =
            scene->CreateObject("FIRhelper", &sdk->transform())->AddComponent<zephra::sdk::FIRhelper>();
        queue =
            scene->CreateObject("AdsProcessCB", &sdk->transform())->AddComponent<zephra::sdk::AdsProcessCB>();
        engine::GameObject* root = scene->CreateObject("AdsHelper", &sdk->transform());
        root->SetActive(false);
        helper = root->AddComponent<zephra::sdk::AdsHelper>();
        for (int id : ids) {
            auto* a = scene->CreateObject("fake", &root->transform())->AddComponent<FakeAdapter>();
            a->adsType = id;
            a->enable = std::find(disabled.begin(), disabled.end(), id) == disabled.end();
            a->advhelper = helper;
            fakes[id] = a;
            slotOf(id) = a;
        }
        configure(*helper);
        root->SetActive(true);
        step();
    }
    // Scene settings a test wants before the orchestrator wakes.
    virtual void configure(zephra::sdk::AdsHelper&) {}

    engine::Handle<zephra::sdk::AdsBase>& slotOf(int id) {
        switch (id) {
            case 0:
                helper->adsAdmob = fakes[0];
                return helper->adsAdmobMy;
            case 10:
                helper->adsAdmobLower = fakes[10];
                return helper->adsAdmobMyLower;
            case 1:
                return helper->adsFb;
            case 2:
                return helper->adsUnity;
            case 3:
                return helper->adsIron;
            case 6:
                return helper->adsApplovinMax;
            case 11:
                return helper->adsApplovinMaxLow;
            default:
                return helper->adsMopb;
        }
    }

    // Ends the scene and builds it again (the next launch of the app), `hours` later.
    void relaunch(double hours, std::vector<int> ids, std::vector<int> disabled = {}) {
        scene.reset();
        fakes.clear();
        clock.advance_hours(hours);
        engine::SceneOptions opts;
        opts.clock = &clock;
        scene = std::make_unique<engine::Scene>(opts);
        build(std::move(ids), std::move(disabled));
    }

    // Moves the SDK clock and steps one frame (the queue's walk runs in it).
    void advance(int64_t ms) {
        clock.advance_ms(ms);
        step();
    }
    bool logged(const std::string& event) const {
        const auto& ev = analytics->events();
        return std::find(ev.begin(), ev.end(), event) != ev.end();
    }

    zephra::sdk::SDKManager* sdkManager = nullptr;
    zephra::sdk::FIRhelper* analytics = nullptr;
    zephra::sdk::AdsProcessCB* queue = nullptr;
    zephra::sdk::AdsHelper* helper = nullptr;
    std::map<int, FakeAdapter*> fakes;
};

}  // namespace adstest
