#pragma once
// One upgrade row: shows a feature's value and the price of its next upgrade, and buys it. The
// same row serves the HUD during a run (paid in stars, lost when the run ends) and the upgrade
// screen between runs (paid in gold, kept): every operation picks the kind from the game state at
// the moment of use (Ingame: in-run; any other state: permanent).
//
// In-run prices run 10, 13, 19, 26, 34, ... for each row, from 10 again each run. Permanent
// prices run 20, 30, then the last price + 9 or 10 + 5 x upgrades bought, each drawn once and
// stored under "money_" + feature; the count is stored under "level_" + feature.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameEnum.h"

namespace Quelvane {

class ItemUpgrade final : public engine::Component {
public:
    // The feature of this row.
    GameEnum::Features features = GameEnum::Features::DamagePlayer;
    // The row's buy button.
    engine::Handle<engine::ui::Button> buyBtn;
    // Shows the feature's current value.
    engine::Handle<engine::ui::Text> indexTxt;
    // Shows the price of the next upgrade.
    engine::Handle<engine::ui::Text> coinTxt;
    // In-run upgrades of this feature bought in the current run.
    int levelInGame = 0;
    // Star price of the next in-run upgrade.
    int moneyBuyInGame = 0;

    // Prepares and displays the row for the current kind of upgrade.
    void Init();
    // Sets whether the buy button can be pressed (stars in a run, gold otherwise).
    void CheckActive();
    // Buys one upgrade of the current kind when it can be afforded.
    void Buy();
    // Star price after `levelInGame` in-run purchases (also stored in `moneyBuyInGame` from the third).
    int GetMoneyInGame();
    // Gold price after `LevelSave()` permanent purchases (a fresh random step from the third).
    int GetCoinMenu();
    // Permanent upgrades bought ("level_" + feature, default 0).
    int LevelSave() const;
    // Stores the permanent upgrade count.
    void LevelSave(int value);
    // Gold price of the next permanent upgrade ("money_" + feature, default 20).
    int MoneyBuySave() const;
    // Stores the gold price of the next permanent upgrade.
    void MoneyBuySave(int value);

    // Shows a feature value the way the rows do: up to 7 significant digits, no trailing zeros.
    static std::string ValueText(float value);

    void Awake() override;
    bool wants_update() const override { return false; }

private:
    // Whether the game is in a run (in-run kind).
    static bool inRun();
    // The feature's member name ("DamagePlayer"), empty for a value outside the enumeration.
    std::string featureName() const;
};

}  // namespace Quelvane
