// The script commands focus lost / focus back reach the start-up object as the app's pause notice,
// and a script run with the splash finds the menu covered until the splash has ended.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "progression/GameRes.h"
#include "scene/HostServices.h"
#include "sdk/platform/LogEventApi.h"
#include "sim/ScriptRunner.h"
#include "sim/SimRunner.h"
#include "tests/support/SceneFixture.h"
#include "ui/SDKManager.h"

namespace {

using Kind = Quelvane::ScriptRunner::Command::Kind;

// Both words become one command kind, with value 0 for lost and 1 for back. A missing word, a
// wrong word and an extra word all give the same message.
TEST(ScriptFocusTest, ParsesLostAndBackAndRefusesAnythingElse) {
    std::string error;
    auto cmds = Quelvane::ScriptRunner::Parse("focus lost\nfocus back\n", error);
    ASSERT_TRUE(cmds) << error;
    ASSERT_EQ(cmds->size(), 2u);
    EXPECT_EQ((*cmds)[0].kind, Kind::Focus);
    EXPECT_EQ((*cmds)[0].value, 0);
    EXPECT_EQ((*cmds)[1].value, 1);
    for (const char* bad : {"focus", "focus away", "focus lost now"}) {
        EXPECT_FALSE(Quelvane::ScriptRunner::Parse(bad, error)) << bad;
        EXPECT_EQ(error, "line 1: focus needs lost or back") << bad;
    }
}

// Each test gets its own preferences in a temporary directory, and the singletons are reset first
// so that an earlier run in the same process cannot affect the start-up under test.
class ScriptFocusRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        zephra::sdk::SDKManager::ResetForTests();
        Myapi::LogEventApi::ResetForTests();
    }
    void TearDown() override {
        // The preferences are uninstalled here, while their directory still exists; dir is a
        // member and is destroyed only after TearDown.
        engine::install_prefs(nullptr);
        zephra::sdk::GameRes::ResetForTests();
        Myapi::LogEventApi::ResetForTests();
    }
    // Plays the text as a script through the real runner and returns its verdict, which is false
    // when a command such as press fails.
    bool run(const std::string& text, bool splash) {
        const auto path = dir.path() / "script.txt";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the runner opens it.
        std::ofstream(path) << text;
        Quelvane::HostServices services;
        services.showSplash = splash;
        return Quelvane::RunScriptFile(
            path.string(), 5, [](const std::string&) {}, services);
    }
    qvtest::TempDir dir;
};

TEST_F(ScriptFocusRunTest, FocusCommandsAreThePauseNoticesOfTheStartUpObject) {
    engine::log::Capture log;
    ASSERT_TRUE(run("wait 0.5\nfocus lost\nwait 1\nfocus back\nwait 0.5\n", false));
    const std::string text = log.text();
    // Losing focus must arrive as pause True and regaining it as False. Comparing the two
    // positions in the log proves the order as well as the presence.
    const size_t lost = text.find("quillo: SDKManager OnApplicationPause=True");
    const size_t back = text.find("quillo: SDKManager OnApplicationPause=False");
    ASSERT_NE(lost, std::string::npos);
    ASSERT_NE(back, std::string::npos);
    EXPECT_LT(lost, back);
}

TEST_F(ScriptFocusRunTest, TheSplashCoversTheMenuForThreeSeconds) {
    // The script presses after half a second, well inside the splash. The last run repeats the
    // same script without a splash and succeeds, so the failure here is due to the cover alone.
    EXPECT_FALSE(run("wait 0.5\npress Canvas/Screens/MainUI/BtnPlay\n", true)) << "covered by the splash";
    EXPECT_TRUE(
        run("until 5 Canvas/Screens/MainUI/BtnPlay\nwait 3.1\npress Canvas/Screens/MainUI/BtnPlay\n", true));
    EXPECT_TRUE(run("wait 0.5\npress Canvas/Screens/MainUI/BtnPlay\n", false)) << "no splash";
}

}  // namespace
