#pragma once
// Keeps a bar that lies along the top or the bottom edge of the canvas clear of the screen's
// unsafe strip (a notch above, a home bar below): the bar moves inside the safe area and its
// backing, a child stretched along the bar's outer edge, fills the strip behind it. With the whole
// screen safe (the desktop) the bar stays where the layout put it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

namespace Quelvane::screens {

class SafeBar final : public engine::Component {
public:
    // Which edge of the canvas the bar lies on.
    enum class Edge { Top, Bottom };

    // The bar's edge.
    Edge edge = Edge::Top;
    // Fills the strip between the bar and the screen's edge (its height follows the strip), or none.
    engine::Handle<engine::ui::RectTransform> backing;

    // Places the bar as soon as it shows.
    void OnEnable() override { Apply(); }
    // Follows the safe area (a rotated or resized screen); arithmetic only.
    void Update() override { Apply(); }
    // Moves the bar inside the safe area and sizes the backing to the strip outside it.
    void Apply();
};

}  // namespace Quelvane::screens
