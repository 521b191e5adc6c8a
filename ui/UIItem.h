#pragma once
// One reward tile of a reward list: the resource icon and the amount.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/ResTypes.h"

namespace Quelvane {

class UIItem final : public engine::Component {
public:
    // The resource icon.
    engine::Handle<engine::ui::Image> icon;
    // The amount.
    engine::Handle<engine::ui::Text> amountTxt;
    // Tile colour (layout only).
    engine::Color bg_Color{0.30f, 0.34f, 0.50f, 1.0f};
    // Tile background (layout only).
    engine::Handle<engine::ui::Image> bg;
    // Shine behind the icon (layout only).
    engine::Handle<engine::GameObject> vfx;
    // The resource kind shown.
    zephra::sdk::RES_type type = zephra::sdk::RES_type::GOLD;

    // Shows sprite `ic` and `amount` in decimal for a reward of `type`.
    void Initialized(zephra::sdk::RES_type type, const std::string& ic, int amount);

    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
