#pragma once
// The permanent upgrade screen (UPGRADES): the ten feature rows, paid in gold, in three groups
// with one button each. Every show refreshes every row (level, price, affordability) and shows the
// selected group; the selection survives hiding and showing the screen (group 0 at first).

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "progression/ItemUpgrade.h"
#include "ui/UIBase.h"

namespace Quelvane {

class UpgradeUI final : public UIBase {
public:
    // Number of groups.
    static constexpr int kGroups = 3;
    // Scale of the selected group's button.
    static constexpr float kSelectedScale = 1.1f;

    // The group buttons.
    std::array<engine::Handle<engine::ui::Button>, kGroups> upgradeBtns;
    // The group panels, same index.
    std::array<engine::Handle<engine::GameObject>, kGroups> popupUpgrade;
    // Every upgrade row of the three panels.
    std::vector<engine::Handle<ItemUpgrade>> itemsUpgrade;
    // The selected group.
    int currBtnSelect = 0;

    // Base set-up, then binds group buttons 0, 1 and 2.
    void SetUp() override;
    // Base show, then every row refreshed and the selected group shown.
    void Show() override;
    // Selects group `id` (click, panel, button scale); nothing when already selected or out of range.
    void ShowPopupUpgrade(int id);

private:
    // Panel `currBtnSelect` active, the others inactive; its button at 1.1, the others at 1.
    void showSelected();
};

}  // namespace Quelvane
