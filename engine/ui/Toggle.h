#pragma once
// An on/off switch: a click flips it and reports the new state.

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Toggle final : public Selectable {
public:
    // Called with the new state whenever it changes through setIsOn or a click.
    UiEvent<bool> onValueChanged;
    // Optional object shown while on (a check mark).
    Handle<GameObject> graphic;

    // The current state.
    bool isOn() const { return is_on_; }
    // Sets the state; listeners run when it changed.
    void setIsOn(bool on);
    // Sets the state without calling listeners.
    void SetIsOnWithoutNotify(bool on);

    // A click flips the state.
    void OnPointerClick(const PointerEvent& e) override;
    // Shows the check mark as the state says.
    void Start() override;

private:
    void show_graphic();
    bool is_on_ = false;
};

}  // namespace engine::ui
