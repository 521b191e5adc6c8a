/*
 * Sends pointer clicks and direct calls through one check before invoking the listeners.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEvent& /*e*/) {
    Press();
}

}  // namespace engine::ui
