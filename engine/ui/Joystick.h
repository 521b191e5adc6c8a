#pragma once
// An on-screen stick: a pointer held on its background moves the handle within a circle of
// `radius` around the centre; Horizontal() and Vertical() give the offset as -1..1. Keyboard
// input can stand in for it (WASD on the desktop); a held pointer wins over the keyboard.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/math/Vec.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

class Joystick final : public Selectable {
public:
    // How far the handle travels from the centre, in the joystick's layout units.
    float radius = 100.0f;
    // Offsets shorter than this fraction of the radius count as none.
    float deadZone = 0.0f;
    // The handle drawn at the stick's offset (its anchoredPosition is set), or none.
    Handle<RectTransform> handle;

    // Stick offset left-right, -1..1.
    float Horizontal() const { return Direction().x; }
    // Stick offset down-up, -1..1.
    float Vertical() const { return Direction().y; }
    // Both axes; the length is at most 1.
    Vec2 Direction() const;
    // Whether a pointer is holding the stick.
    bool isHeld() const { return held_; }

    // Keyboard axes (each -1..1) used while no pointer holds the stick; zero releases them.
    void SetKeyboardInput(Vec2 axes);

    // Pointer hooks: the first pointer down holds the stick until it goes up.
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    // Hiding the stick releases it.
    void OnDisable() override;

private:
    void follow(const PointerEvent& e);
    void release();
    void place_handle();

    Vec2 pointer_{};
    Vec2 keyboard_{};
    bool held_ = false;
    int64_t pointer_id_ = 0;
};

}  // namespace engine::ui
