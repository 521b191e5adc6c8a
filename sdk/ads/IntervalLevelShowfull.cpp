/*
 * Reads a level band from comma-separated text and writes it back, with -1 as the last number when
 * the band must not be used.
 */
#include "sdk/ads/IntervalLevelShowfull.h"

#include "engine/log/Log.h"
#include "sdk/ads/AdsText.h"

namespace zephra::sdk {

void IntervalLevelShowfull::fromStringData(std::string_view text) {
    // Set first, so that each early return leaves the band marked bad.
    deltal4Show = -1;
    const auto items = adstext::split(text, ',', true);
    if (items.size() != 3) return;
    const auto s = adstext::parseInt(items[0]);
    const auto e = adstext::parseInt(items[1]);
    const auto n = adstext::parseInt(items[2]);
    if (!s || !e || !n) {
        engine::log::warning("quillo: fromStringData ex=not a band of three integers: " + std::string(text));
        return;
    }
    startlevel = *s;
    endLevel = *e;
    // Equal ends are refused too: "5,5,2" gives -1.
    deltal4Show = startlevel < endLevel ? *n : -1;
}

std::string IntervalLevelShowfull::toString() const {
    return std::to_string(startlevel) + "," + std::to_string(endLevel) + "," + std::to_string(deltal4Show);
}

}  // namespace zephra::sdk
