#pragma once
// Routes one pointer the way the touch screen works: the topmost interactable widget sees a
// press first; the arena (engine::Input) sees the touch too, marked as taken by the UI when a
// widget took it. Front ends and bots both use this.

#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/math/Vec.h"

namespace engine {

// Pointer pressed at a screen point (pixels, top-left origin). Answers whether a widget took it.
bool RoutePointerDown(Scene& scene, int64_t pointerId, Vec2 screen);
// Pointer moved (drags a captured widget such as the joystick).
void RoutePointerMove(Scene& scene, int64_t pointerId, Vec2 screen);
// Pointer released (a press and release on the same button clicks it).
void RoutePointerUp(Scene& scene, int64_t pointerId, Vec2 screen);

}  // namespace engine
