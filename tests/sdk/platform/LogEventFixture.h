#pragma once
// A scene with the SDK's dispatcher and request runner over a fresh store and data folder, the
// event log client reset as at a new process, and a bounded pump that steps frames until no
// request of the client is on its way.

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "progression/GameRes.h"
#include "sdk/platform/ApiManager.h"
#include "sdk/platform/LogEventApi.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/support/SceneFixture.h"

namespace qvtest {

class LogEventFixture : public SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        Myapi::LogEventApi::ResetForTests();
        engine::GameObject* sdk = scene->CreateObject("SDK");
        sdk->AddComponent<zephra::sdk::MainThreadDispatcher>();
        api = sdk->AddComponent<Myapi::ApiManager>();
        api->requestOptions.connect_timeout = std::chrono::milliseconds(2000);
        api->requestOptions.total_timeout = std::chrono::milliseconds(4000);
        engine::prefs().SetString("mem_countryCode", "vn");
        engine::prefs().SetString("key_ads_identify", "ads-id-1");
        step();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Myapi::LogEventApi::ResetForTests();
        engine::install_prefs(nullptr);
    }
    Myapi::LogEventApi& log() { return Myapi::LogEventApi::Instance(); }
    // Steps frames until nothing of the event log is on its way (at most 20 s of real time).
    bool pump() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            step();
            if (!log().sending() && api->inFlight() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    Myapi::ApiManager* api = nullptr;
};

}  // namespace qvtest
