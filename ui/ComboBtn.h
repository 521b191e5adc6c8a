#pragma once
// A combo button of the HUD: fires the combo skill numbered `m_IdBtn` (1, 2 or 3).

#include "engine/core/Component.h"

namespace Quelvane {

class ComboBtn final : public engine::Component {
public:
    // The combo skill this button fires: 1, 2 or 3.
    int m_IdBtn = 1;

    // Click, then asks the archer for combo skill `m_IdBtn`.
    void Action();

    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
