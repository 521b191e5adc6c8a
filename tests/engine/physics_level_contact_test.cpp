// The quick contact of two upright cores must give segment_contact()'s answer bit for bit, in the
// cases it takes its shortcut for and in every case it must hand back: signed zeros, cores one above
// the other, cores of other lengths or heights, spheres, tilted cores, coincident axes, NaNs,
// infinities and overflowing offsets.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/physics/WorldShape.h"

namespace {

using engine::Vec3;
using engine::WorldShape;

// Used only in failure messages. With six decimals a foot of 0.50000006 prints like 0.5, so the
// text does not show the exact input.
std::string describe(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Both answers for the capsule `from`-`to` against the segment `a`-`b`, compared bit for bit.
void expect_same(Vec3 from, Vec3 to, float r, Vec3 a, Vec3 b, float radius, const std::string& what) {
    // Both functions get the same fallback. Its length is not 1, so if one of them scaled it and
    // the other did not, the normals would differ.
    const Vec3 fallback{0.0f, 0.0f, -0.02f};
    const WorldShape::Contact want = WorldShape::segment_contact(from, to, r, fallback, a, b, radius);
    const WorldShape::Contact got = WorldShape::level_contact(from, to, r, fallback, a, b, radius);
    // Comparing floats with == would take -0 for +0 and fail on two equal NaNs. The bits tell the
    // zeros apart and accept a NaN when both answers hold the same pattern.
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    EXPECT_EQ(bits(got.separation), bits(want.separation)) << what;
    EXPECT_EQ(bits(got.normal.x), bits(want.normal.x)) << what;
    EXPECT_EQ(bits(got.normal.y), bits(want.normal.y)) << what;
    EXPECT_EQ(bits(got.normal.z), bits(want.normal.z)) << what;
}

// The radii are not part of a case; the loop supplies them, so each pair of cores is tried with
// more than one.
struct LevelCase {
    const char* name;
    Vec3 from, to;  // the moving capsule's core
    Vec3 a, b;      // the other core
};

constexpr float kInf = std::numeric_limits<float>::infinity();
// A core with both ends at kInf gives inf - inf, which is NaN, so infinite cases can end in NaN
// too. Both answers must then carry the same NaN bits.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// No case says whether the shortcut applies to it; only equal answers are asked for, so the
// shortcut may cover more or fewer cases without a change here. Some cases overflow on purpose:
// 3e38 - (-3e38) exceeds the largest float, about 3.4e38, and becomes infinite, and a height of
// 6e19 does so once squared.
TEST(LevelContact, GivesTheGeneralAnswerBitForBitInEveryKindOfCase) {
    const LevelCase cases[] = {
        {"side by side, same length, same foot",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.1f},
         {1.9f, 0.5f, 2.6f},
         {1.9f, 1.7f, 2.6f}},
        {"side by side, overlapping",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.1f},
         {1.5f, 0.5f, 2.2f},
         {1.5f, 1.7f, 2.2f}},
        {"same foot, other length",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.1f},
         {1.6f, 0.5f, 2.4f},
         {1.6f, 2.3f, 2.4f}},
        {"other foot, heights overlap",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.1f},
         {1.6f, 0.9f, 2.4f},
         {1.6f, 1.4f, 2.4f}},
        {"the other one above",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.1f},
         {1.4f, 2.5f, 2.2f},
         {1.4f, 3.5f, 2.2f}},
        {"the other one below",
         {1.3f, 2.5f, 2.1f},
         {1.3f, 3.7f, 2.1f},
         {1.4f, 0.5f, 2.2f},
         {1.4f, 1.5f, 2.2f}},
        {"the other one a sphere",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.1f},
         {1.4f, 0.5f, 2.2f},
         {1.4f, 0.5f, 2.2f}},
        {"both spheres", {1.3f, 0.5f, 2.1f}, {1.3f, 0.5f, 2.1f}, {1.4f, 0.5f, 2.2f}, {1.4f, 0.5f, 2.2f}},
        {"the moving one a sphere",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 0.5f, 2.1f},
         {1.4f, 0.5f, 2.2f},
         {1.4f, 1.7f, 2.2f}},
        {"coincident axes", {1.3f, 0.5f, 2.1f}, {1.3f, 1.7f, 2.1f}, {1.3f, 0.5f, 2.1f}, {1.3f, 1.7f, 2.1f}},
        {"axes a hair apart",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.1f},
         {1.3000001f, 0.5f, 2.1f},
         {1.3000001f, 1.7f, 2.1f}},
        {"the other one tilted",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.1f},
         {1.6f, 0.5f, 2.4f},
         {1.5f, 1.7f, 2.4f}},
        {"the moving one tilted",
         {1.3f, 0.5f, 2.1f},
         {1.4f, 1.7f, 2.1f},
         {1.6f, 0.5f, 2.4f},
         {1.6f, 1.7f, 2.4f}},
        {"the moving one leaning in depth",
         {1.3f, 0.5f, 2.1f},
         {1.3f, 1.7f, 2.2f},
         {1.6f, 0.5f, 2.4f},
         {1.6f, 1.7f, 2.4f}},
        {"upside down, feet at -0 and +0",
         {1.3f, -0.0f, 2.1f},
         {1.3f, -1.2f, 2.1f},
         {1.6f, 0.0f, 2.4f},
         {1.6f, -1.2f, 2.4f}},
        {"upside down cores", {1.3f, 1.7f, 2.1f}, {1.3f, 0.5f, 2.1f}, {1.6f, 1.7f, 2.4f}, {1.6f, 0.5f, 2.4f}},
        {"moving core on x = +0",
         {0.0f, 0.5f, 2.1f},
         {0.0f, 1.7f, 2.1f},
         {0.4f, 0.5f, 2.4f},
         {0.4f, 1.7f, 2.4f}},
        {"moving core on x = -0",
         {-0.0f, 0.5f, 2.1f},
         {-0.0f, 1.7f, 2.1f},
         {0.4f, 0.5f, 2.4f},
         {0.4f, 1.7f, 2.4f}},
        {"other core on z = -0",
         {0.3f, 0.5f, 0.2f},
         {0.3f, 1.7f, 0.2f},
         {0.4f, 0.5f, -0.0f},
         {0.4f, 1.7f, -0.0f}},
        {"x = -0 against x = +0",
         {-0.0f, 0.5f, -0.0f},
         {-0.0f, 1.7f, -0.0f},
         {0.0f, 0.5f, 0.0f},
         {0.0f, 1.7f, 0.0f}},
        {"both on x = -0",
         {-0.0f, 0.5f, 0.2f},
         {-0.0f, 1.7f, 0.2f},
         {-0.0f, 0.5f, 0.6f},
         {-0.0f, 1.7f, 0.6f}},
        {"ends of mixed zeros",
         {0.0f, 0.5f, 0.2f},
         {-0.0f, 1.7f, 0.2f},
         {-0.0f, 0.5f, 0.6f},
         {0.0f, 1.7f, 0.6f}},
        {"feet at +0 and -0",
         {0.3f, 0.0f, 0.2f},
         {0.3f, 1.2f, 0.2f},
         {0.7f, -0.0f, 0.6f},
         {0.7f, 1.2f, 0.6f}},
        {"feet both at -0", {0.3f, -0.0f, 0.2f}, {0.3f, 1.2f, 0.2f}, {0.7f, -0.0f, 0.6f}, {0.7f, 1.2f, 0.6f}},
        {"a core too short to count",
         {0.3f, 0.5f, 0.2f},
         {0.3f, 0.5001f, 0.2f},
         {0.7f, 0.5f, 0.6f},
         {0.7f, 0.5001f, 0.6f}},
        {"far apart, huge coordinates",
         {3e38f, 0.5f, -3e38f},
         {3e38f, 1.7f, -3e38f},
         {-3e38f, 0.5f, 3e38f},
         {-3e38f, 1.7f, 3e38f}},
        {"huge heights",
         {0.3f, -3e19f, 0.2f},
         {0.3f, 3e19f, 0.2f},
         {0.7f, -3e19f, 0.6f},
         {0.7f, 3e19f, 0.6f}},
        {"an infinite coordinate",
         {kInf, 0.5f, 0.2f},
         {kInf, 1.7f, 0.2f},
         {0.7f, 0.5f, 0.6f},
         {0.7f, 1.7f, 0.6f}},
        {"an infinite height",
         {0.3f, -kInf, 0.2f},
         {0.3f, 1.7f, 0.2f},
         {0.7f, -kInf, 0.6f},
         {0.7f, 1.7f, 0.6f}},
        {"a NaN on the ground",
         {kNaN, 0.5f, 0.2f},
         {kNaN, 1.7f, 0.2f},
         {0.7f, 0.5f, 0.6f},
         {0.7f, 1.7f, 0.6f}},
        {"a NaN height", {0.3f, kNaN, 0.2f}, {0.3f, 1.7f, 0.2f}, {0.7f, kNaN, 0.6f}, {0.7f, 1.7f, 0.6f}},
    };
    for (const LevelCase& c : cases) {
        // Radius 0 leaves a bare segment. The two values also put some pairs on both sides of
        // contact: in "same foot, other length" the axes are 0.424 apart, clear of 0.35 but inside
        // 0.35 + 0.3.
        for (float radius : {0.0f, 0.3f}) {
            expect_same(c.from, c.to, 0.35f, c.a, c.b, radius,
                        std::string(c.name) + " r " + std::to_string(radius));
            // And the other way round.
            expect_same(c.a, c.b, radius, c.from, c.to, 0.35f, std::string(c.name) + " swapped");
        }
    }
}

