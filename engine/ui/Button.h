#pragma once
// A push button: a click (pointer down and up on it) calls its listeners while it is interactable.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button final : public Selectable {
public:
    // Called on every accepted click.
    UiEvent<> onClick;

    // Calls the listeners when the button is interactable, enabled and active; returns whether it did.
    bool Press();

    // A click: presses the button.
    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace engine::ui
