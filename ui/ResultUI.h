#pragma once
// The result screen at the end of a run: the level reached and the coins looted, a rewarded ad
// that raises the loot by half, and "continue", which pays the loot into gold and returns to the
// menu. Loot is paid only through LoadGame; closing the screen any other way pays nothing.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

namespace Quelvane {

class ResultUI final : public UIBase {
public:
    // The in-run level reached.
    engine::Handle<engine::ui::Text> txtPassedWaves;
    // Scene text, not written here.
    engine::Handle<engine::ui::Text> txtChapterName;
    // Scene text, not written here.
    engine::Handle<engine::ui::Text> txtBonusMultiply;
    // The loot.
    engine::Handle<engine::ui::Text> txtLootedMoney;
    // Watch an ad for the bonus.
    engine::Handle<engine::ui::Button> btnClaimBonus;
    // Leave to the menu.
    engine::Handle<engine::ui::Button> ContinueBtn;
    // The loot that will be paid; set on show, raised by the bonus.
    int coinLoot = 0;

    // Base set-up, then binds the bonus and continue buttons.
    void SetUp() override;
    // Base show, then fills the screen from the run.
    void Show() override;
    // Forwards to the base.
    void Hide(bool hasShowOutAnim = false) override;
    // Click; asks for a rewarded ad that multiplies the loot by 1.5.
    void OnClaimBonus();
    // Click; asks for an interstitial, then pays the loot and returns to the menu.
    void Continue();
    // Pays the loot into gold (once per show) and returns to the menu.
    void LoadGame();

private:
    // Whether this show's loot has been paid.
    bool paid_ = false;
    // Counts the shows, so an ad answer meant for an earlier show is ignored.
    uint32_t showSerial_ = 0;
};

}  // namespace Quelvane
