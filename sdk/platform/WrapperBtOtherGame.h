#pragma once
// The single promotion button: whenever it becomes active it shows the current promotion, moving
// on to the next one once 90 seconds have passed since the last choice, and prefers a game whose
// picture is already cached.

#include <cstdint>

#include "engine/core/Component.h"
#include "sdk/platform/CrossPromo.h"

namespace zephra::sdk {

class PromoGame;

class WrapperBtOtherGame final : public engine::Component {
public:
    // Time after which the next promotion is taken.
    static constexpr int64_t kRotateMs = 90'000;

    // The widget showing the game (scene).
    PromoGame* promo = nullptr;

    void OnEnable() override;
    bool wants_update() const override { return false; }

    // The promotion chosen last (none before the first).
    const CrossPromo::GamePtr& chosen() const { return chosen_; }

private:
    CrossPromo::GamePtr chosen_;
    bool shownOnce_ = false;
    int64_t chosenAt_ = 0;
};

}  // namespace zephra::sdk
