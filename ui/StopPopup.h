#pragma once
// The pause panel of the HUD: resume, or leave the run for the menu (crediting nothing).

#include "engine/core/Component.h"

namespace Quelvane {

class StopPopup final : public engine::Component {
public:
    // Click; game time runs again; the panel closes.
    void Resume();
    // Click; game time runs again; back to the menu; the panel closes.
    void LeaveHome();

    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
