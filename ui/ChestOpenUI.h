#pragma once
// The chest opening screen (OPENCHEST): reveals rewards that were already granted, one by one at a
// fixed pace, then the full list; a tap after the list has settled closes it. Revealing never
// grants, and closing early keeps every reward.
//
//   OpenGift: reveal 1 after 0.85 s, input from 1 s. A tap (or 3 s after a reveal) reveals the
//   next one after 0.15 s, input from 0.4 s. After the last one a tap shows the list; its tiles pop
//   in 0.2 s apart and it settles after (rewards x 0.25) s; the next tap closes the screen.
//
// Taps while a reveal or the list is animating are ignored. Hiding the screen drops its pending
// steps. An empty chest is refused (logged) and the screen closes.

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/ChestPresenter.h"
#include "progression/GiftData.h"
#include "ui/RewardListUI.h"
#include "ui/UIBase.h"

namespace Quelvane {

class ChestOpenUI final : public UIBase, public ChestPresenter {
public:
    // Delay of the first reveal after OpenGift.
    static constexpr float kFirstReveal = 0.85f;
    // When input is accepted after OpenGift.
    static constexpr float kFirstReady = 1.0f;
    // Delay of a later reveal after a tap.
    static constexpr float kNextReveal = 0.15f;
    // When input is accepted after a tap.
    static constexpr float kNextReady = 0.4f;
    // Auto-advance after a reveal.
    static constexpr float kAutoAdvance = 3.0f;
    // Settling time of the list per reward.
    static constexpr float kListPerReward = 0.25f;

    // The closing list of all rewards.
    engine::Handle<RewardListUI> rewardListUI;
    // The screen's continue control (layout; taps reach OnNextGift through the tap area).
    engine::Handle<engine::ui::Button> continueBtn;
    // The chest's rewards, in order.
    std::vector<GiftData> allReward;
    // Index of the reward being revealed.
    int idx = 0;
    // True while a reveal or the list is animating; taps are ignored meanwhile.
    bool isOpening = false;
    // True once the list has settled.
    bool isComplete = false;
    // The revealed reward's picture (layout only).
    engine::Handle<engine::ui::Image> itemImage;
    // The revealed reward's name.
    engine::Handle<engine::ui::Text> itemNameText;
    // The revealed reward's amount.
    engine::Handle<engine::ui::Text> itemAmountText;
    // Layout only.
    engine::Handle<engine::ui::Text> remainItemsText;

    // Starts revealing `reward` (already granted) from the first; `cb` runs after the first settles.
    void OpenGift(const std::vector<GiftData>& reward, std::function<void()> cb) override;
    // The player's tap (and the auto-advance): next reward, the list, or close; see the class comment.
    void OnNextGift();

    // Base rule, then the pending steps dropped.
    void OnDisable() override;

private:
    // Shows the name and amount of reward `idx`.
    void revealStep();
    // Input accepted again.
    void completionStep() { isOpening = false; }
    // The full list, settling after (rewards x 0.25) s.
    void showAll();
    // Runs `fn` after `delay` under `name`, replacing a pending call of the same name.
    void schedule(const char* name, float delay, std::function<void()> fn);
};

}  // namespace Quelvane
