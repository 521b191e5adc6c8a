#pragma once
// The UTC dates that have had their new day, kept compact: ranges of consecutive day numbers
// (days since 1970-01-01), stored as "first:last" pairs joined by commas, in rising order
// ("20454:20460,20465:20465"). A player who plays on most days keeps one range; at most
// kMaxRanges are kept, and past that the gap between the two oldest ranges is filled (those dates
// lie behind every later new day, so only a clock turned far back could reach them again).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quelvane {

class GrantedDays {
public:
    // Ranges kept at most.
    static constexpr size_t kMaxRanges = 32;
    // The days of the clock readings accepted as times (up to 253402300799999 ms either side of
    // 1970-01-01, the end of year 9999); others are not dates of a clock.
    static constexpr int64_t kMinDay = -2932897;
    static constexpr int64_t kMaxDay = 2932896;

    // One range of consecutive days, both ends included.
    struct Range {
        int64_t first = 0;
        int64_t last = 0;
        bool operator==(const Range&) const = default;
    };

    // The record of a stored text; none when the text is not a well-formed record.
    static std::optional<GrantedDays> Parse(std::string_view text);
    // The stored text of the record.
    std::string ToString() const;

    // Whether `day` had its new day.
    bool Contains(int64_t day) const;
    // Records that `day` had its new day (a day outside the range of dates is ignored).
    void Add(int64_t day);
    // Records every day up to `day` (a record of unknown older history).
    void AddUpTo(int64_t day);
    // The latest day recorded, or none when the record is empty.
    std::optional<int64_t> Latest() const;
    // The ranges, oldest first.
    const std::vector<Range>& ranges() const { return ranges_; }

private:
    // Joins ranges that touch or overlap, then fills the oldest gaps down to kMaxRanges.
    void normalise();

    std::vector<Range> ranges_;
};

}  // namespace Quelvane
