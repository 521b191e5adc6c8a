// Clock, local dates, random ranges, dispatcher and JSON parse failures.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/dispatch/Dispatcher.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/time/Clock.h"

namespace {

// Checks small engine services directly, without a scene, by giving them fixed input and comparing
// the answers. Time comes from a FakeClock built from UTC milliseconds and an offset in minutes,
// and the random seeds are constants, so results do not depend on the machine's clock. The one
// test with a second thread joins it before reading what was queued.
TEST(ClockTest, LocalDateFollowsTheOffsetAcrossMidnight) {
    struct Case {
        int64_t utc_ms;
        int offset_min;
        engine::LocalDate want;
    };
    const int64_t jan1 = 1767225600000LL;  // 2026-01-01 00:00 UTC
    // An hour is 3600000 ms, so jan1 - 3600000 is 23:00 the evening before, and 120 minutes of
    // offset carry it over midnight. The March case is jan1 plus 59 days (31 + 28); the last one
    // is a leap day in a century year divisible by 400.
    const Case cases[] = {
        {jan1, 0, {2026, 1, 1}},
        {jan1 - 1, 0, {2025, 12, 31}},
        {jan1 - 3600000, 120, {2026, 1, 1}},  // 23:00 UTC is 01:00 at UTC+2
        {jan1 + 3600000, -120, {2025, 12, 31}},
        {1772323200000LL, 0, {2026, 3, 1}},  // after February of a non-leap year
        {951782400000LL, 0, {2000, 2, 29}},
    };
    for (const auto& c : cases) {
        engine::FakeClock clock(c.utc_ms, c.offset_min);
        EXPECT_EQ(clock.local_date(), c.want) << c.utc_ms << " @" << c.offset_min;
    }
}

TEST(ClockTest, FakeClockMovesOnlyWhenTold) {
    engine::FakeClock clock;
    int64_t t = clock.now_utc_ms();
    EXPECT_EQ(clock.now_utc_ms(), t);
    clock.advance_hours(25);
    EXPECT_EQ(clock.now_utc_ms(), t + 25 * 3600000LL);
    // The left date is local and the right one UTC. With no offset, 25 hours cross exactly one
    // midnight only if the default start is before 23:00, so this line depends on the clock's
    // defaults.
    EXPECT_EQ(clock.local_date().day_number() - engine::civil_from_days(t / 86400000).day_number(), 1);
}

TEST(RandomTest, RangesFollowTheGameRules) {
    engine::Random r(42);
    bool saw_min = false, saw_max_float = false;
    for (int i = 0; i < 20000; ++i) {
        int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6) << "integer ranges exclude the maximum";
        saw_min |= v == 3;
        // Float arguments choose the other overload, where the maximum is allowed, hence LE here
        // and LT above.
        float f = r.Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    // Float draws reach both ends of the interval.
    engine::Random r2(7);
    bool near_low = false;
    // If draws are spread evenly, about 200 of the 200000 fall in each outer band of 0.001, so
    // missing one by chance is very unlikely.
    for (int i = 0; i < 200000; ++i) {
        float v = r2.value();
        saw_max_float |= v >= 0.999f;
        near_low |= v <= 0.001f;
    }
    EXPECT_TRUE(saw_min);
    EXPECT_TRUE(saw_max_float);
    EXPECT_TRUE(near_low);
    // An empty or reversed range answers its minimum.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(RandomTest, SameSeedSameSequence) {
    engine::Random a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // One differing draw is enough, since two sequences can agree on single values by chance.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(DispatcherTest, RunsActionsFromOtherThreadsOnlyWhenPumpedInOrder) {
    engine::Dispatcher d;
    std::vector<int> seen;
    std::atomic<int> posted{0};
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) {
            d.Enqueue([&seen, i] { seen.push_back(i); });
            ++posted;
        }
    });
    // Joining first makes the read of seen free of races, and the empty vector then shows that
    // Enqueue ran nothing on the posting thread.
    t.join();
    EXPECT_TRUE(seen.empty());
    d.RunPending();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    // An action queued while running waits for the next pump.
    d.Enqueue([&] { d.Enqueue([&] { seen.push_back(-1); }); });
    d.RunPending();
    EXPECT_EQ(seen.size(), 100u);
    d.RunPending();
    EXPECT_EQ(seen.back(), -1);
}

TEST(JsonTest, BadTextAnswersNothingWithALogLine) {
    engine::log::Capture cap;
    EXPECT_FALSE(engine::parse_json("{\"a\": [1, 2", "remote config").has_value());
    EXPECT_TRUE(cap.contains("remote config: bad JSON"));
    // The keys stand in reverse alphabetical order, so a sorting container would give "a" first.
    auto ok = engine::parse_ordered_json(R"({"b":1,"a":2})", "x");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->begin().key(), "b") << "ordered JSON keeps document order";
}

}  // namespace
