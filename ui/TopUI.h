#pragma once
// The top bar of the menus: gold and gem counters with their plus buttons (both open the shop over
// the current screen), the settings button and panel (music and sound switches) and the rate
// button. The counters follow every change of the two balances (gifts, chests, packs, the result's
// loot): each frame the bar is up it compares them with what it shows and rewrites on a change.
//
// The bar also listens to DataManager's gold and gem change notifications: each runs a private
// count-up (1 s, after the given delay) and plays the gold or gem burst when a rise is announced.

#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

namespace Quelvane {

class TopUI final : public UIBase {
public:
    // Name of the burst state played on `coinFx` and `gemFx`.
    static constexpr const char* kBurstState = "Burst";

    // Gold owned.
    engine::Handle<engine::ui::Text> coinText;
    // Gems owned.
    engine::Handle<engine::ui::Text> gemText;
    // Opens the shop over the current screen.
    engine::Handle<engine::ui::Button> plusCoin;
    // Opens the shop over the current screen.
    engine::Handle<engine::ui::Button> plusGem;
    // Opens the settings panel.
    engine::Handle<engine::ui::Button> settingBtn;
    // Closes the settings panel.
    engine::Handle<engine::ui::Button> closeSetingBtn;
    // Asks for a rating.
    engine::Handle<engine::ui::Button> rateUsBtn;
    // The settings panel (carries TopUISetting).
    engine::Handle<engine::GameObject> popupSetting;
    // Burst played when gold is announced to rise.
    engine::Handle<engine::Animator> coinFx;
    // Burst played when gems are announced to rise.
    engine::Handle<engine::Animator> gemFx;

    // Base set-up, listens to the gold and gem notifications, binds the buttons.
    void SetUp() override;
    // Writes the stored gold and gem balances into the two counters.
    void UpdateCoinGem();
    // No effect (kept for the shop's chest pack).
    void UpdateAllText() {}
    // Click, then the settings panel active.
    void ShowSetting();
    // Click, then the settings panel inactive.
    void CloseSetting();
    // Click, settings panel inactive, then the rating popup through SDKManager.
    void RateUs();
    // Click, then the shop over the current screen with the top bar.
    void OnClickPlusCoin();
    // Click, then the shop over the current screen with the top bar.
    void OnClickPlusGem();
    // Gold notification: counts from `startValue` to `endValue` (at least 0) in 1 s after
    // `delayTime`; plays the gold burst as it begins when it rises and `showAnim`.
    void SetCoinText(int startValue, int endValue, float delayTime, bool showAnim);
    // Gem notification: the same with the gem burst.
    void SetGemText(int startValue, int endValue, float delayTime, bool showAnim);

    // The private gold count-up value (drives nothing on screen).
    int coinCounter() const { return coinCounter_; }
    // The private gem count-up value (drives nothing on screen).
    int gemCounter() const { return gemCounter_; }

    void OnDestroy() override;
    // Rewrites the counters when a balance differs from what they show (allocates nothing otherwise).
    void Update() override;
    bool wants_update() const override { return true; }

private:
    // One count-up: the counter, its tween, its delayed start and its burst.
    void countUp(int& counter, engine::Tween& tween, const char* invokeName, engine::Animator* fx,
                 int startValue, int endValue, float delayTime, bool showAnim);

    int shownGold_ = -1;
    int shownGem_ = -1;
    int coinCounter_ = 0;
    int gemCounter_ = 0;
    engine::Tween coinTween_;
    engine::Tween gemTween_;
    int coinListener_ = 0;
    int gemListener_ = 0;
};

}  // namespace Quelvane