// Crowds of upright cores on few distinct values (so that equal feet, equal lengths, zeros of
// both signs and coincident axes come up often), against the general answer.
TEST(LevelContact, AgreesOnSeededUprightCrowds) {
    // The fixed seed repeats the same pairs on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(20261225u);
    const float ground[] = {-0.75f, -0.0f, 0.0f, 0.1f, 0.30000001f, 0.3f, 1.25f, 7.5f};
    // 0.50000006 is the float right after 0.5, which gives feet that differ in the last bit only.
    const float feet[] = {-0.0f, 0.0f, 0.5f, 0.50000006f, 1.5f};
    const float lengths[] = {0.0f, 1e-4f, 0.8f, 1.2f, 1.2000001f};
    auto pick = [&rng](const auto& values) {
        return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(rng)];
    };
    // x and z are drawn once and used for both ends, so a core is upright to the bit, sign of zero
    // included. Length 0 makes a sphere.
    auto core = [&](Vec3& lo, Vec3& hi) {
        const float x = pick(ground);
        const float z = pick(ground);
        const float y = pick(feet);
        lo = Vec3{x, y, z};
        hi = Vec3{x, y + pick(lengths), z};
    };
    // Counts pairs with the same foot and length. Feet match in 1 of 5 pairs and lengths in 7 of
    // 25, as 1.2f and 1.2000001f are the same float, so about 1120 of 20000 are expected. Adding
    // values to these tables lowers that toward the limit of 1000.
    int level = 0;
    for (int i = 0; i < 20000; ++i) {
        Vec3 from, to, a, b;
        core(from, to);
        core(a, b);
        // Feet are compared by bits, so -0 and +0 count as different. Lengths are taken from the
        // finished ends, since adding a length to the foot rounds.
        if (std::bit_cast<uint32_t>(from.y) == std::bit_cast<uint32_t>(a.y) && to.y - from.y == b.y - a.y)
            ++level;
        expect_same(from, to, 0.4f, a, b, 0.35f,
                    describe(from) + "-" + describe(to) + " / " + describe(a) + "-" + describe(b));
        // One failing pair is enough; going on could print thousands.
        if (HasFailure()) break;
    }
    // The shortcut's own case came up often enough to be tried.
    EXPECT_GT(level, 1000);
}

}  // namespace
