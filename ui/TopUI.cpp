/*
 * Runs the menu bar's counters, buttons and settings panel. SetUp registers with DataManager's two
 * change events and binds the buttons, and OnDestroy takes the event listeners out again. The
 * visible numbers come from GameRes: Update polls the balances and calls UpdateCoinGem on a
 * difference. The events take a separate path through countUp, which drives private counters and
 * the bursts but never the texts.
 */
#include "ui/TopUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenSystem.h"
#include "progression/DataManager.h"
#include "progression/GameRes.h"
#include "ui/ClickSound.h"
#include "ui/SDKManager.h"
#include "ui/ShopUI.h"
#include "ui/UIManager.h"

namespace Quelvane {

namespace {

// Binds a button of the bar to one of its handlers.
void bind(TopUI* bar, const engine::Handle<engine::ui::Button>& button, void (TopUI::*handler)()) {
    auto* b = button.get();
    // A button left unset in the scene is skipped, so the rest of the bar still gets its handlers.
    if (!b) return;
    // The listener holds a handle, not the raw pointer, so a click that comes after the bar is
    // gone does nothing.
    engine::Handle<TopUI> self(bar);
    b->onClick.AddListener([self, handler] {
        if (auto* s = self.get()) (s->*handler)();
    });
}

// The shop over the current screen, with the top bar.
void openShop() {
    auto* m = UIManager::Instance;
    if (!m) {
        engine::log::warning("TopUI: no screen manager; the shop cannot open");
        return;
    }
    m->ShowUI<ShopUI>(UIName::SHOP, true, false);
}

}  // namespace

void TopUI::SetUp() {
    UIBase::SetUp();
    engine::Handle<TopUI> self(this);
    // The event's values are, in order, the start value, the end value, the delay in seconds and
    // whether to animate. The returned id is kept because OnDestroy needs it to remove the
    // listener.
    coinListener_ = DataManager::OnAddCoin.Add([self](int a, int b, float d, bool anim) {
        if (auto* s = self.get()) s->SetCoinText(a, b, d, anim);
    });
    gemListener_ = DataManager::OnAddGem.Add([self](int a, int b, float d, bool anim) {
        if (auto* s = self.get()) s->SetGemText(a, b, d, anim);
    });
    bind(this, plusCoin, &TopUI::OnClickPlusCoin);
    bind(this, plusGem, &TopUI::OnClickPlusGem);
    bind(this, settingBtn, &TopUI::ShowSetting);
    bind(this, closeSetingBtn, &TopUI::CloseSetting);
    bind(this, rateUsBtn, &TopUI::RateUs);
}

void TopUI::OnDestroy() {
    DataManager::OnAddCoin.Remove(coinListener_);
    DataManager::OnAddGem.Remove(gemListener_);
    coinListener_ = gemListener_ = 0;
}

void TopUI::UpdateCoinGem() {
    using zephra::sdk::GameRes;
    using zephra::sdk::RES_type;
    // The values read are remembered as shown, so the next Update finds no difference and leaves
    // the texts alone.
    shownGold_ = GameRes::getRes(RES_type::GOLD, 0);
    shownGem_ = GameRes::getRes(RES_type::GEM, 0);
    if (auto* t = coinText.get()) t->text = std::to_string(shownGold_);
    if (auto* t = gemText.get()) t->text = std::to_string(shownGem_);
}

void TopUI::Update() {
    using zephra::sdk::GameRes;
    using zephra::sdk::RES_type;
    if (GameRes::getRes(RES_type::GOLD, 0) != shownGold_ || GameRes::getRes(RES_type::GEM, 0) != shownGem_)
        UpdateCoinGem();
}

void TopUI::ShowSetting() {
    PlayClick();
    if (auto* p = popupSetting.get()) p->SetActive(true);
}

void TopUI::CloseSetting() {
    PlayClick();
    if (auto* p = popupSetting.get()) p->SetActive(false);
}

void TopUI::RateUs() {
    PlayClick();
    // The panel closes before the SDK manager is looked up, so it closes even when no rating popup
    // can follow.
    if (auto* p = popupSetting.get()) p->SetActive(false);
    if (auto* sdk = zephra::sdk::SDKManager::Instance) {
        sdk->showRate();
    } else {
        engine::log::warning("TopUI: no SDK manager; no rating popup");
    }
}

void TopUI::OnClickPlusCoin() {
    PlayClick();
    openShop();
}

void TopUI::OnClickPlusGem() {
    PlayClick();
    openShop();
}

void TopUI::SetCoinText(int startValue, int endValue, float delayTime, bool showAnim) {
    countUp(coinCounter_, coinTween_, "CoinCountUp", coinFx.get(), startValue, endValue, delayTime, showAnim);
}

void TopUI::SetGemText(int startValue, int endValue, float delayTime, bool showAnim) {
    countUp(gemCounter_, gemTween_, "GemCountUp", gemFx.get(), startValue, endValue, delayTime, showAnim);
}

void TopUI::countUp(int& counter, engine::Tween& tween, const char* invokeName, engine::Animator* fx,
                    int startValue, int endValue, float delayTime, bool showAnim) {
    // A negative end value counts down to 0. For example, 100 to 150 with a delay of 0.5 sets the
    // counter to 100 at once, starts moving after half a second, passes 125 half a second later
    // and ends at 150.
    endValue = std::max(0, endValue);
    // Both the running tween and a start still pending from an earlier call are dropped; otherwise
    // the older count would go on writing the same counter. Gold and gems use different invoke
    // names, so cancelling one leaves the other's pending start alone.
    tween.kill();
    CancelInvoke(invokeName);
    counter = startValue;
    engine::Handle<engine::Animator> fxHandle(fx);
    // The callback runs after countUp has returned; these pointers lead to members of the bar, not
    // to locals of this call.
    int* target = &counter;
    engine::Tween* slot = &tween;
    // The count begins after the delay; the burst goes with its beginning.
    Invoke(invokeName, std::isfinite(delayTime) ? std::max(0.0f, delayTime) : 0.0f,
           [this, target, slot, fxHandle, startValue, endValue, showAnim] {
               if (startValue < endValue && showAnim) {
                   if (auto* f = fxHandle.get()) f->Play(kBurstState);
               }
               *slot =
                   engine::TweenSystem::of(scene())
                       .value(
                           static_cast<float>(startValue), static_cast<float>(endValue), 1.0f,
                           [target](float v) { *target = static_cast<int>(std::lround(v)); }, &gameObject())
                       .set_ease(engine::Ease::Linear);
           });
}

}  // namespace Quelvane
