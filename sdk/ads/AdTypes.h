#pragma once
// Ad outcome values and the callback that carries them.

#include <cstdint>
#include <functional>

namespace zephra::sdk {

// The only value an ad callback carries.
enum class AD_State : int32_t {
    AD_NONE = 0,
    AD_LOAD_FAIL = 1,
    AD_LOAD_OK = 2,
    AD_LOAD_OK_WAIT = 3,
    AD_SHOW_FAIL = 4,
    AD_SHOW = 5,
    AD_SHOW_MISS_CB = 6,
    AD_REWARD_FAIL = 7,
    AD_REWARD_OK = 8,
    AD_CLOSE = 9,
};

// Receives one ad state per event.
using AdCallBack = std::function<void(AD_State)>;

// Where a banner sits.
enum class AD_BANNER_POS : int32_t { TOP = 0, BOTTOM = 1 };

// Screen orientation an ad is requested for.
enum class App_Open_ad_Orien : int32_t { Orien_Portraid = 0, Orien_Landscape = 1 };

// Network kinds; declared, used by no operation.
enum class AD_TYPE : int32_t { TYPE_ADMODE = 0, TYPE_FB = 1, TYPE_IRON = 2, TYPE_UNITY = 3, TYPE_START = 4 };

}  // namespace zephra::sdk
