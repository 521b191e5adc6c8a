// The real game, headless, played from a script the way an idle player would: the menu, a run
// with enemies, the upgrade panel open, the tower fallen with the joystick up and the result
// screen are each a real picture (not blank) and all five differ from one another.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/image/Image.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(QV_TEST_TOOLS_DIR) / ".." / "app" / "quelvane";

// Distinct colours, sampled every few pixels.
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

// Standard deviation of the brightness: a flat fill or a washed-out frame is near 0.
double spread(const engine::Image& img) {
    double sum = 0, sq = 0;
    size_t n = 0;
    for (int y = 0; y < img.height(); y += 2) {
        for (int x = 0; x < img.width(); x += 2) {
            auto p = img.pixel(x, y);
            double l = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
            sum += l;
            sq += l * l;
            ++n;
        }
    }
    double mean = sum / static_cast<double>(n);
    return std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean));
}

// Share of pixels that differ between two pictures.
double changed(const engine::Image& a, const engine::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 1.0;
    size_t n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    }
    return static_cast<double>(n) / (static_cast<double>(a.width()) * a.height());
}

TEST(GameScreensTest, AnIdleRunFromTheMenuToTheResultScreenMakesFiveDistinctPictures) {
    if (!fs::exists(kProgram)) GTEST_SKIP() << "the desktop program is not built";
    qvtest::TempDir dir;
    const std::array<const char*, 5> names = {"menu", "run", "upgrade", "fallen", "result"};
    auto shot = [&](int i) {
        return (dir.path() / (std::string(names[static_cast<size_t>(i)]) + ".png")).string();
    };
    const fs::path script = dir.path() / "screens.txt";
    // No upgrades bought and no movement: the tower falls to the enemies on its own, then the
    // archer on the ground, then the result screen comes up.
    std::ofstream(script) << "wait 0.5\n"
                             "screenshot "
                          << shot(0)
                          << "\n"
                             "press Canvas/Screens/MainUI/BtnPlay\n"
                             "wait 25\n"
                             "screenshot "
                          << shot(1)
                          << "\n"
                             "press Canvas/Screens/UIInGame/Bottom/Tabs/BtnGroup0\n"
                             "wait 1\n"
                             "screenshot "
                          << shot(2)
                          << "\n"
                             "press Canvas/Screens/UIInGame/Bottom/Tabs/BtnGroup0\n"
                             "until 900 Canvas/Screens/UIInGame/JoystickRoot\n"
                             "wait 2.5\n"
                             "screenshot "
                          << shot(3)
                          << "\n"
                             "until 900 Canvas/Screens/ResultUI\n"
                             "wait 1\n"
                             "screenshot "
                          << shot(4) << "\n";
    std::string out;
    const int code = qvtest::run_program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kProgram.string() +
                                             " --no-splash --script " + script.string() + " --data-dir " +
                                             (dir.path() / "data").string(),
                                         out);
    ASSERT_EQ(code, 0) << "every command worked (the joystick and the result screen showed)\n" << out;

    std::array<engine::Image, 5> img;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[static_cast<size_t>(i)]);
        img[static_cast<size_t>(i)] = engine::Image::Load(shot(i));
        const engine::Image& m = img[static_cast<size_t>(i)];
        ASSERT_FALSE(m.empty()) << "the picture was written";
        EXPECT_EQ(m.width(), 540);
        EXPECT_EQ(m.height(), 960);
        EXPECT_GT(tones(m), 80u) << "a drawn screen has many tones";
        EXPECT_GT(spread(m), 20.0) << "and is not one flat wash";
    }
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            EXPECT_GT(changed(img[static_cast<size_t>(i)], img[static_cast<size_t>(j)]), 0.03)
                << names[static_cast<size_t>(i)] << " and " << names[static_cast<size_t>(j)] << " differ";
        }
    }
}

}  // namespace
