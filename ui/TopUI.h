#pragma once
// The top bar of the menus: gold and gem counters and their plus buttons. This build carries the
// counters and the plus buttons; the settings panel and the rating button come with the menus.

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

namespace Quelvane {

class TopUI final : public UIBase {
public:
    // Gold owned.
    engine::Handle<engine::ui::Text> coinText;
    // Gems owned.
    engine::Handle<engine::ui::Text> gemText;
    // Opens the shop over the current screen.
    engine::Handle<engine::ui::Button> plusCoin;
    // Opens the shop over the current screen.
    engine::Handle<engine::ui::Button> plusGem;

    // Base set-up, then binds the plus buttons.
    void SetUp() override;
    // Writes the stored gold and gem balances into the two counters.
    void UpdateCoinGem();
    // No effect (kept for the shop's chest pack).
    void UpdateAllText() {}
    // Click, then the shop over the current screen with the top bar.
    void OnClickPlusCoin();
    // Click, then the shop over the current screen with the top bar.
    void OnClickPlusGem();
};

}  // namespace Quelvane
