/*
 * Fills the result screen from the run held by GameController, lets a rewarded ad raise the loot,
 * and ends by paying the loot as gold and returning to the menu. Show starts a new serial and
 * clears the paid flag; both ad callbacks compare the serial they captured with the current one.
 * Continue reaches LoadGame directly or through its ad callback, and LoadGame refuses a second
 * payment.
 */
#include "ui/ResultUI.h"

#include <cstdio>
#include <string>

#include "engine/log/Log.h"
#include "game/GameController.h"
#include "progression/GameRes.h"
#include "progression/QuestManager.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/platform/FIRhelper.h"
#include "ui/ClickSound.h"
#include "ui/TopUI.h"
#include "ui/UIManager.h"

namespace Quelvane {

using zephra::sdk::AD_State;
using zephra::sdk::AdsHelper;
using zephra::sdk::GameRes;

void ResultUI::SetUp() {
    UIBase::SetUp();
    engine::Handle<ResultUI> self(this);
    if (auto* b = btnClaimBonus.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->OnClaimBonus();
        });
    if (auto* b = ContinueBtn.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->Continue();
        });
}

void ResultUI::Show() {
    UIBase::Show();
    // The new serial makes callbacks captured by earlier shows fail their comparison, and clearing
    // paid_ opens payment for this run.
    ++showSerial_;
    paid_ = false;
    auto* gc = GameController::Instance;
    if (auto* t = txtPassedWaves.get()) t->text = std::to_string(gc ? gc->levelInGame : 0);
    coinLoot = gc ? gc->totalCoin : 0;
    if (auto* t = txtLootedMoney.get()) t->text = std::to_string(coinLoot);
    if (auto* b = btnClaimBonus.get()) b->gameObject().SetActive(true);

    // The level is padded to three digits, so level 7 gives complete_game_lv007; 48 bytes hold the
    // prefix and any int.
    char name[48];
    std::snprintf(name, sizeof name, "complete_game_lv%03d",
                  GameRes::GetLevel(zephra::sdk::Level_type::Normal));
    zephra::sdk::FIRhelper::logEvent(name);
}

void ResultUI::Hide(bool hasShowOutAnim) {
    UIBase::Hide(hasShowOutAnim);
}

void ResultUI::OnClaimBonus() {
    PlayClick();
    auto* ads = AdsHelper::Instance;
    if (!ads) {
        engine::log::warning("ResultUI: no ad orchestrator; no bonus");
        return;
    }
    engine::Handle<ResultUI> self(this);
    const uint32_t serial = showSerial_;
    ads->showGift(GameRes::LevelCommon(), "bonus_money_game_completed", [self, serial](AD_State state) {
        ResultUI* s = self.get();
        // A reward that arrives after this show was paid or replaced changes nothing.
        if (!s || state != AD_State::AD_REWARD_OK || s->showSerial_ != serial || s->paid_) return;
        if (QuestManager* quests = QuestManager::instance) quests->OnAdWatched();
        // The cast drops the fraction: a loot of 25 becomes 37. Nothing is paid here; LoadGame
        // later pays the raised value.
        s->coinLoot = static_cast<int>(static_cast<float>(s->coinLoot) * 1.5f);
        if (auto* t = s->txtLootedMoney.get()) t->text = std::to_string(s->coinLoot);
        if (auto* b = s->btnClaimBonus.get()) b->gameObject().SetActive(false);
    });
}

void ResultUI::Continue() {
    PlayClick();
    auto* ads = AdsHelper::Instance;
    engine::Handle<ResultUI> self(this);
    const uint32_t serial = showSerial_;
    bool shown = false;
    if (ads) {
        shown = ads->showFull(false, GameRes::LevelCommon() - 1, false, false, "continue_game_completed",
                              true, true, [self, serial](AD_State state) {
                                  ResultUI* s = self.get();
                                  if (!s || s->showSerial_ != serial) return;
                                  // Other states are ignored, so the payment waits until the ad
                                  // has closed or failed to show.
                                  if (state == AD_State::AD_CLOSE || state == AD_State::AD_SHOW_FAIL)
                                      s->LoadGame();
                              });
    } else {
        engine::log::warning("ResultUI: no ad orchestrator; continuing without an interstitial");
    }
    // With no ad started there is no callback to wait for, so the run ends here.
    if (!shown) LoadGame();
}

void ResultUI::LoadGame() {
    if (paid_) {
        // A second close or a second press must not pay the loot twice.
        engine::log::warning("ResultUI: loot of this run already paid; ignored");
        return;
    }
    // Set before the gold is added, so a call that re-enters during the payment is already
    // refused.
    paid_ = true;
    GameRes::AddRes(zephra::sdk::RES_type::GOLD, coinLoot, "add_coin_complete", true, 0.0f, {});
    if (auto* m = UIManager::Instance) {
        if (auto* top = m->topUI.get()) top->UpdateCoinGem();
    }
    if (auto* gc = GameController::Instance) {
        gc->OnMenu();
    } else {
        engine::log::error("ResultUI: no game controller to return to the menu");
    }
}

}  // namespace Quelvane
