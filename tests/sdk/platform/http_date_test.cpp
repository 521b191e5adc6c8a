// Reading the online time from an HTTP Date header: the one exact form, a real calendar date with
// its matching day of the week; anything else is no time.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdk/platform/HttpDate.h"

namespace {

TEST(HttpDate, ReadsTheExactFormAsUtcMilliseconds) {
    struct Case {
        const char* text;
        int64_t ms;
    };
    for (const Case& c :
         {Case{"Thu, 01 Jan 1970 00:00:00 GMT", 0}, Case{"Thu, 24 Dec 2026 21:05:09 GMT", 1798146309000},
          Case{"Tue, 29 Feb 2028 23:59:59 GMT", 1835481599000},
          Case{"Sat, 01 Jan 2000 00:00:00 GMT", 946684800000}}) {
        EXPECT_EQ(Myapi::ParseHttpDate(c.text), std::optional<int64_t>(c.ms)) << c.text;
    }
}

TEST(HttpDate, AnythingButTheExactFormIsNoTime) {
    for (const char* text : {
             "",
             "Thu, 24 Dec 2026 21:05:09 UTC",   // another zone
             "Thu, 24 Dec 2026 21:05:09 GMT ",  // trailing space
             "Thu, 4 Dec 2026 21:05:09 GMT",    // one-digit day
             "Fri, 24 Dec 2026 21:05:09 GMT",   // wrong day of the week
             "Thu, 24 dec 2026 21:05:09 GMT",   // month name case
             "Thu, 31 Nov 2026 21:05:09 GMT",   // no such date
             "Sun, 29 Feb 2026 21:05:09 GMT",   // not a leap year
             "Thu, 24 Dec 2026 24:00:00 GMT",   // hour out of range
             "Thu, 24 Dec 2026 21:60:09 GMT",   // minute out of range
             "Thu, 24 Dec 2026 21:05:60 GMT",   // leap second
             "Thu, 24 Dec +026 21:05:09 GMT",   // sign in the year
             "Thursday, 24-Dec-26 21:05:09 GMT",
             "Thu Dec 24 21:05:09 2026",
         }) {
        EXPECT_EQ(Myapi::ParseHttpDate(text), std::nullopt) << text;
    }
}

}  // namespace
