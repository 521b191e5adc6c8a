/*
 * Keeps a star count from 0 to 5, mirrors it on five star objects, and hides the popup on rating
 * or closing.
 */
#include "ui/RatePopupCtl.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "sdk/platform/GameHelper.h"

namespace zephra::sdk {

void RatePopupCtl::OnEnable() {
    lightStars();
}

void RatePopupCtl::onclickStar(int count) {
    countStar = std::clamp(count, 0, 5);
    lightStars();
}

void RatePopupCtl::lightStars() {
    for (int i = 0; i < 5; ++i) {
        // Star i is lit while i < countStar: a count of 3 lights indices 0 to 2 and darkens 3 and
        // 4.
        if (auto* s = stars[static_cast<size_t>(i)].get()) s->SetActive(i < countStar);
    }
}

void RatePopupCtl::onClickRate() {
    if (countStar > 3) {
        if (GameHelper* helper = GameHelper::Instance) {
            helper->rate();
        } else {
            engine::log::warning("quillo: rate popup: no platform bridge; no review started");
        }
    }
    gameObject().SetActive(false);
}

void RatePopupCtl::onClose() {
    gameObject().SetActive(false);
}

}  // namespace zephra::sdk
