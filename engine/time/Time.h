#pragma once
// Frame time of a scene: scaled and unscaled frame time, the time scale and the frame count.

#include <cstdint>

namespace engine {

struct Time {
    // Scaled frame time in seconds (0 while timeScale is 0).
    float deltaTime = 0.0f;
    // Real frame time in seconds, whatever the time scale.
    float unscaledDeltaTime = 0.0f;
    // Global time scale: 1 normal, 0 paused.
    float timeScale = 1.0f;
    // Scaled seconds since the scene started.
    double time = 0.0;
    // Unscaled seconds since the scene started.
    double unscaledTime = 0.0;
    // Frames stepped so far.
    int64_t frameCount = 0;

    void begin_frame(float dt) {
        unscaledDeltaTime = dt;
        deltaTime = dt * timeScale;
        time += deltaTime;
        unscaledTime += dt;
        ++frameCount;
    }
};

// The simulation's fixed step.
inline constexpr float kFixedStep = 1.0f / 60.0f;

}  // namespace engine
