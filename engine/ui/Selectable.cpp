/*
 * Answers whether a widget can take input and finds its rectangle; disabling a widget cancels its
 * presses.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

RectTransform* Selectable::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

void Selectable::OnDisable() {
    pressed_count_ = 0;
    // Captures made before this no longer match the epoch.
    ++press_epoch_;
}

}  // namespace engine::ui
