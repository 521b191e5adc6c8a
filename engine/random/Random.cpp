/*
 * Produces a repeatable random sequence from a 64-bit seed: splitmix fills the two state words and
 * next_u32() advances them. The other draws are built on next_u32(), so adding or reordering calls
 * changes the later results for that seed.
 */
#include "engine/random/Random.h"

#include <cmath>

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    s_[0] = splitmix(seed);
    s_[1] = splitmix(seed);
    // An all-zero state would yield zeros forever.
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;
}

uint32_t Random::next_u32() {
    // xorshift128+
    uint64_t s1 = s_[0];
    const uint64_t s0 = s_[1];
    s_[0] = s0;
    s1 ^= s1 << 23;
    s_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((s_[1] + s0) >> 32);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracting in 64 bits avoids int overflow. With span 10, limit is 4294967290, so the top
    // six draws are retried.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Unbiased: reject the uneven tail of the 32-bit range.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = next_u32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 bits over [0, 2^24] inclusive of both ends.
    uint32_t r = next_u32() % ((1u << 24) + 1u);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) {
    float t = value();
    float v = min + (max - min) * t;
    // Rounding in the interpolation could miss max, so the top end is returned exactly.
    if (t >= 1.0f) v = max;
    return v;
}

Vec2 Random::insideUnitCircle() {
    float a = Range(0.0f, 2.0f * kPi);
    // The square root spreads points evenly by area instead of crowding the centre.
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

}  // namespace engine
