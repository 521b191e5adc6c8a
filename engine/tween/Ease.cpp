/*
 * Maps progress t to an eased fraction for a chosen curve. Input is clamped and both ends are
 * returned exactly before a curve is picked, so the formulas only deal with values strictly
 * between 0 and 1. The back and elastic curves leave the 0 to 1 range on the way, so callers can't
 * treat the result as bounded.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Vec.h"

namespace engine {

namespace {

// Sets how far the back curves overshoot: OutBack peaks near 1.1, at about t = 0.58.
constexpr float kBack = 1.70158f;
// Each half of InOutBack is scaled to half height, so it needs a larger constant to overshoot by
// about the same 0.1.
constexpr float kBackInOut = kBack * 1.525f;

float out_bounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float ease_value(Ease ease, float t) {
    t = mathf::Clamp01(t);
    // Some formulas miss their ends; InExpo at 0 would give 2^-10, about 0.001, instead of 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            // u runs from 0 to 2, and both branches give 0.5 at u = 1, so the halves join without
            // a jump.
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
            u -= 2.0f;
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - out_bounce(1.0f - t);
        case Ease::OutBounce:
            return out_bounce(t);
        case Ease::InOutBounce:
            // Two half-height bounces, the first mirrored: t = 0.25 gives 0.5 * (1 - 0.765625),
            // about 0.117.
            return t < 0.5f ? 0.5f * (1.0f - out_bounce(1.0f - 2.0f * t))
                            : 0.5f * out_bounce(2.0f * t - 1.0f) + 0.5f;
        case Ease::InElastic: {
            constexpr float c = 2.0f * kPi / 3.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2.0f * kPi / 3.0f;
            // A sine wave around 1 that shrinks as t grows: t = 0.1 gives 0.5 * sin(30 degrees) +
            // 1 = 1.25.
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
        }
    }
    // A value with no case above falls back to linear.
    return t;
}

}  // namespace engine
