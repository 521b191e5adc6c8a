#pragma once
// What the gift popup (screen GIFTPOPUP) offers the reward code: present gifts that have already
// been granted. The popup screen implements it beside its screen base; presenting never grants.

#include <functional>
#include <vector>

#include "progression/GiftData.h"

namespace Quelvane {

class GiftPresenter {
public:
    virtual ~GiftPresenter() = default;
    // Lists `giftData` (already granted); `hideCb` is kept for when the popup closes.
    virtual void ShowGift(std::function<void()> hideCb, bool isShowX2,
                          const std::vector<GiftData>& giftData) = 0;
};

}  // namespace Quelvane
