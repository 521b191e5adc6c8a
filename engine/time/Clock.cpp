/*
 * Converts between day counts and calendar dates with integer arithmetic, and reads the system's
 * time and zone. Dates are found by shifting UTC milliseconds to local time, rounding down to
 * whole days and converting that count.
 */
#include "engine/time/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

// Howard Hinnant's civil-date algorithms (public domain).
int64_t days_from_civil(int y, int m, int d) {
    // January and February count towards the previous year, so a year runs from March and the leap
    // day falls at its end. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080,
    // which gives 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

LocalDate civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return LocalDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int64_t LocalDate::day_number() const {
    return days_from_civil(year, month, day);
}

LocalDate Clock::date_of(int64_t utc_ms) const {
    int64_t local_ms = utc_ms + static_cast<int64_t>(utc_offset_minutes()) * 60000;
    // Rounds down for negative times as well: -1 ms is day -1, 1969-12-31, where plain division
    // would give day 0.
    int64_t days = local_ms >= 0 ? local_ms / 86400000 : -((-local_ms + 86399999) / 86400000);
    return civil_from_days(days);
}

int64_t SystemClock::now_utc_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::utc_offset_minutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC and includes daylight saving in force now.
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace engine
