#pragma once
// Fits its object's rectangle to the screen's safe area (clear of notches and rounded corners);
// the UI system applies it every frame and before it draws or routes input.

#include "engine/core/Component.h"
#include "engine/ui/RectFrame.h"

namespace engine::ui {

class SafeArea final : public Component {
public:
    // Sets the rectangle's anchors to the safe area inside the parent's frame (offsets 0).
    void Apply(const RectFrame& parentFrame);
    // The same, with the parent's frame resolved through the hierarchy.
    void ApplyNow();

    // Makes itself known to the scene's UI system, which applies it.
    void Awake() override;
    // Applied by the UI system.
    bool wants_update() const override { return false; }
};

}  // namespace engine::ui
