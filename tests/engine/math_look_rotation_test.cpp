// LookRotationFlat against the general LookRotation it stands in for: the same bits for every
// ground direction, the awkward ones (signed zeros, lengths at the cut-offs, huge, not finite,
// straight back) and a large spread of ordinary ones.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace {

using engine::Quat;
using engine::Vec3;

bool same_bits(const Quat& a, const Quat& b) {
    return std::memcmp(&a, &b, sizeof(Quat)) == 0;
}

std::string describe(float x, float z) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "x=%a z=%a", static_cast<double>(x), static_cast<double>(z));
    return buf;
}

// Counts the inputs whose flat rotation differs from the general one; names the first few.
struct Mismatches {
    int count = 0;
    std::string first;
    void check(float x, float z) {
        const Quat flat = Quat::LookRotationFlat(x, z);
        const Quat general = Quat::LookRotation(Vec3{x, 0.0f, z});
        if (same_bits(flat, general)) return;
        if (++count <= 5) first += describe(x, z) + "; ";
    }
};

TEST(LookRotationFlat, EveryPairOfAwkwardComponentsGivesTheGeneralBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float big = std::numeric_limits<float>::max();
    std::vector<float> values = {0.0f,        1.0f,       0.5f,           1e-5f, 7.0710677e-6f,
                                 1e-6f,       1e-3f,      1e19f,          1e20f, 3e38f,
                                 big,         tiny,       1.1754944e-38f, inf,   nan,
                                 0.70710677f, 0.8660254f, 0.57735026f,    1e-4f, 12345.678f};
    // Every value with both signs, and its neighbours (a length just over or under a cut-off).
    const size_t base = values.size();
    for (size_t i = 0; i < base; ++i) {
        const float v = values[i];
        values.push_back(-v);
        if (std::isfinite(v)) {
            values.push_back(std::nextafter(v, inf));
            values.push_back(std::nextafter(v, -inf));
            values.push_back(-std::nextafter(v, inf));
        }
    }
    Mismatches m;
    for (float x : values) {
        for (float z : values) m.check(x, z);
    }
    EXPECT_EQ(m.count, 0) << m.first;
}

TEST(LookRotationFlat, DirectionsAllRoundAndAtEveryLengthGiveTheGeneralBits) {
    std::mt19937 rng(20261225u);
    std::uniform_real_distribution<float> angle(-engine::kPi, engine::kPi);
    std::uniform_real_distribution<float> exponent(-8.0f, 8.0f);
    std::uniform_real_distribution<float> coord(-40.0f, 40.0f);
    Mismatches m;
    for (int i = 0; i < 200000; ++i) {
        // Any length, any heading.
        const float a = angle(rng);
        const float len = std::pow(10.0f, exponent(rng));
        m.check(std::cos(a) * len, std::sin(a) * len);
        // Unit headings the way a walker's direction is made: a difference of two ground points,
        // divided by its length.
        const Vec3 d = Vec3{coord(rng), 0.0f, coord(rng)} - Vec3{coord(rng), 0.0f, coord(rng)};
        const float l = d.magnitude();
        if (l > 1e-5f) m.check(d.x / l, d.z / l);
    }
    // Headings a hair either side of straight back and of the turns where the matrix trace
    // changes sign (about 120 degrees either way), where the general code changes branch.
    for (float deg : {180.0f, -180.0f, 120.0f, -120.0f, 90.0f, -90.0f, 0.0f}) {
        const float a = deg * engine::kDeg2Rad;
        float x = std::sin(a), z = std::cos(a);
        for (int k = 0; k < 2000; ++k) {
            m.check(x, z);
            m.check(-x, z);
            x = std::nextafter(x, k % 2 ? 2.0f : -2.0f);
            z = std::nextafter(z, k % 3 ? 2.0f : -2.0f);
        }
    }
    EXPECT_EQ(m.count, 0) << m.first;
}

}  // namespace
