#pragma once
// One row of the achievement list: the group's picture and text, the current tier's progress and
// reward, and the claim button. Claiming grants the tier's rewards (shown in the gift popup) and
// moves the row to the next tier, or to "Complete" after the last.
//
// Scene builders create the row inactive and wire it; its list activates it, which binds the button.

#include <array>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "progression/AchievementDataGroup.h"

namespace Quelvane {

class AchievementObj final : public engine::Component {
public:
    // "where" tag of an achievement tier's rewards.
    static constexpr const char* kWhere = "achivement";

    // Claims the current tier.
    engine::Handle<engine::ui::Button> btnClaim;
    // The group's picture.
    engine::Handle<engine::ui::Image> icon;
    // The tier's first reward's resource icon.
    engine::Handle<engine::ui::Image> iconGift;
    // The tier's first reward's amount.
    engine::Handle<engine::ui::Text> txtGiftValue;
    // The group's description.
    engine::Handle<engine::ui::Text> txtDes;
    // Progress over the tier's requirement, or "Complete".
    engine::Handle<engine::ui::Text> txtProcess;
    // Progress bar (0..1).
    engine::Handle<engine::ui::Slider> sliderProcess;
    // The claimed mark (every tier claimed).
    engine::Handle<engine::GameObject> doneObj;
    // Claim button pictures: 0 not claimable, 1 claimable.
    std::array<std::string, 2> imgCanClaim{"button_gray", "button_green"};
    // The row's group, or none before Init.
    std::optional<AchievementDataGroup> m_data;

    // Shows `data` at its next tier to claim, or as complete.
    void Init(const AchievementDataGroup& data);
    // Grants the current tier's rewards (gift popup shown), moves to the next tier and redraws.
    // Refused (logged, row redrawn) unless the tier can be claimed.
    void onClickClaim();

    // Binds the claim button.
    void Awake() override;
    bool wants_update() const override { return false; }

private:
    // The tier's first gift on the row (nothing shown for a tier without gifts).
    void showGift(const AchievementData* tier);
};

}  // namespace Quelvane
