#pragma once
// Lays a layout group out again a little after its object becomes active (children that size
// themselves on their first frame are then in place).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/LayoutGroup.h"

namespace zephra::sdk {

class RefreshLayoutGroup final : public engine::Component {
public:
    // Refresh each time the object becomes active.
    bool refreshOnEnable = true;
    // Seconds to wait first.
    float delay = 0.0f;
    // The layout group on the same object (found when created).
    engine::Handle<engine::ui::LayoutGroup> group;

    void Awake() override;
    void OnEnable() override;
    bool wants_update() const override { return false; }
    // Lays the group out now.
    void refresh();
};

}  // namespace zephra::sdk
