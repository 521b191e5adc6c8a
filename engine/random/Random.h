#pragma once
// Seedable random numbers with the game's range rules: integer ranges exclude the maximum,
// float ranges include both ends.

#include <cstdint>

#include "engine/math/Vec.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);

    // Integer in [min, max); answers min when max <= min.
    int Range(int min, int max);
    // Float in [min, max], both ends included.
    float Range(float min, float max);
    // Float in [0, 1], both ends included.
    float value();
    // A point inside the unit circle.
    Vec2 insideUnitCircle();
    // Raw 32 random bits.
    uint32_t next_u32();

private:
    uint64_t s_[2];
};

}  // namespace engine
