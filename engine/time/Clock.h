#pragma once
// Wall-clock time: UTC milliseconds and the local calendar date. Injectable, so tests can move days.

#include <cstdint>

namespace engine {

// A local calendar date.
struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const LocalDate&) const = default;
    // Days since 1970-01-01 of this date (a running day number for comparisons).
    int64_t day_number() const;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual int64_t now_utc_ms() const = 0;
    // Offset of local time from UTC, in minutes.
    virtual int utc_offset_minutes() const = 0;

    int64_t now_utc_seconds() const { return now_utc_ms() / 1000; }
    LocalDate local_date() const { return date_of(now_utc_ms()); }
    // The local date of a UTC time in milliseconds.
    LocalDate date_of(int64_t utc_ms) const;
};

// The machine's clock and time zone.
class SystemClock final : public Clock {
public:
    int64_t now_utc_ms() const override;
    int utc_offset_minutes() const override;
};

// A clock that only moves when told to.
class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t utc_ms = 1767225600000LL /* 2026-01-01 00:00 UTC */, int offset_minutes = 0)
        : now_(utc_ms), offset_(offset_minutes) {}
    int64_t now_utc_ms() const override { return now_; }
    int utc_offset_minutes() const override { return offset_; }
    void set(int64_t utc_ms) { now_ = utc_ms; }
    void advance_ms(int64_t ms) { now_ += ms; }
    void advance_hours(double hours) { now_ += static_cast<int64_t>(hours * 3600000.0); }
    void set_offset_minutes(int m) { offset_ = m; }

private:
    int64_t now_;
    int offset_;
};

// Civil date from a day count since 1970-01-01 and back.
LocalDate civil_from_days(int64_t days);
int64_t days_from_civil(int year, int month, int day);

}  // namespace engine
