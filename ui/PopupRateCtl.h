#pragma once
// The rating popup: five stars to choose from, a rate button and a close button. Rating with 4 or 5
// stars starts the in-app review; any rating ends all future offers ("is_show_rate" = 1); closing
// leaves the popup due at the next listed level.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace zephra::sdk {

class PopupRateCtl final : public engine::Component {
public:
    // The lit stars, first to fifth.
    std::array<engine::Handle<engine::GameObject>, 5> stars;
    // Stars chosen (0 to 5).
    int countStar = 0;
    // The star buttons, the rate button and the close button.
    engine::Handle<engine::ui::Button> star1, star2, star3, star4, star5, Rate, Close;

    // Binds the buttons to their actions (once, when the popup is made).
    void bindButtons();
    // Each showing starts with no star chosen.
    void OnEnable() override;
    // n stars chosen: stars 1..n lit, the rest off.
    void onclickStar(int n);
    // Rates: the review with more than 3 stars, then never offered again; hides.
    void onClickRate();
    // Hides only.
    void onClose();
    bool wants_update() const override { return false; }

private:
    void lightStars();
    bool bound_ = false;
};

}  // namespace zephra::sdk
