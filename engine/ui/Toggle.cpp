/*
 * Holds an on/off state, flipped by clicks, and keeps an optional object's active state in step.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

void Toggle::setIsOn(bool on) {
    if (on == is_on_) return;
    is_on_ = on;
    show_graphic();
    // Runs last, so listeners see the new state and graphic.
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    is_on_ = on;
    show_graphic();
}

void Toggle::OnPointerClick(const PointerEvent& /*e*/) {
    if (IsInteractable()) setIsOn(!is_on_);
}

void Toggle::Start() {
    show_graphic();
}

void Toggle::show_graphic() {
    if (GameObject* g = graphic.get()) g->SetActive(is_on_);
}

}  // namespace engine::ui
