// The desktop program runs headless from a script: its screenshots are real pictures that change
// as the arena moves, and a bad script or option stops it with a message naming the fault.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/image/Image.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

// Launches the built program as a separate process and judges it from outside, by its exit code,
// its printed output and the PNG files it leaves. The tests write a command script into a
// temporary directory, pass it through run, then load the pictures and compare them by number of
// colours, share of changed pixels or brightness. Thresholds are used instead of reference
// pictures, so artwork can change without breaking them.
const fs::path kProgram = fs::path(QV_TEST_TOOLS_DIR) / ".." / "app" / "quelvane";

// Runs the program with `args`; its exit code and what it printed.
int run(const std::string& args, std::string& output) {
    // The dummy SDL drivers let the program run with no display or sound device.
    return qvtest::run_program(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kProgram.string() + " --no-splash " + args, output);
}

// Counts distinct colours on a grid of every fourth pixel each way, which is 68 x 120 = 8160
// samples for a 270 x 480 picture. The three channels are packed into one key, so (1, 2, 3)
// becomes 0x010203, and alpha is ignored. A blank picture gives 1.
size_t tones(const engine::Image& img) {
    std::set<uint32_t> seen;
    for (int y = 0; y < img.height(); y += 4) {
        for (int x = 0; x < img.width(); x += 4) {
            auto p = img.pixel(x, y);
            seen.insert((uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b);
        }
    }
    return seen.size();
}

// Share of pixels that are not exactly equal, from 0 to 1. The loops follow the size of a, so a
// must not be empty and b must be at least as large.
double changed(const engine::Image& a, const engine::Image& b) {
    size_t n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    }
    return static_cast<double>(n) / (static_cast<double>(a.width()) * a.height());
}

class DesktopProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a build without the program
        // reports a skip, not a failure.
        if (!fs::exists(kProgram)) GTEST_SKIP() << "the desktop program is not built";
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program starts. Writing to the same path again replaces the old content.
    void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    qvtest::TempDir dir;
};

TEST_F(DesktopProgramTest, AScriptTakesScreenshotsThatAreNotBlankAndDiffer) {
    fs::path script = dir.path() / "shots.txt";
    fs::path a = dir.path() / "a.png", b = dir.path() / "b.png", c = dir.path() / "c.png";
    write(script, "wait 0.2\nscreenshot " + a.string() +
                      "\npress Canvas/BtnUpgrade\nkey d\nwait 2\nscreenshot " + b.string() + "\ndump\n");
    std::string out;
    // The third picture comes from the command-line option, not the script, so both ways of taking
    // a screenshot are covered in one run.
    ASSERT_EQ(run("--demo --script " + script.string() + " --data-dir " + (dir.path() / "data").string() +
                      " --size 270x480 --screenshot " + c.string() + " --screenshot-at 1",
                  out),
              0)
        << out;
    engine::Image ia = engine::Image::Load(a), ib = engine::Image::Load(b), ic = engine::Image::Load(c);
    ASSERT_FALSE(ia.empty()) << out;
    ASSERT_FALSE(ib.empty());
    ASSERT_FALSE(ic.empty()) << "--screenshot-at wrote its picture";
    EXPECT_EQ(ia.width(), 270);
    EXPECT_EQ(ia.height(), 480);
    EXPECT_GT(tones(ia), 50u);
    EXPECT_GT(tones(ib), 50u);
    // At 270 x 480 this asks for more than 648 of the 129600 pixels to differ.
    EXPECT_GT(changed(ia, ib), 0.005) << "the arena moved between the two pictures";
    EXPECT_NE(out.find("\"frame\":"), std::string::npos) << "dump printed the state";
}

// F1 lays the developer console (the latest log lines on a dark backing) over the lower part of
// the picture and takes it away again.
TEST_F(DesktopProgramTest, F1OpensAndClosesTheDeveloperConsole) {
    fs::path script = dir.path() / "console.txt";
    fs::path a = dir.path() / "a.png", b = dir.path() / "b.png", c = dir.path() / "c.png";
    write(script, "wait 0.5\nscreenshot " + a.string() + "\nkey f1\nwait 0.2\nscreenshot " + b.string() +
                      "\nkey f1\nwait 0.2\nscreenshot " + c.string() + "\n");
    std::string out;
    ASSERT_EQ(run("--script " + script.string() + " --data-dir " + (dir.path() / "data").string(), out), 0)
        << out;
    const engine::Image ia = engine::Image::Load(a), ib = engine::Image::Load(b), ic = engine::Image::Load(c);
    ASSERT_FALSE(ia.empty() || ib.empty() || ic.empty()) << out;
    // Mean brightness of the band above the tab bar, where the menu shows the arena and Play.
    auto band = [](const engine::Image& img) {
        double sum = 0;
        int n = 0;
        // For a picture 960 rows tall this samples every second row from 700 to 838.
        for (int y = img.height() - 260; y < img.height() - 120; y += 2)
            for (int x = 0; x < img.width(); x += 2, ++n) {
                const auto p = img.pixel(x, y);
                sum += (p.r + p.g + p.b) / 3.0;
            }
        return sum / n;
    };
    // A bright enough start gives the ratios below a meaning: from a mean of 100, the open console
    // must fall between 3 and 50, and the closed one must come back to between 80 and 120.
    EXPECT_GT(band(ia), 70.0);
    EXPECT_LT(band(ib), 0.5 * band(ia)) << "the console's backing covers the band";
    EXPECT_GT(band(ib), 3.0) << "its lines are drawn on it";
    EXPECT_NEAR(band(ic), band(ia), 0.2 * band(ia)) << "a second F1 takes it away";
}

TEST_F(DesktopProgramTest, BadScriptsAndOptionsStopWithTheirFault) {
    fs::path script = dir.path() / "bad.txt";
    // The first command is valid, so the reported line number must point at the second line,
    // counting from one.
    write(script, "wait 1\nfly away\n");
    std::string out;
    EXPECT_EQ(run("--script " + script.string() + " --data-dir " + dir.path().string(), out), 1);
    EXPECT_NE(out.find("line 2: unknown command \"fly\""), std::string::npos) << out;
    EXPECT_EQ(run("--size 10x10", out), 2);
    EXPECT_NE(out.find("--size wants WxH"), std::string::npos) << out;
    // This script reads correctly but names a button that isn't there. Exit code 3 sets a command
    // that fails while running apart from an unreadable script (1) and a bad option (2).
    write(script, "press Canvas/NoSuchButton\n");
    EXPECT_EQ(run("--script " + script.string() + " --data-dir " + dir.path().string(), out), 3)
        << "a failed command fails the run";
}

}  // namespace
