// The start-up object's login routine: the login event 2.05 s after start and the queue drain
// 5 s later, in unscaled time, here with no backend (the offline start).

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "progression/GameRes.h"
#include "sdk/platform/LogEventApi.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/support/SceneFixture.h"
#include "ui/SDKManager.h"

namespace {

class SdkManagerLoginTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        Myapi::LogEventApi::ResetForTests();
        engine::prefs().SetString("mem_countryCode", "vn");
        scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
        scene->CreateObject("SDKManager")->AddComponent<zephra::sdk::SDKManager>();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Myapi::LogEventApi::ResetForTests();
        engine::install_prefs(nullptr);
    }
    const std::vector<Myapi::ObjectLog>& queue() { return Myapi::LogEventApi::Instance().listQueueLog; }
};

TEST_F(SdkManagerLoginTest,
       TheLoginIsLoggedAfterItsWaitAndTheQueueDrainedFiveSecondsLaterEvenWithTimeStopped) {
    scene->time().timeScale = 0.0f;  // a first-opening ad holds game time: the routine runs on
    step_seconds(2.0f);
    EXPECT_TRUE(queue().empty());
    step_seconds(0.1f);
    ASSERT_EQ(queue().size(), 1u) << "offline: the login waits in the queue";
    EXPECT_NE(queue()[0].url.find("/login?"), std::string::npos);
    EXPECT_EQ(queue()[0].jsonData, R"({"country":"vn"})");
    EXPECT_EQ(queue()[0].tryCount, 0);
    step_seconds(4.8f);
    EXPECT_EQ(queue()[0].tryCount, 0);
    step_seconds(0.3f);
    EXPECT_EQ(queue()[0].tryCount, 1) << "the drain tried it once";
}

}  // namespace
