/*
 * Tests the close and countdown rules of FullScreenShow with plain millisecond numbers passed in
 * as the current time, so no clock or waiting is involved. A show is built already displayed;
 * pressClose() then refuses, closes or puts up the question, keepWatching() takes the question
 * down and moves the start time forward, and describe() turns the state into a FullScreenAd. The
 * countdownRun number ties these together: a pending countdown end counts only while its show
 * serial and its run are both still current.
 */
#include <gtest/gtest.h>

#include "host/adnet/FullScreenShow.h"

namespace host::adnet {
namespace {

using Press = FullScreenShow::Press;

// With the defaults the countdown runs from 1000 to 6000; serial 7 is arbitrary, but the
// countdownCurrent() checks below rely on it.
FullScreenShow shown(AdFormat format, int64_t shownAt = 1000, int64_t countdownMs = 5000) {
    FullScreenShow s;
    s.format = format;
    s.adUnitId = "unit";
    s.displayed = true;
    s.shownAt = shownAt;
    s.countdownMs = countdownMs;
    s.serial = 7;
    return s;
}

TEST(FullScreenShowTest, CloseButtonFollowsFormatCountdownAndReward) {
    struct Case {
        const char* name;
        AdFormat format;
        bool displayed;
        bool rewarded;
        bool asking;
        int64_t pressAt;  // shown at 1000 with a 5000 ms countdown
        Press expected;
    };
    // The interstitial boundary is inclusive: 1000 + 5000 = 6000, so 5999 is refused and 6000
    // closes. The rewarded presses at 2000 all fall before the end, so the displayed, rewarded and
    // asking flags alone decide them.
    const Case cases[] = {
        {"interstitial before its countdown", AdFormat::Interstitial, true, false, false, 5999,
         Press::Refused},
        {"interstitial right at its end", AdFormat::Interstitial, true, false, false, 6000, Press::Close},
        {"interstitial not displayed yet", AdFormat::Interstitial, false, false, false, 9000, Press::Refused},
        {"rewarded before the reward asks", AdFormat::Rewarded, true, false, false, 2000, Press::Asked},
        {"rewarded once rewarded closes", AdFormat::Rewarded, true, true, false, 2000, Press::Close},
        {"rewarded while the question is up", AdFormat::Rewarded, true, false, true, 2000, Press::Refused},
        {"rewarded not displayed yet", AdFormat::Rewarded, false, false, false, 2000, Press::Refused},
    };
    for (const Case& c : cases) {
        FullScreenShow s = shown(c.format);
        s.displayed = c.displayed;
        s.rewarded = c.rewarded;
        s.asking = c.asking;
        const uint64_t runBefore = s.countdownRun;
        EXPECT_EQ(s.pressClose(c.pressAt), c.expected) << c.name;
        // Only the question stops the countdown (a new run drops the pending end).
        EXPECT_EQ(s.countdownRun != runBefore, c.expected == Press::Asked) << c.name;
        if (c.expected == Press::Asked) {
            EXPECT_TRUE(s.asking) << c.name;
            EXPECT_EQ(s.askedAt, c.pressAt) << c.name;
        }
    }
}

TEST(FullScreenShowTest, QuestionFreezesTheCountdownAndKeepWatchingResumesIt) {
    FullScreenShow s = shown(AdFormat::Rewarded);
    ASSERT_EQ(s.pressClose(3000), Press::Asked);  // 2 s watched, 3 s left
    const uint64_t askedRun = s.countdownRun;

    FullScreenAd frozen;
    s.describe(frozen, 10000);  // the question stayed up for 7 s
    EXPECT_TRUE(frozen.up);
    EXPECT_TRUE(frozen.asking);
    EXPECT_DOUBLE_EQ(frozen.remainingSeconds, 3.0);
    EXPECT_TRUE(frozen.canClose);

    // The 7 s spent on the question (10000 - 3000) are added to shownAt, giving 8000, so the end
    // moves from 6000 to 13000 and 2 s are left at 11000.
    EXPECT_EQ(s.keepWatching(10000), 3000);
    EXPECT_FALSE(s.asking);
    EXPECT_EQ(s.shownAt, 8000);
    EXPECT_NE(s.countdownRun, askedRun);
    EXPECT_TRUE(s.countdownCurrent(7, s.countdownRun));
    EXPECT_FALSE(s.countdownCurrent(7, askedRun));
    EXPECT_FALSE(s.countdownCurrent(8, s.countdownRun));

    FullScreenAd resumed;
    s.describe(resumed, 11000);
    EXPECT_DOUBLE_EQ(resumed.remainingSeconds, 2.0);
    EXPECT_EQ(resumed.serial, 7u);
    EXPECT_EQ(resumed.adUnitId, "unit");
}

TEST(FullScreenShowTest, DescribeInterstitialCanCloseOnlyAfterItsCountdown) {
    FullScreenShow s = shown(AdFormat::Interstitial);
    FullScreenAd a;
    s.describe(a, 4000);
    EXPECT_FALSE(a.canClose);
    EXPECT_DOUBLE_EQ(a.remainingSeconds, 2.0);
    s.describe(a, 7000);
    EXPECT_TRUE(a.canClose);
    EXPECT_DOUBLE_EQ(a.remainingSeconds, 0.0);  // never below zero

    s.displayed = false;  // on its way: the whole countdown is still ahead
    s.describe(a, 7000);
    EXPECT_FALSE(a.canClose);
    EXPECT_DOUBLE_EQ(a.remainingSeconds, 5.0);
}

}  // namespace
}  // namespace host::adnet
