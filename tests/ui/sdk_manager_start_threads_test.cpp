// The start-up object's own switches and start work: the log switch in both positions (engine log
// level and developer console), the retention event under its own name, and the cross-promotion
// pass that fills the picture cache from the stored list (pictures from a loopback server).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/image/Image.h"
#include "engine/json/Json.h"
#include "engine/web/WebRequests.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/ImageLoader.h"
#include "tests/support/HttpTestServer.h"
#include "tests/ui/StartupFixture.h"

namespace {

using zephra::sdk::AdjustEventName;
using zephra::sdk::AdjustHelper;
using zephra::sdk::CrossPromo;
using zephra::sdk::ImageLoader;

// Builds the start-up object through the fixture and checks what its first frame does: it settles
// the log level and console, records the retention event and sends the stored promotion's pictures
// to the loader. Work waits for that first step, so tests set the switch or add components between
// build and step. The log level, the environment variable and the promotion data outlive a scene,
// so SetUp saves or clears them and TearDown puts back the level and any saved variable.
class SdkManagerStartTest : public qvtest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        CrossPromo::ResetForTests();
        levelBefore = engine::log::min_level();
        // The process-wide choice would override the scene's switch: these tests want the switch.
        if (const char* env = std::getenv("QV_LOG_LEVEL")) savedEnv = env;
        ::unsetenv("QV_LOG_LEVEL");
    }
    void TearDown() override {
        StartupFixture::TearDown();
        CrossPromo::ResetForTests();
        engine::log::set_min_level(levelBefore);
        if (savedEnv) ::setenv("QV_LOG_LEVEL", savedEnv->c_str(), 1);
    }

    engine::log::Level levelBefore = engine::log::Level::Info;
    // Empty when the variable was not set at all, which TearDown must tell apart from a variable
    // set to an empty text. It holds a copy because the pointer from getenv need not survive
    // unsetenv.
    std::optional<std::string> savedEnv;
};

TEST_F(SdkManagerStartTest, TheLogSwitchSetsTheEngineLogAndTheDeveloperConsoleBothWays) {
    // Switch set (as the scene sets it after creation): errors only, console hidden.
    build({});
    sdk->isDisableLog = true;
    step();
    EXPECT_EQ(engine::log::min_level(), engine::log::Level::Error);
    EXPECT_FALSE(sdk->developerConsole().visible());
    engine::log::info("quillo: probe hidden info");
    engine::log::error("quillo: probe hidden error");
    EXPECT_FALSE(log.contains("quillo: probe hidden info")) << "an info line is dropped";
    EXPECT_TRUE(log.contains("quillo: probe hidden error"));
    // Even the error, which passed the level and reached the log, is absent here: the console
    // keeps lines by its visibility, not by their level.
    EXPECT_TRUE(sdk->developerConsole().lines().empty()) << "a hidden console keeps nothing";

    // Switch unset: every message is logged again and the console shows them.
    relaunch(1.0, {});
    // The level is still Error from the launch before, so this step must actively bring it back to
    // Info; a start that merely left the level alone would fail here.
    step();
    EXPECT_EQ(engine::log::min_level(), engine::log::Level::Info);
    ASSERT_TRUE(sdk->developerConsole().visible());
    engine::log::info("quillo: probe shown info");
    EXPECT_TRUE(log.contains("quillo: probe shown info"));
    const auto lines = sdk->developerConsole().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "quillo: probe shown info");
    EXPECT_EQ(lines.back().level, engine::log::Level::Info);

    // Debug tracing asked for before the scene starts (a tool or a test reading debug lines) stays.
    engine::log::set_min_level(engine::log::Level::Debug);
    relaunch(1.0, {});
    step();
    EXPECT_EQ(engine::log::min_level(), engine::log::Level::Debug);

    // A level chosen for the whole process wins over the scene's unset switch.
    ::setenv("QV_LOG_LEVEL", "warning", 1);
    engine::log::set_min_level(engine::log::Level::Warning);
    relaunch(1.0, {});
    step();
    EXPECT_EQ(engine::log::min_level(), engine::log::Level::Warning);
    // Visibility goes by the scene's switch even when the variable has fixed the level at Warning.
    EXPECT_TRUE(sdk->developerConsole().visible());
}

