#pragma once
// A calendar date and time of day counted from 1970-01-01 00:00, without a time zone.

#include <cstdint>

namespace Quelvane {

struct UtcDateTime {
    // Year (1970 for the origin).
    int year = 1970;
    // Month, 1..12.
    int month = 1;
    // Day of the month, 1..31.
    int day = 1;
    // Hour, 0..23.
    int hour = 0;
    // Minute, 0..59.
    int minute = 0;
    // Second, 0..59.
    int second = 0;
    // Millisecond, 0..999.
    int millisecond = 0;
    // Days since 1970-01-01 of the date (negative before it).
    int64_t dayNumber = 0;

    bool operator==(const UtcDateTime&) const = default;
};

}  // namespace Quelvane
