#pragma once
// One rung of a price-floor ladder: an AdMob ad unit with a floor, or the plain unit at the bottom.

#include <string>

namespace zephra::sdk {

struct AdsECPM {
    std::string adsid;      // the AdMob ad-unit id
    bool isLoaded = false;  // banners: this unit has loaded at least once since the ladder was built
};

}  // namespace zephra::sdk
