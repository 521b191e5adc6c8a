#pragma once
// Base of the widgets that take pointer input (buttons, toggles, sliders, joysticks). A pointer
// that lands on a widget's graphic goes to the nearest enabled Selectable on that object or
// above it; a Selectable that is not interactable still takes (and swallows) the pointer.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace engine::ui {

class RectTransform;
class UiInput;

class Selectable : public Component {
public:
    // Whether the widget reacts to input; when false it still blocks what lies below it.
    bool interactable = true;

    // Interactable, enabled and active in the hierarchy.
    bool IsInteractable() const;
    // A pointer went down on this widget and is still held (for the pressed look).
    bool isPressed() const { return pressed_count_ > 0; }
    // The rectangle of this widget's object, or null.
    RectTransform* rectTransform() const;

    // Pointer hooks, called by the input router only while the widget is interactable.
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerDrag(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    // Down and up on this same widget.
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}

    // Overrides must call this: it drops any press in progress.
    void OnDisable() override;
    // Input comes through the router, not per frame.
    bool wants_update() const override { return false; }

private:
    friend class UiInput;
    int pressed_count_ = 0;
    uint32_t press_epoch_ = 0;  // changes when presses in progress are cancelled
};

}  // namespace engine::ui
