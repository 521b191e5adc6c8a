#pragma once
// One banner slot of an ad-network adapter.

#include <string>

namespace zephra::sdk {

struct BannerType {
    bool isBNLoading = false;
    bool isBNloaded = false;
    bool isBNShow = false;  // the game wants this slot shown
    bool isBNHide = false;
    bool isBNHasLoaded = false;
    bool isShowing = false;  // the network's view is on screen
    int posBanner = 0;
    std::string banner;  // ad-unit id of the network's banner view, empty when none
    int typeSize = 0;
};

}  // namespace zephra::sdk
