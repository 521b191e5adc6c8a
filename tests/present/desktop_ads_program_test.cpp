// The desktop program with its test ads, headless: the simulated SDK runs on the frames' clock, so a
// script sees the in-run interstitial drawn over the game at a known moment, closing by itself
// after its time, with the app out of the foreground meanwhile, and a tap on the close button
// during the countdown does nothing. A bad profile stops the program with its fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/image/Image.h"
#include "present/TestAdOverlay.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(QV_TEST_TOOLS_DIR) / ".." / "app" / "quelvane";

int run(const std::string& args, std::string& output) {
    return qvtest::run_program(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kProgram.string() + " --no-splash " + args, output);
}

bool near(engine::Image::Pixel a, int r, int g, int b) {
    return std::abs(a.r - r) < 12 && std::abs(a.g - g) < 12 && std::abs(a.b - b) < 12;
}

class DesktopAdsProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kProgram)) GTEST_SKIP() << "the desktop program is not built";
    }
    fs::path write(const char* name, const std::string& text) {
        const fs::path p = dir.path() / name;
        std::ofstream(p) << text;
        return p;
    }
    qvtest::TempDir dir;
};

TEST_F(DesktopAdsProgramTest, TheInRunInterstitialIsDrawnOverTheGameAndClosesAfterItsTime) {
    const fs::path profile = write("p.json", R"({"init_ms": [300, 300],
        "interstitial": {"fill": 1, "latency_ms": [300, 300], "display_failure": 0, "countdown_s": 5,
                         "view_s": [1, 1], "sources": {"Pangle": 1}},
        "rewarded": {"fill": 0}, "banner": {"fill": 0}})");
    const fs::path up = dir.path() / "up.png", tapped = dir.path() / "tapped.png",
                   down = dir.path() / "down.png";
    // The archer asks at 47 s of play; the ad is up a moment later, for 5 s of countdown and 1 s.
    const auto l = present::TestAdOverlay::LayoutFor(540, 960);
    const fs::path script =
        write("s.txt", "wait 4\npress Canvas/Screens/MainUI/BtnPlay\nwait 49\nscreenshot " + up.string() +
                           "\ntap " + std::to_string(l.close.x + 10) + " " + std::to_string(l.close.y + 10) +
                           "\nwait 0.5\nscreenshot " + tapped.string() + "\nwait 12\nscreenshot " +
                           down.string() + "\n");
    std::string out;
    ASSERT_EQ(run("--data-dir " + (dir.path() / "data").string() + " --ads-profile " + profile.string() +
                      " --ads-trace " + (dir.path() / "t.jsonl").string() + " --script " + script.string(),
                  out),
              0)
        << out;
    engine::Image a = engine::Image::Load(up), t = engine::Image::Load(tapped), b = engine::Image::Load(down);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(t.empty());
    ASSERT_FALSE(b.empty());
    // The ad's dark backdrop fills the bottom corner, and its yellow badge the top left.
    EXPECT_TRUE(near(a.pixel(4, 955), 10, 12, 26));
    EXPECT_TRUE(near(a.pixel(25, 52), 255, 214, 64));
    EXPECT_TRUE(near(t.pixel(4, 955), 10, 12, 26)) << "a tap on close during the countdown did nothing";
    EXPECT_FALSE(near(b.pixel(4, 955), 10, 12, 26)) << "the ad closed by itself; the game is back";
    std::ifstream trace(dir.path() / "t.jsonl");
    std::string all((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(R"("place":"show_ingame","level":1,"kind":"interstitial","verdict":"shown")"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find(R"("source":"Pangle")"), std::string::npos);
    // While the ad is up the app is out of the foreground, as on a phone, and back once it closed.
    const size_t away = out.find("gameIsResignActive"), back = out.find("gameIsBecomeActive");
    ASSERT_NE(away, std::string::npos) << out;
    ASSERT_NE(back, std::string::npos) << out;
    EXPECT_LT(away, back);
}

TEST_F(DesktopAdsProgramTest, TheMenuTopBarLiesBelowTheShownBannerStrip) {
    const fs::path profile = write("p.json", R"({"init_ms": [300, 300],
        "banner": {"fill": 1, "latency_ms": [300, 300], "sources": {"Google AdMob": 1}},
        "interstitial": {"fill": 0}, "rewarded": {"fill": 0}})");
    const fs::path menu = dir.path() / "menu.png";
    const fs::path script = write("s.txt", "wait 4\nscreenshot " + menu.string() + "\n");
    std::string out;
    ASSERT_EQ(run("--data-dir " + (dir.path() / "data").string() + " --ads-profile " + profile.string() +
                      " --script " + script.string(),
                  out),
              0)
        << out;
    engine::Image m = engine::Image::Load(menu);
    ASSERT_FALSE(m.empty());
    host::adnet::BannerView top;
    top.visible = top.filled = true;
    top.position = host::adnet::BannerPosition::TopCenter;
    const SDL_FRect strip =
        present::TestAdOverlay::BannerRect(top, 540, 960, present::TestAdOverlay::DpiFor(540));
    // The banner's light strip on top, the bar's dark panel (70 pixels tall here) right under it.
    const auto s = m.pixel(270, static_cast<int>(strip.h * 0.2f));
    EXPECT_TRUE(s.r > 215 && s.g > 215 && s.b > 215) << "the banner shows";
    EXPECT_TRUE(near(m.pixel(270, static_cast<int>(strip.h) + 35), 42, 49, 71))
        << "the top bar lies below it";
}

TEST_F(DesktopAdsProgramTest, ABadProfileStopsTheProgramNamingTheField) {
    std::string out;
    const fs::path profile = write("bad.json", R"({"rewarded": {"reward_completion": 3}})");
    EXPECT_NE(run("--data-dir " + (dir.path() / "data").string() + " --quit-after 1 --ads-profile " +
                      profile.string(),
                  out),
              0);
    EXPECT_NE(out.find("rewarded.reward_completion"), std::string::npos) << out;
}

}  // namespace
