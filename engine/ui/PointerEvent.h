#pragma once
// One pointer event as a widget receives it.

#include <cstdint>

#include "engine/math/Vec.h"

namespace engine::ui {

struct PointerEvent {
    // The pointer (mouse 0, touch fingers by the front end's ids).
    int64_t pointerId = 0;
    // Position in screen pixels, origin top-left, y down.
    Vec2 screenPosition{};
    // The same position in the widget's canvas space (origin bottom-left, y up).
    Vec2 canvasPosition{};
};

}  // namespace engine::ui
