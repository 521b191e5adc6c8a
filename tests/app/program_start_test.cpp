// The two programs started as a user would start them: the desktop game refuses to run unseen
// when no display can be reached, every failure ends with a message and a non-zero exit code,
// and the usage texts name the values an option takes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(QV_TEST_TOOLS_DIR) / "..";
const fs::path kGame = kBuild / "app" / "quelvane";
const fs::path kSim = kBuild / "app" / "quelvane-sim";

// Runs `program args` under `env` (options and settings for env(1)); its exit code and all it printed.
int run(const fs::path& program, const std::string& env, const std::string& args, std::string& output) {
    // SDL's video start-up without a display leaves a buffer of the D-Bus library unfreed; that
    // is not this program's, so leak checking is off in the child.
    return qvtest::run_program(
        "env " + env + " ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + program.string() + " " + args,
        output);
}

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kGame) || !fs::exists(kSim)) GTEST_SKIP() << "the programs are not built";
    }
    std::string data() const { return "--data-dir " + (dir.path() / "data").string(); }
    qvtest::TempDir dir;
};

// Neither display variable names a reachable display, and no driver is asked for.
constexpr const char* kNoDisplay = "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:7391";

TEST_F(ProgramStartTest, WithoutADisplayTheGameRefusesToRunUnseen) {
    struct Case {
        const char* name;
        std::string env;
    };
    const Case cases[] = {{"stale DISPLAY", kNoDisplay},
                          {"no DISPLAY", "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u DISPLAY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(run(kGame, c.env, data() + " --quit-after 1", out), 1) << out;
        EXPECT_NE(out.find("quelvane: no display could be reached"), std::string::npos) << out;
        EXPECT_NE(out.find("SDL_VIDEODRIVER=dummy"), std::string::npos) << "the message says how to go on";
        EXPECT_FALSE(fs::exists(dir.path() / "data")) << "nothing was stored";
    }
}

TEST_F(ProgramStartTest, WithoutADisplayAScreenshotOrANamedDriverStillRuns) {
    const fs::path shot = dir.path() / "shot.png";
    std::string out;
    EXPECT_EQ(run(kGame, kNoDisplay, data() + " --screenshot " + shot.string() + " --screenshot-at 0.3", out),
              0)
        << out;
    EXPECT_TRUE(fs::exists(shot)) << "the picture was written, and the game stopped after it";
    EXPECT_EQ(run(kGame, "SDL_VIDEODRIVER=dummy", data() + " --quit-after 0.3", out), 0) << out;
}

TEST_F(ProgramStartTest, FailuresEndWithAMessageAndTheirExitCode) {
    const fs::path file = dir.path() / "a-file";
    std::ofstream(file) << "not a folder";
    const fs::path shortScript = dir.path() / "short.txt";
    std::ofstream(shortScript) << "wait 0.3\n";
    struct Case {
        const char* name;
        fs::path program;
        std::string args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"screenshot that cannot be written", kGame,
         "--screenshot " + (file / "shot.png").string() + " --screenshot-at 0.2", 4,
         "the screenshot could not be written"},
        {"game over before the screenshot", kGame,
         "--script " + shortScript.string() + " --screenshot " + (dir.path() / "late.png").string() +
             " --screenshot-at 2",
         4, "before --screenshot-at 2.00; no screenshot was written"},
        {"screenshot time without a screenshot", kGame, "--screenshot-at 2", 2,
         "--screenshot-at needs --screenshot"},
        {"unknown bot", kSim, "--bot sleepy", 2, "--bot wants tapper or idle, not 'sleepy'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(run(c.program, "SDL_VIDEODRIVER=dummy", data() + " " + c.args, out), c.code) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(ProgramStartTest, UsageTextsNameTheValuesOptionsTake) {
    std::string game, sim;
    ASSERT_EQ(run(kGame, "", "--help", game), 0);
    ASSERT_EQ(run(kSim, "", "--help", sim), 0);
    for (const char* part : {"--bot tapper|idle", "--max-minutes M", "game minutes", "exit codes"}) {
        EXPECT_NE(sim.find(part), std::string::npos) << part << "\n" << sim;
    }
    for (const char* part :
         {"--size WxH", "64 to 4096", "game seconds", "needs --screenshot", "exit codes"}) {
        EXPECT_NE(game.find(part), std::string::npos) << part << "\n" << game;
    }
}

}  // namespace
