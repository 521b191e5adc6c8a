#pragma once
// Nine alignment points of a box, used for text alignment and for a layout group's child alignment.

#include <cstdint>

namespace engine::ui {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// Horizontal share of free space left of the content: 0 left, 0.5 centre, 1 right.
constexpr float AnchorHorizontal(TextAnchor a) {
    return static_cast<float>(static_cast<int32_t>(a) % 3) * 0.5f;
}
// Vertical share of free space above the content: 0 upper, 0.5 middle, 1 lower.
constexpr float AnchorFromTop(TextAnchor a) {
    return static_cast<float>(static_cast<int32_t>(a) / 3) * 0.5f;
}

}  // namespace engine::ui
