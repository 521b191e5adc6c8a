#pragma once
// A level band of the interstitial pacing: while the player's level lies in [startlevel, endLevel]
// an interstitial is allowed once every deltal4Show requests. deltal4Show -1 marks a bad band.

#include <string>
#include <string_view>

namespace zephra::sdk {

class IntervalLevelShowfull {
public:
    int startlevel = 0;
    int endLevel = 0;
    int deltal4Show = -1;

    IntervalLevelShowfull() = default;
    // Parses "start,end,number" (see fromStringData).
    explicit IntervalLevelShowfull(std::string_view text) { fromStringData(text); }
    // Parses one band; anything but three integers with start < end leaves deltal4Show -1.
    void fromStringData(std::string_view text);
    // The band as "start,end,number".
    std::string toString() const;
};

}  // namespace zephra::sdk
