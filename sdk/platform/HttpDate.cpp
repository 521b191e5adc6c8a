/*
 * Converts a fixed-width HTTP date into milliseconds since the start of 1970 UTC, or into nothing
 * when a part is wrong. The layout is checked first, then the fields, then the day against its
 * month, and last the weekday against the computed day count. Later steps rely on the ranges set
 * by earlier ones.
 */
#include "sdk/platform/HttpDate.h"

#include <array>

namespace Myapi {

namespace {

// The position is the weekday number, with Sunday as 0; the weekday check in ParseHttpDate depends
// on this order.
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The digits text[at..at+count) as a number; -1 unless all are ASCII digits.
int digits(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
    static constexpr int kLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kLen[m - 1];
}

// Days from 1970-01-01 to the civil date y-m-d (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // January and February count towards the previous year, which puts the leap day at the year's
    // end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 24 December gives (153 * 9 + 2) / 5 + 24 - 1 = 298.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

std::optional<int64_t> ParseHttpDate(std::string_view text) {
    // "Thu, 24 Dec 2026 21:05:09 GMT": 29 characters, fixed positions.
    if (text.size() != 29) return std::nullopt;
    if (text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
        text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    int weekday = -1;
    for (size_t i = 0; i < kDays.size(); ++i)
        if (text.substr(0, 3) == kDays[i]) weekday = static_cast<int>(i);
    int month = 0;
    for (size_t i = 0; i < kMonths.size(); ++i)
        if (text.substr(8, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
    const int day = digits(text, 5, 2);
    const int year = digits(text, 12, 4);
    const int hour = digits(text, 17, 2);
    const int minute = digits(text, 20, 2);
    const int second = digits(text, 23, 2);
    // The -1 from digits() fails these lower bounds, so non-digits are refused along with
    // out-of-range values.
    if (weekday < 0 || month == 0 || day < 1 || year < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Needs the month check above, since the month indexes the length table.
    if (day > days_in_month(year, month)) return std::nullopt;
    const int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 1970-01-01 was a Thursday.
    const int64_t dow = ((days % 7) + 7 + 4) % 7;
    // Day 0 gives 4, the position of "Thu"; the added 7 keeps days before 1970 from going
    // negative.
    if (dow != weekday) return std::nullopt;
    // Day 1 at 00:01:02 gives 1441 * 60000 + 2000 = 86462000.
    return ((days * 24 + hour) * 60 + minute) * 60000 + int64_t{second} * 1000;
}

}  // namespace Myapi
