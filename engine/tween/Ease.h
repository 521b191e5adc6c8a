#pragma once
// Easing curves of tweens: progress in [0, 1] to eased progress (Back and Elastic overshoot).

#include <cstdint>

namespace engine {

// The shape of a tween's progress over its duration.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t (clamped to [0, 1]); 0 maps to 0 and 1 to 1 for every ease.
float ease_value(Ease ease, float t);

}  // namespace engine
