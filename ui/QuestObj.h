#pragma once
// One row of the daily quest list: the quest's picture and text, its progress, its reward and the
// claim button. Claiming grants the reward (shown in the gift popup) and records the claim.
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
#include "progression/DailyQuestData.h"

namespace Quelvane {

class QuestObj final : public engine::Component {
public:
    // "where" tag of a daily quest's reward.
    static constexpr const char* kWhere = "daily_quest";

    // Claims the reward.
    engine::Handle<engine::ui::Button> btnClaim;
    // The quest's picture.
    engine::Handle<engine::ui::Image> icon;
    // The reward's resource icon.
    engine::Handle<engine::ui::Image> iconGift;
    // The reward amount.
    engine::Handle<engine::ui::Text> txtGiftValue;
    // The quest's description.
    engine::Handle<engine::ui::Text> txtDes;
    // Progress over required ("3/5").
    engine::Handle<engine::ui::Text> txtProcess;
    // Progress bar (0..1).
    engine::Handle<engine::ui::Slider> sliderProcess;
    // The claimed mark.
    engine::Handle<engine::GameObject> doneObj;
    // Claim button pictures: 0 not claimable, 1 claimable.
    std::array<std::string, 2> imgCanClaim{"button_gray", "button_green"};
    // The row's quest, or none before Init.
    std::optional<DailyQuestData> m_data;

    // Shows `data`: text, progress and the claim state.
    void Init(const DailyQuestData& data);
    // Grants the quest's reward (gift popup shown), records the claim, shows the claimed mark.
    // Refused (logged, row redrawn) unless the quest is complete and still unclaimed today.
    void onClickClaim();

    // Hides the claimed mark and binds the claim button.
    void Awake() override;
    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
