/*
 * Keeps the chosen star count and mirrors it in the lit star objects. Enabling the popup resets
 * the count, a star press replaces it, and the rate button acts on its value before hiding the
 * popup. The buttons respond once bindButtons has run.
 */
#include "ui/PopupRateCtl.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/platform/GameHelper.h"

namespace zephra::sdk {

void PopupRateCtl::bindButtons() {
    // A second call would add a second set of listeners, and one press would then act twice.
    if (bound_) return;
    bound_ = true;
    engine::Handle<PopupRateCtl> self(this);
    const std::array<engine::ui::Button*, 5> starButtons{star1.get(), star2.get(), star3.get(), star4.get(),
                                                         star5.get()};
    for (int i = 0; i < 5; ++i) {
        if (!starButtons[i]) continue;
        // `n` is captured by value because `i` moves on; index 0 becomes star 1.
        starButtons[i]->onClick.AddListener([self, n = i + 1] {
            if (auto* p = self.get()) p->onclickStar(n);
        });
    }
    if (auto* b = Rate.get())
        b->onClick.AddListener([self] {
            if (auto* p = self.get()) p->onClickRate();
        });
    if (auto* b = Close.get())
        b->onClick.AddListener([self] {
            if (auto* p = self.get()) p->onClose();
        });
}

void PopupRateCtl::OnEnable() {
    countStar = 0;
    lightStars();
}

void PopupRateCtl::onclickStar(int n) {
    countStar = std::clamp(n, 0, 5);
    lightStars();
}

void PopupRateCtl::lightStars() {
    for (int i = 0; i < 5; ++i) {
        // With 3 stars chosen, indices 0 to 2 are lit and 3 and 4 are off.
        if (auto* s = stars[static_cast<size_t>(i)].get()) s->SetActive(i < countStar);
    }
}

void PopupRateCtl::onClickRate() {
    engine::log::info("quillo: rate popup rate stars=" + std::to_string(countStar));
    if (countStar > 3) {
        if (GameHelper* helper = GameHelper::Instance) {
            helper->rate();
        } else {
            engine::log::warning("quillo: rate popup: no platform bridge; no review started");
        }
    }
    // Stored for any count, including 0 stars, and even when no review could start.
    engine::prefs().SetInt("is_show_rate", 1);
    gameObject().SetActive(false);
}

void PopupRateCtl::onClose() {
    gameObject().SetActive(false);
}

}  // namespace zephra::sdk
