#pragma once
// What the chest opening screen (screen OPENCHEST) offers the reward code: reveal rewards that
// have already been granted. The chest screen implements it beside its screen base; revealing
// never grants.

#include <functional>
#include <vector>

#include "progression/GiftData.h"

namespace Quelvane {

class ChestPresenter {
public:
    virtual ~ChestPresenter() = default;
    // Reveals `reward` (already granted) one by one; `cb` runs once the opening settles (may be empty).
    virtual void OpenGift(const std::vector<GiftData>& reward, std::function<void()> cb) = 0;
};

}  // namespace Quelvane
