/*
 * Turns NaN into 0 before clamping, so the stored fill stays within 0..1.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine::ui {

void Image::setFillAmount(float amount) {
    fill_amount_ = std::isnan(amount) ? 0.0f : mathf::Clamp01(amount);
}

}  // namespace engine::ui
