// The record of dates that had their new day: its stored text, joining of neighbouring dates,
// the bound on its size and the record of an unknown older history.

#include <gtest/gtest.h>

#include <string>

#include "progression/GrantedDays.h"

namespace {

using Quelvane::GrantedDays;

// Exercises a record of day numbers kept as sorted ranges and stored as "first:last" pairs joined
// by commas. Days go in through Add or AddUpTo, which merge ranges that touch, and ToString and
// Parse carry the record to text and back. Parse accepts only the form ToString writes, so each
// record has a single text. When there are too many ranges the oldest are merged, giving up detail
// there to keep recent days exact.
TEST(GrantedDays, WellFormedTextsReadBackAsTheyWereWritten) {
    const char* texts[] = {"", "5:5", "1:3,7:9", "-2932897:20000,20005:20005", "-40:-38,-10:2932896"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto days = GrantedDays::Parse(text);
        ASSERT_TRUE(days.has_value());
        EXPECT_EQ(days->ToString(), text);
    }
}

TEST(GrantedDays, MalformedTextsAreRefused) {
    std::string tooMany;
    // Counts up to and including kMaxRanges, so the text holds one range too many. Days 0, 3, 6
    // leave gaps between them, so nothing but the number of ranges is wrong.
    for (size_t i = 0; i <= GrantedDays::kMaxRanges; ++i) {
        if (i) tooMany += ',';
        tooMany += std::to_string(3 * i) + ":" + std::to_string(3 * i);
    }
    struct Case {
        const char* why;
        std::string text;
    };
    const Case cases[] = {
        {"no last day", "1:"},
        {"no first day", ":3"},
        {"reversed range", "3:1"},
        {"overlapping ranges", "1:3,3:5"},
        {"touching ranges", "1:3,4:5"},
        {"falling order", "7:9,1:3"},
        {"wrong separator", "1:3;5:6"},
        {"trailing comma", "1:3,"},
        {"trailing space", "1:3 "},
        {"words", "yesterday"},
        {"day beyond the clock", "2932897:2932897"},
        {"more ranges than kept", tooMany},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(GrantedDays::Parse(c.text).has_value()) << c.why << ": " << c.text;
    }
}

TEST(GrantedDays, NeighbouringDatesJoinIntoOneRange) {
    GrantedDays days;
    // 20 and 22 start as separate ranges and 10 goes in front. 21 then closes the gap to give
    // 20:22, and the second 22 changes nothing.
    for (int64_t d : {20, 22, 10, 21, 22}) days.Add(d);
    EXPECT_EQ(days.ToString(), "10:10,20:22");
    EXPECT_TRUE(days.Contains(21));
    EXPECT_FALSE(days.Contains(19));
    EXPECT_FALSE(days.Contains(11));
    EXPECT_EQ(days.Latest(), 22);
    days.Add(GrantedDays::kMaxDay + 1);
    EXPECT_EQ(days.ToString(), "10:10,20:22") << "a day no clock shows is not recorded";
}

TEST(GrantedDays, PastTheBoundTheGapBetweenTheOldestRangesIsFilled) {
    // Play on every other day: each new day is a range of its own.
    GrantedDays days;
    const int n = static_cast<int>(GrantedDays::kMaxRanges) + 5;
    for (int i = 0; i < n; ++i) days.Add(100 + 2 * i);
    ASSERT_EQ(days.ranges().size(), GrantedDays::kMaxRanges);
    // Five ranges over the bound mean five merges at the old end: 100 joins 102, then 104, up to
    // 110. Days between them, such as 101, now count as recorded.
    EXPECT_EQ(days.ranges().front(), (GrantedDays::Range{100, 100 + 2 * 5}));
    for (int d = 100 + 2 * 5 + 1; d < 100 + 2 * n; ++d) {
        EXPECT_EQ(days.Contains(d), d % 2 == 0) << "recent dates are kept exactly: " << d;
    }
    auto back = GrantedDays::Parse(days.ToString());
    ASSERT_TRUE(back.has_value()) << "a full record still reads back";
    EXPECT_EQ(back->ranges(), days.ranges());
}

TEST(GrantedDays, AnOlderHistoryCoversEveryDayUpToItsEnd) {
    GrantedDays days;
    days.Add(10);
    days.Add(12);
    days.Add(20);
    // The open range swallows 10 and 12 but stops short of 20, since 16 to 19 are still missing.
    days.AddUpTo(15);
    EXPECT_EQ(days.ToString(), std::to_string(GrantedDays::kMinDay) + ":15,20:20");
    // An earlier end must not shrink the history already covered.
    days.AddUpTo(11);
    EXPECT_EQ(days.ToString(), std::to_string(GrantedDays::kMinDay) + ":15,20:20");
    // 19 touches 20, so the two ranges become one that ends at 20.
    days.AddUpTo(19);
    EXPECT_EQ(days.ToString(), std::to_string(GrantedDays::kMinDay) + ":20");
}

}  // namespace
