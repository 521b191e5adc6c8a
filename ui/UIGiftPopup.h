#pragma once
// The gift popup (GIFTPOPUP): lists rewards that were already granted, titled with the gift's name
// (one gift) or "Reward" (several). It closes through its close button; closing never takes
// anything back. The callback given with the gifts is kept with them and never run: no caller
// passes one, and closing the popup is the base screen's own rule.

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progression/GiftPresenter.h"
#include "ui/RewardListUI.h"
#include "ui/UIBase.h"

namespace Quelvane {

class UIGiftPopup final : public UIBase, public GiftPresenter {
public:
    // The double-reward button (shown only when asked; no action of its own).
    engine::Handle<engine::ui::Button> x2Button;
    // The reward tiles.
    engine::Handle<RewardListUI> rewardList;
    // The title: the gift's name, or "Reward".
    engine::Handle<engine::ui::Text> nameItem;
    // The callback given with the gifts, kept (never called).
    std::function<void()> hideCb;

    // Lists `giftData` (already granted); `isShowX2` shows the double-reward button.
    void ShowGift(std::function<void()> hideCb, bool isShowX2,
                  const std::vector<GiftData>& giftData) override;
};

}  // namespace Quelvane
