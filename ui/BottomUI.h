#pragma once
// The bottom tab bar of the menus. Each working tab plays the click, highlights itself and asks
// the screen manager for its screen with every other screen hidden.

#include <string>

#include "engine/core/Handle.h"
#include "ui/ButtonDown.h"
#include "ui/UIBase.h"

namespace Quelvane {

class BottomUI final : public UIBase {
public:
    // The shop tab.
    engine::Handle<ButtonDown> btnShop;
    // The skill tab.
    engine::Handle<ButtonDown> btnSkill;
    // The main-menu tab.
    engine::Handle<ButtonDown> btnMain;
    // The upgrade tab.
    engine::Handle<ButtonDown> btnUpgrade;
    // A fifth tab with no action.
    engine::Handle<ButtonDown> btnHero;
    // The highlighted tab; none until the first selection.
    engine::Handle<ButtonDown> currentBtn;
    // Tab background when selected.
    std::string tabOnSelect = "tab_on";
    // Tab background when not selected.
    std::string tabDefault = "tab_off";

    // Base set-up, then binds the four working tabs.
    void SetUp() override;
    // Base show, then selects the main tab.
    void Show() override;
    // Main tab: MAIN with every other screen hidden.
    void onClickMain();
    // Upgrade tab: UPGRADES with every other screen hidden.
    void onClickUpgrade();
    // Skill tab: SKILLS with every other screen hidden.
    void onClickSkill();
    // Shop tab: SHOP with every other screen hidden.
    void onClickShop();
    // Moves the highlight to `nextBtn`.
    void updateBottom(ButtonDown* nextBtn);
    // No effect.
    void GetNoti() {}
};

}  // namespace Quelvane
