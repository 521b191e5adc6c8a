/*
 * Holds a set of day numbers as sorted ranges that neither touch nor overlap. Both adding methods
 * insert roughly and leave it to normalise to restore that rule and the size limit, while the
 * lookups rely on it for their binary search. Parse accepts just what ToString can write, so a
 * damaged text yields no record instead of a partial one.
 */
#include "progression/GrantedDays.h"

#include <algorithm>
#include <charconv>

namespace Quelvane {

namespace {

// Reads one decimal day number at `p`; advances `p`.
bool ReadDay(const char*& p, const char* end, int64_t& out) {
    // from_chars accepts a minus sign but no leading space or plus sign, and reports numbers too
    // large for 64 bits as an error.
    auto [next, ec] = std::from_chars(p, end, out);
    if (ec != std::errc() || next == p) return false;
    p = next;
    return out >= GrantedDays::kMinDay && out <= GrantedDays::kMaxDay;
}

}  // namespace

std::optional<GrantedDays> GrantedDays::Parse(std::string_view text) {
    GrantedDays days;
    if (text.empty()) return days;
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        Range r;
        if (!ReadDay(p, end, r.first) || p == end || *p != ':') return std::nullopt;
        ++p;
        if (!ReadDay(p, end, r.last) || r.last < r.first) return std::nullopt;
        // Rising and apart: a record written by this class never has touching ranges.
        if (!days.ranges_.empty() && r.first <= days.ranges_.back().last + 1) return std::nullopt;
        if (days.ranges_.size() == kMaxRanges) return std::nullopt;
        days.ranges_.push_back(r);
        if (p == end) return days;
        if (*p != ',') return std::nullopt;
        // A trailing comma is rejected on the next pass, where ReadDay finds no digits.
        ++p;
    }
}

std::string GrantedDays::ToString() const {
    std::string out;
    for (const Range& r : ranges_) {
        if (!out.empty()) out += ',';
        out += std::to_string(r.first);
        out += ':';
        out += std::to_string(r.last);
    }
    return out;
}

// The only range that can hold `day` is the last one starting at or before it. With 10:12 and
// 20:20, day 15 finds 10:12, and since 15 is past 12 the answer is false.
bool GrantedDays::Contains(int64_t day) const {
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), day,
                               [](int64_t d, const Range& r) { return d < r.first; });
    return it != ranges_.begin() && day <= std::prev(it)->last;
}

void GrantedDays::Add(int64_t day) {
    if (day < kMinDay || day > kMaxDay || Contains(day)) return;
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), day,
                               [](int64_t d, const Range& r) { return d < r.first; });
    // The one-day range may touch its neighbours until normalise joins them: adding 13 to
    // 10:12,14:14 gives 10:14.
    ranges_.insert(it, Range{day, day});
    normalise();
}

void GrantedDays::AddUpTo(int64_t day) {
    day = std::clamp(day, kMinDay, kMaxDay);
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), day,
                               [](int64_t d, const Range& r) { return d < r.first; });
    // A range that already reaches past `day` keeps its end: with 10:12,20:25 and day 22,
    // everything becomes one range from kMinDay to 25.
    const int64_t last = it == ranges_.begin() ? day : std::max(day, std::prev(it)->last);
    it = ranges_.erase(ranges_.begin(), it);
    ranges_.insert(it, Range{kMinDay, last});
    normalise();
}

std::optional<int64_t> GrantedDays::Latest() const {
    if (ranges_.empty()) return std::nullopt;
    return ranges_.back().last;
}

void GrantedDays::normalise() {
    std::vector<Range> joined;
    joined.reserve(ranges_.size());
    for (const Range& r : ranges_) {
        if (!joined.empty() && r.first <= joined.back().last + 1) {
            joined.back().last = std::max(joined.back().last, r.last);
        } else {
            joined.push_back(r);
        }
    }
    // Merging the two oldest ranges marks the days between them as granted too, so going over the
    // limit never forgets a recorded day.
    while (joined.size() > kMaxRanges) {
        joined[1].first = joined[0].first;
        joined.erase(joined.begin());
    }
    ranges_ = std::move(joined);
}

}  // namespace Quelvane
