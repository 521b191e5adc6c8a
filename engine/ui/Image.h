#pragma once
// A rectangle drawn with a sprite (by name) or a plain colour; a Filled image shows only a part
// of itself (health bars, gauges).

#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image final : public Graphic {
public:
    // How the sprite covers the rectangle.
    enum class Type : int32_t { Simple = 0, Sliced = 1, Filled = 2 };
    // Which way a Filled image grows.
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    // Name of the sprite to draw; empty draws the colour alone.
    std::string sprite;
    // Simple, Sliced or Filled.
    Type type = Type::Simple;
    // Direction of a Filled image.
    FillMethod fillMethod = FillMethod::Horizontal;
    // Side or angle the fill starts from: horizontal 0 left / 1 right; vertical 0 bottom / 1 top;
    // radial 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    // Direction of a radial fill.
    bool fillClockwise = true;

    // Visible part of a Filled image, 0..1.
    float fillAmount() const { return fill_amount_; }
    // Sets the visible part; clamped to 0..1 (a non-number counts as 0).
    void setFillAmount(float amount);

private:
    float fill_amount_ = 1.0f;
};

}  // namespace engine::ui