TEST_F(SdkManagerStartTest, TheConsoleKeepsOnlyTheLatestLinesCutToTheirLength) {
    using zephra::sdk::DeveloperConsole;
    DeveloperConsole console;
    console.setVisible(true);
    for (size_t i = 0; i < DeveloperConsole::kMaxLines + 5; ++i)
        engine::log::warning("quillo: line " + std::to_string(i));
    engine::log::warning(std::string(DeveloperConsole::kLineChars + 50, 'x'));
    const auto lines = console.lines();
    ASSERT_EQ(lines.size(), DeveloperConsole::kMaxLines);
    EXPECT_EQ(lines.front().text, "quillo: line 6");
    EXPECT_EQ(lines[lines.size() - 2].text,
              "quillo: line " + std::to_string(DeveloperConsole::kMaxLines + 4));
    EXPECT_EQ(lines.back().text, std::string(DeveloperConsole::kLineChars, 'x'));
    console.setVisible(false);
    engine::log::warning("quillo: after hiding");
    // The buffer was full a moment ago, so hiding drops what was kept as well as ignoring what
    // follows.
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(SdkManagerStartTest, TheRetentionEventGoesUnderItsOwnNameOnANewDay) {
    build({});
    engine::GameObject* sdkObj = &sdk->gameObject();
    // Added after the build but before the step, so the helper starts within the same first frame.
    auto* adjust = sdkObj->AddComponent<AdjustHelper>();
    step();
    EXPECT_TRUE(log.contains("quillo: Adjust Helper log retention"));
    const auto& sent = AdjustHelper::RecordedEvents();
    ASSERT_EQ(sent.size(), 1u) << "nothing else is reported at start";
    EXPECT_EQ(sent[0].nameEvent, static_cast<int>(AdjustEventName::Retention));
    const zephra::sdk::MyAdjustEvent* record = adjust->eventOf(AdjustEventName::Retention);
    ASSERT_NE(record, nullptr) << "the event has a record (and token slot) of its own";
    EXPECT_EQ(record->name, "Retention");
    // The recorded event holds a plain integer, so two names with one value could not be told
    // apart there; the comparison is made on the numbers for that reason.
    for (AdjustEventName other :
         {AdjustEventName::AdsFull, AdjustEventName::AdsGift, AdjustEventName::AdsTotal,
          AdjustEventName::ResourceEarn, AdjustEventName::ResourceSpend})
        EXPECT_NE(sent[0].nameEvent, static_cast<int>(other));
    // A name without a record gives null, so a caller has to check the pointer before using it.
    EXPECT_EQ(adjust->eventOf(AdjustEventName::ResourceEarn), nullptr);
}

TEST_F(SdkManagerStartTest, StartUpFillsThePictureCacheFromTheStoredPromotionList) {
    const std::vector<uint8_t> png = engine::Image(64, 64, {10, 200, 30, 255}).EncodePng();
    // The server's handler refers to png and does not copy it. The image is declared first and so
    // outlives the server. One path answers 500, while the others all get the same valid picture.
    qvtest::HttpTestServer server([&png](const qvtest::HttpTestRequest& req) {
        qvtest::HttpTestReply r;
        if (req.target == "/pics/broken.png") {
            r.status = 500;
            return r;
        }
        r.headers = {{"Content-Type", "image/png"}};
        r.body.assign(png.begin(), png.end());
        return r;
    });
    // Sky lists two pictures in one comma-separated field and Reef lists one, which makes three
    // requests in all.
    engine::Json games = engine::Json::array();
    games.push_back({{"name", "Sky"},
                     {"pkg", "com.q.sky"},
                     {"appid", "1"},
                     {"icon", server.url("/pics/broken.png") + "," + server.url("/pics/sky1.png")},
                     {"link", ""},
                     {"des", ""}});
    games.push_back({{"name", "Reef"},
                     {"pkg", "com.q.reef"},
                     {"appid", "2"},
                     {"icon", server.url("/pics/reef0.png")},
                     {"link", ""},
                     {"des", ""}});
    ASSERT_TRUE(CrossPromo::parserPromo(engine::Json{{"games", games}}.dump()));
    // A new process with the list stored and no mark yet.
    CrossPromo::ResetForTests();
    engine::prefs().SetString("mem_game_will_promo", "");

    build({});
    auto* loader = sdk->gameObject().AddComponent<ImageLoader>();
    step();
    ASSERT_TRUE(CrossPromo::gamePromoCurr) << "the stored list gave a current promotion";
    // Sky is current although no picture has arrived yet: this choice comes from the list alone,
    // unlike the one made by getGameHasIcon at the end.
    EXPECT_EQ(CrossPromo::gamePromoCurr->pkg, "com.q.sky");
    EXPECT_TRUE(loader->isloading);
    // Three pictures were asked for: one is being loaded and the other two wait.
    EXPECT_EQ(loader->pending(), 2u);
    // The replies come over a real loopback connection, so the loop needs both frames to process
    // them and real time for them to arrive. The limit of 20000 rounds, each sleeping at least 1
    // ms, ends a stuck load after some 20 s or more instead of hanging.
    for (int i = 0; i < 20000 && (loader->isloading || loader->pending() > 0); ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(loader->isloading);
    EXPECT_EQ(server.received_count(), 3u) << "each picture asked for once, the failed one included";
    EXPECT_FALSE(ImageLoader::IsCached(server.url("/pics/broken.png")));
    EXPECT_TRUE(ImageLoader::IsCached(server.url("/pics/sky1.png")));
    EXPECT_TRUE(ImageLoader::IsCached(server.url("/pics/reef0.png")));
    ASSERT_TRUE(CrossPromo::getGameHasIcon());
    EXPECT_EQ(CrossPromo::getGameHasIcon()->pkg, "com.q.reef")
        << "the first game's first picture failed: the promotion widgets find the second game";
}

}  // namespace
