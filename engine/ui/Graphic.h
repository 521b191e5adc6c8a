#pragma once
// Base of the widgets that draw something (images, texts): a colour and whether the widget
// catches pointer input.

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine::ui {

class Graphic : public Component {
public:
    // Tint (images) or text colour; alpha 0 is not drawn but still catches input when raycastTarget.
    Color color = Color::white();
    // Whether a pointer over this widget stops at it (and goes to the nearest button above it).
    bool raycastTarget = true;

    // No per-frame work of its own.
    bool wants_update() const override { return false; }
};

}  // namespace engine::ui
