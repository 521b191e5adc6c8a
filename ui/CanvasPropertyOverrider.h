#pragma once
// Ends a panel below the notch or status bar: on its first frame the upper anchor becomes
// (1, top of the safe area / screen height); the lower anchor stays as laid out.

#include "engine/core/Component.h"

namespace zephra::sdk {

class CanvasPropertyOverrider final : public engine::Component {
public:
    // Apply the safe area's top edge.
    bool isSafeCanvas = true;

    void Start() override;
    bool wants_update() const override { return false; }
    // The upper anchor's y for a safe area whose top edge lies `safeTopFromTop` pixels below the
    // top of a screen `screenHeight` pixels tall (screen space, y down); 1 for an unusable size.
    static float topAnchorFor(float safeTopFromTop, float screenHeight);
};

}  // namespace zephra::sdk
