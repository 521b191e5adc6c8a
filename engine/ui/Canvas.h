#pragma once
// The root of a widget tree: scales a layout made for a reference resolution to the screen the
// front end reports, and answers where the screen's safe area lies. A Canvas counts only on a
// root object; its children lay out inside the whole canvas rectangle.

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class UiSystem;

class Canvas final : public Component {
public:
    // The resolution the layout was made for, in canvas units (portrait by default).
    Vec2 referenceResolution{1080, 1920};
    // 0 scales by width, 1 by height, between blends the two (logarithmically).
    float matchWidthOrHeight = 0.0f;
    // Canvases with a higher order draw later, above the others, and get pointer input first.
    int sortOrder = 0;

    // Scale from canvas units to screen pixels for a screen size; always finite and positive
    // (1 when the sizes are unusable).
    static float ComputeScaleFactor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight);

    // The screen size in pixels (the reference resolution until the front end reports one).
    Vec2 screenSize() const;
    // Scale from canvas units to screen pixels.
    float scaleFactor() const;
    // The canvas size in canvas units (the screen divided by the scale).
    Vec2 size() const;
    // The safe area in screen pixels (origin top-left), clipped to the screen.
    Rect safeArea() const;
    // The safe area in canvas space (origin bottom-left).
    Rect safeAreaCanvas() const;

    // A screen point (pixels, origin top-left) in canvas space (origin bottom-left).
    Vec2 ScreenToCanvas(Vec2 screenPoint) const;
    // A canvas-space point in screen pixels.
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    // A canvas-space rectangle in screen pixels (origin top-left).
    Rect CanvasToScreen(const Rect& canvasRect) const;

    // Whether this canvas is a root canvas that draws and takes input.
    bool isRootCanvas() const;

    // Registers the canvas with the scene's UI system.
    void Awake() override;
    // Leaves the UI system.
    void OnDestroy() override;
    // No per-frame work of its own.
    bool wants_update() const override { return false; }

private:
    UiSystem* system_ = nullptr;
    mutable bool warned_reference_ = false;
    // The scale worked out last and the bits of its inputs (screen size, reference resolution,
    // match): the layout asks for it several times per safe area and frame, and it takes a log and
    // a power to work out.
    mutable std::array<uint32_t, 5> scale_inputs_{};
    mutable float scale_ = 1.0f;
    mutable bool scale_known_ = false;
};

}  // namespace engine::ui
