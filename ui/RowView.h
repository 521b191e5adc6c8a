#pragma once
// Small drawing rules shared by the list rows of the menus: progress fractions, reward icons and
// the two claim states of a row (claim button with its picture, or the claimed mark).

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "progression/ResTypes.h"

namespace Quelvane {

class RowView {
public:
    RowView() = delete;

    // `progress` / `require` clamped to 0..1; a requirement of 0 or less counts as reached (1).
    static float Fraction(int progress, int require);
    // The icon of a resource kind from DataManager; empty (logged) without one.
    static std::string GiftSprite(zephra::sdk::RES_type type);
    // Claim button shown with picture 1 and interactable when `claimable`, else picture 0 and
    // not interactable; claimed mark hidden.
    static void ShowClaimButton(engine::ui::Button* btn, engine::GameObject* done,
                                const std::array<std::string, 2>& pictures, bool claimable);
    // Claim button hidden, claimed mark shown.
    static void ShowClaimed(engine::ui::Button* btn, engine::GameObject* done);
};

}  // namespace Quelvane
