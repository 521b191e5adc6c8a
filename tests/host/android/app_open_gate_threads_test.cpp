// The Android side's app-open ad and its two configured gates: the opening of the app it may show
// from (counted by the Android side itself, across runs in its own file) and the first-opening flag.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/android/AppOpenAdStandIn.h"
#include "tests/support/SceneFixture.h"

namespace {

using host::android::AppOpenAdStandIn;

// Polls every millisecond and gives up after 20 s, so a condition that never comes true fails the
// test instead of hanging it. The condition is tested before the deadline, so one that already
// holds succeeds at once.
bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The messages sent to the game's bridge, as "method(arg)".
class Sent {
public:
    AppOpenAdStandIn::Poster poster() {
        return [this](std::string, std::string method, std::string arg, std::chrono::milliseconds) {
            std::lock_guard lock(mu_);
            got_.push_back(method + "(" + arg + ")");
        };
    }
    // Hands over the messages and leaves the list empty, so each check sees only what was sent
    // since the one before.
    std::vector<std::string> take() {
        std::lock_guard lock(mu_);
        return std::exchange(got_, {});
    }

private:
    std::mutex mu_;
    std::vector<std::string> got_;
};

// The zero countdown lets a test close an ad straight after showing it.
AppOpenAdStandIn::Settings quick(int openCount) {
    AppOpenAdStandIn::Settings s;
    s.load_delay = std::chrono::milliseconds(2);
    s.countdown_seconds = 0;
    s.open_count = openCount;
    return s;
}

// Two gates are checked. The opening number must have reached showAtOpen, and showAtOpen must be
// above zero: opening 1 with showAtOpen 2 shows nothing at all. The isShowFirst flag governs only
// the first show, so with the flag at 0, opening 3 and showAtOpen 1 the ad still appears on a
// return.
TEST(AppOpenGateTest, ShowsOnlyFromTheConfiguredOpeningAndHonoursTheFirstOpeningFlag) {
    struct Case {
        const char* name;
        int openCount, showAtOpen, isShowFirst;
        bool firstShown;   // showAppOpenAd(true) at this opening
        bool returnShown;  // the ad shown on its own when the app comes back (mode 0)
    };
    const Case cases[] = {
        {"second opening, shows from the second", 2, 2, 1, true, true},
        {"first opening, shows from the second", 1, 2, 1, false, false},
        {"showAtOpen 0 shows nothing", 5, 0, 1, false, false},
        {"showAtOpen -1 shows nothing", 5, -1, 1, false, false},
        {"first-opening flag off: only a return shows", 3, 1, 0, false, true},
        {"first-opening flag 2 counts as on", 3, 1, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sent sent;
        AppOpenAdStandIn ad(quick(c.openCount), sent.poster());
        ad.configure(0, c.showAtOpen, c.isShowFirst, 0, "open-unit");
        ASSERT_TRUE(waitFor([&] { return ad.isLoaded(); }));
        ad.show(true);
        EXPECT_EQ(ad.shows(), c.firstShown ? 1 : 0);
        if (c.firstShown) {
            EXPECT_EQ(sent.take(), std::vector<std::string>{"onShowOpenNative(onFirstAdOpen)"});
            // The first ad has to be closed and the next one loaded before the return can show
            // anything. The messages sent by closing are thrown away, so the check below starts
            // from an empty list.
            ASSERT_TRUE(ad.pressClose());
            sent.take();
            ASSERT_TRUE(waitFor([&] { return ad.isLoaded(); }));
        }
        EXPECT_TRUE(sent.take().empty()) << "a refused show tells the game nothing";
        // Leaving and coming back sends one message each, whether or not an ad shows; the ad's own
        // message comes after them.
        ad.appFocusChanged(false);
        ad.appFocusChanged(true);
        std::vector<std::string> expected{"gameIsResignActive()", "gameIsBecomeActive()"};
        if (c.returnShown) expected.push_back("onShowOpenNative(onAdOpen)");
        EXPECT_EQ(sent.take(), expected);
    }
}

TEST(AppOpenGateTest, TheOpeningCountIsKeptAcrossRunsInItsFile) {
    qvtest::TempDir dir;
    AppOpenAdStandIn::Settings s = quick(1);
    s.open_count_file = dir.path() / "opens";
    Sent sent;
    for (int run = 1; run <= 3; ++run) {
        AppOpenAdStandIn ad(s, sent.poster());
        EXPECT_EQ(ad.openCount(), run);
        ad.configure(0, 3, 1, 0, "open-unit");
        ASSERT_TRUE(waitFor([&] { return ad.isLoaded(); }));
        ad.show(true);
        EXPECT_EQ(ad.shows(), run >= 3 ? 1 : 0) << "run " << run;
    }
    // A damaged file starts the count again instead of failing.
    std::ofstream(s.open_count_file, std::ios::trunc) << "garbage";
    // The temporary stream above is closed at the end of its statement, so the garbage is in the
    // file before this constructor reads it.
    AppOpenAdStandIn again(s, sent.poster());
    EXPECT_EQ(again.openCount(), 1);
}

}  // namespace
