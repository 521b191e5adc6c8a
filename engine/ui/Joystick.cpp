/*
 * Merges a pointer and keyboard axes into one direction of length at most 1, the held pointer
 * taking precedence. Changes to either input end in place_handle(), which draws the handle from
 * Direction().
 */
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Limits a vector to the unit circle; a non-number gives zero.
Vec2 clamp_unit(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    float m = v.magnitude();
    return m > 1.0f ? v / m : v;
}

}  // namespace

Vec2 Joystick::Direction() const {
    Vec2 v = held_ ? pointer_ : keyboard_;
    float dz = mathf::Clamp01(deadZone);
    // Input below the dead zone becomes zero; the rest is not rescaled, so 0.3 with a dead zone of
    // 0.2 stays 0.3.
    if (v.magnitude() < dz) return {};
    return v;
}

void Joystick::SetKeyboardInput(Vec2 axes) {
    // Diagonals are shortened too: (1, 1) becomes about (0.71, 0.71).
    keyboard_ = clamp_unit({mathf::Clamp(axes.x, -1.0f, 1.0f), mathf::Clamp(axes.y, -1.0f, 1.0f)});
    place_handle();
}

void Joystick::follow(const PointerEvent& e) {
    RectTransform* rt = rectTransform();
    // Written as a negation so that a NaN radius is rejected as well.
    if (!rt || !(radius > 0)) {
        pointer_ = {};
        return;
    }
    RectFrame f = rt->frame();
    Vec2 d = f.ToLayout(e.canvasPosition) - f.local.center();
    pointer_ = clamp_unit(d / radius);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
    if (held_ && e.pointerId != pointer_id_) return;  // one finger drives the stick
    held_ = true;
    pointer_id_ = e.pointerId;
    follow(e);
    place_handle();
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
    if (!held_ || e.pointerId != pointer_id_) return;
    follow(e);
    place_handle();
}

void Joystick::OnPointerUp(const PointerEvent& e) {
    if (held_ && e.pointerId == pointer_id_) release();
}

void Joystick::OnDisable() {
    Selectable::OnDisable();
    release();
}

// Keyboard input is kept, so the handle returns to that direction, or to the centre if there is
// none.
void Joystick::release() {
    held_ = false;
    pointer_ = {};
    place_handle();
}

void Joystick::place_handle() {
    if (RectTransform* h = handle.get()) {
        Vec2 d = Direction();
        h->anchoredPosition = {d.x * radius, d.y * radius};
    }
}

}  // namespace engine::ui
