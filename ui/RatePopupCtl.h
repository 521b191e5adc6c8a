#pragma once
// A rating popup for layouts that bind their own buttons: like PopupRateCtl, except that showing it
// keeps the last star count and rating does not end future offers.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace zephra::sdk {

class RatePopupCtl final : public engine::Component {
public:
    // The lit stars, first to fifth.
    std::array<engine::Handle<engine::GameObject>, 5> stars;
    // Stars chosen (0 to 5).
    int countStar = 0;

    // Each showing lights the stars of the last count.
    void OnEnable() override;
    // n stars chosen.
    void onclickStar(int count);
    // The review with more than 3 stars; hides.
    void onClickRate();
    // Hides only.
    void onClose();
    bool wants_update() const override { return false; }

private:
    void lightStars();
};

}  // namespace zephra::sdk
