// The projection puts world points where the camera sees them, clips at the near plane and
// culls spheres outside the view.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "present/ViewProjection.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// `screen` is in pixels from the top left corner with y growing downwards, so a point above the
// view axis has a smaller y than the centre.
struct PointCase {
    Vec3 world;
    Vec2 screen;
};

TEST(ViewProjectionTest, PointsInFrontLandWhereTheFieldOfViewPutsThem) {
    // 90 degrees vertical on 200 x 100: one unit up per unit ahead reaches the top edge.
    present::ViewProjection v;
    // Half the height is 50 pixels and the tangent of 45 degrees is 1, so a point moves 50 pixels
    // per unit of offset over depth, on both axes. {2, 1, 2} lands at x = 100 + 50 * 2 / 2 = 150
    // and y = 50 - 50 * 1 / 2 = 25.
    v.set({0, 0, 0}, Quat::identity(), 90.0f, 0.1f, 200, 100);
    const PointCase cases[] = {
        {{0, 0, 10}, {100, 50}},  {{0, 10, 10}, {100, 0}},  {{0, -5, 10}, {100, 75}},
        {{20, 0, 10}, {200, 50}}, {{-10, 0, 10}, {50, 50}}, {{2, 1, 2}, {150, 25}},
    };
    for (const auto& c : cases) {
        Vec2 s;
        float depth = 0;
        ASSERT_TRUE(v.project(c.world, s, depth));
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.world.x << "," << c.world.y << "," << c.world.z;
        // Depth is measured along the view axis, not as the straight distance: {20, 0, 10} has
        // depth 10.
        EXPECT_NEAR(depth, c.world.z, 1e-4f);
    }
    Vec2 s;
    float depth = 0;
    EXPECT_FALSE(v.project({0, 0, -1}, s, depth)) << "behind the camera";
    EXPECT_FALSE(v.project({0, 0, 0.05f}, s, depth)) << "before the near plane";
}

class CameraAgreementTest : public qvtest::SceneFixture {};

// Both the pivot and the camera are moved and turned, so a view that used only the camera's local
// pose would disagree with the engine.
TEST_F(CameraAgreementTest, MatchesTheEngineCameraForATurnedCameraUnderAPivot) {
    auto* pivot = scene->CreateObject("Pivot");
    pivot->transform().localPosition = {3, 0, 4};
    pivot->transform().setLocalEulerAngles({0, 35, 0});
    auto* g = scene->CreateObject("Cam", &pivot->transform());
    g->transform().localPosition = {0, 9, -8};
    g->transform().setLocalEulerAngles({38, 0, 0});
    auto* cam = g->AddComponent<engine::Camera>();
    cam->fieldOfView = 52;
    present::ViewProjection v;
    v.set(*cam);
    const Vec3 points[] = {{3, 0, 4}, {0, 1, 12}, {8, 0.5f, 6}, {-4, 2, 15}};
    for (Vec3 p : points) {
        Vec2 a, b;
        float da = 0, db = 0;
        ASSERT_TRUE(cam->WorldToScreenPoint(p, a, da));
        ASSERT_TRUE(v.project(p, b, db));
        EXPECT_NEAR(a.x, b.x, 0.05f);
        EXPECT_NEAR(a.y, b.y, 0.05f);
        EXPECT_NEAR(da, db, 1e-3f);
        // The tap ray through that pixel passes the point.
        engine::Ray ray = cam->ScreenPointToRay(b);
        Vec3 toPoint = p - ray.origin;
        // The nearest point of the ray to `p`, found by projecting onto the direction, which must
        // have unit length for this to hold. The ray starts from our pixel `b`, so the engine's
        // inverse is checked against our projection.
        Vec3 closest = ray.origin + ray.direction * Vec3::Dot(toPoint, ray.direction);
        EXPECT_LT(Vec3::Distance(closest, p), 0.02f);
    }
}

// `expected` is the number of corners left after the cut, with 0 meaning nothing remains.
struct ClipCase {
    const char* name;
    Vec3 tri[3];
    int expected;
};

TEST(ViewProjectionTest, NearPlaneClippingKeepsOnlyTheVisiblePart) {
    present::ViewProjection v;
    // The near plane is at z = 1 and the camera is unturned at the origin, so z is the depth. In
    // "one behind", the edge from {0, 0, -1} to {1, 0, 3} is cut halfway, at {0.5, 0, 1}. A corner
    // at 0.5 is ahead of the camera and still counts as behind the plane.
    v.set({0, 0, 0}, Quat::identity(), 60.0f, 1.0f, 100, 100);
    const ClipCase cases[] = {
        {"all in front", {{0, 0, 2}, {1, 0, 3}, {0, 1, 4}}, 3},
        {"one behind", {{0, 0, -1}, {1, 0, 3}, {-1, 0, 3}}, 4},
        {"two behind", {{0, 0, 3}, {1, 0, -2}, {-1, 0, 0}}, 3},
        {"all behind", {{0, 0, -1}, {1, 0, 0.5f}, {-1, 0, 0}}, 0},
    };
    for (const auto& c : cases) {
        // Cutting a triangle with one plane leaves at most four corners: one corner lost is
        // replaced by two new ones.
        Vec3 out[4];
        int n = v.clipNear(c.tri, out);
        ASSERT_EQ(n, c.expected) << c.name;
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(out[i].z, 1.0f - 1e-5f) << c.name;
            // Every point lies in the plane of the triangle.
            Vec3 normal = Vec3::Cross(c.tri[1] - c.tri[0], c.tri[2] - c.tri[0]);
            EXPECT_NEAR(Vec3::Dot(normal, out[i] - c.tri[0]), 0.0f, 1e-4f) << c.name;
        }
    }
}

TEST(ViewProjectionTest, SpheresOutsideTheViewAreCulled) {
    present::ViewProjection v;
    // At 90 degrees on a square picture the side planes lie where |x| or |y| equals z. The centre
    // {10.5, 0, 10} is outside by 0.5 / sqrt(2), about 0.35, so radius 1 still reaches in, while
    // {30, 0, 10} is about 14 away. The sphere centred at z = -0.5 reaches z = 0.5, past the near
    // plane at 0.3, and must be kept although its centre is behind the camera.
    v.set({0, 0, 0}, Quat::identity(), 90.0f, 0.3f, 100, 100);
    struct Case {
        Vec3 centre;
        float radius;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true},   {{0, 0, -10}, 1, false},   {{0, 0, -0.5f}, 1, true},
        {{30, 0, 10}, 1, false}, {{10.5f, 0, 10}, 1, true}, {{0, -30, 10}, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(v.sphereVisible(c.centre, c.radius), c.visible)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    }
}

}  // namespace
