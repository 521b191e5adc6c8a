// Overlap and ray queries of the physics world: result order, layer masks, trigger filtering,
// inactive colliders, and exact shapes (scaled spheres, rotated boxes, capsules along their axis).

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::LayerMask;
using engine::PhysicsWorld;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vec3;

class PhysicsQueryTest : public qvtest::SceneFixture {
protected:
    PhysicsWorld& world() { return scene->system<PhysicsWorld>(); }

    GameObject* sphere(const std::string& name, Vec3 pos, float radius = 0.5f, int layer = 0) {
        GameObject* go = scene->CreateObject(name);
        go->layer = layer;
        go->transform().localPosition = pos;
        go->AddComponent<SphereCollider>()->radius = radius;
        return go;
    }

    std::vector<std::string> overlap(Vec3 c, float r, LayerMask mask = LayerMask::everything(),
                                     bool triggers = true) {
        std::vector<Collider*> found;
        world().overlap_sphere(c, r, mask, found, triggers);
        std::vector<std::string> names;
        for (Collider* col : found) names.push_back(col->gameObject().name);
        return names;
    }
};

TEST_F(PhysicsQueryTest, OverlapListsCollidersInTheOrderTheyWereEnabled) {
    // Farther objects first in creation order: the order is not by distance.
    GameObject* far = sphere("far", {4, 0, 0});
    sphere("mid", {2, 0, 0});
    sphere("near", {1, 0, 0});
    EXPECT_EQ(overlap({0, 0, 0}, 5.0f), (std::vector<std::string>{"far", "mid", "near"}));

    // Re-enabling (as a pool re-spawn does) moves a collider to the end; the others keep their order.
    far->SetActive(false);
    EXPECT_EQ(overlap({0, 0, 0}, 5.0f), (std::vector<std::string>{"mid", "near"}));
    far->SetActive(true);
    EXPECT_EQ(overlap({0, 0, 0}, 5.0f), (std::vector<std::string>{"mid", "near", "far"}));
    step(3);
    EXPECT_EQ(overlap({0, 0, 0}, 5.0f), (std::vector<std::string>{"mid", "near", "far"}));
}

TEST_F(PhysicsQueryTest, OverlapFiltersByLayerMaskAndTriggerFlag) {
    world().set_layer_name(8, "Enemy");
    sphere("enemy", {1, 0, 0}, 0.5f, 8);
    sphere("ground", {0, 0, 1}, 0.5f, 0);
    GameObject* trig = sphere("zone", {0, 1, 0}, 0.5f, 8);
    trig->GetComponent<SphereCollider>()->isTrigger = true;
    sphere("odd", {0, 0, -1}, 0.5f, 40);  // outside 0..31: in no mask

    LayerMask enemy = world().mask_of({"Enemy"});
    EXPECT_EQ(enemy, LayerMask::of(8));
    EXPECT_EQ(world().mask_of({"Nope"}), LayerMask::nothing());

    struct Case {
        LayerMask mask;
        bool triggers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {LayerMask::everything(), true, {"enemy", "ground", "zone"}},
        {LayerMask::everything(), false, {"enemy", "ground"}},
        {enemy, true, {"enemy", "zone"}},
        {enemy, false, {"enemy"}},
        {LayerMask::of(0), true, {"ground"}},
        {LayerMask::nothing(), true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlap({0, 0, 0}, 3.0f, c.mask, c.triggers), c.expected)
            << c.mask.value << " " << c.triggers;
    }
}

TEST_F(PhysicsQueryTest, FirstOverlapIsTheFirstAcceptedEntryOfTheFullList) {
    world().set_layer_name(8, "Enemy");
    sphere("far", {2.5f, 0, 0}, 0.5f, 8);
    sphere("out", {9, 0, 0}, 0.5f, 8);
    sphere("own", {0, 0, 1}, 0.5f, 8);
    GameObject* zone = sphere("zone", {0, 1, 0}, 0.5f, 8);
    zone->GetComponent<SphereCollider>()->isTrigger = true;
    sphere("ground", {1, 0, 0}, 0.5f, 0);

    struct Case {
        LayerMask mask;
        bool triggers;
        std::string refused;  // a name the predicate turns down ("" takes any)
        float radius;
    };
    const Case cases[] = {
        {LayerMask::everything(), true, "", 3.0f}, {LayerMask::everything(), true, "far", 3.0f},
        {LayerMask::of(8), true, "far", 3.0f},     {LayerMask::of(8), false, "own", 3.0f},
        {LayerMask::of(8), true, "own", 0.1f},     {LayerMask::of(0), true, "ground", 3.0f},
        {LayerMask::nothing(), true, "", 3.0f},
    };
    for (const Case& c : cases) {
        std::vector<Collider*> all;
        world().overlap_sphere({0, 0, 0}, c.radius, c.mask, all, c.triggers);
        Collider* expected = nullptr;
        for (Collider* col : all) {
            if (col->gameObject().name != c.refused) {
                expected = col;
                break;
            }
        }
        int asked = 0;
        Collider* first = world().overlap_sphere_first(
            {0, 0, 0}, c.radius, c.mask,
            [&](const Collider& col) {
                ++asked;
                return col.gameObject().name != c.refused;
            },
            c.triggers);
        EXPECT_EQ(first, expected) << c.mask.value << " " << c.triggers << " " << c.refused;
        // Only overlapping candidates are offered, and none after the one taken.
        size_t offered = 0;
        while (offered < all.size() && all[offered] != expected) ++offered;
        EXPECT_EQ(asked, static_cast<int>(expected ? offered + 1 : all.size()));
    }
    // A radius that is negative or not finite finds nothing, as the full query does.
    EXPECT_EQ(world().overlap_sphere_first({0, 0, 0}, -1.0f, LayerMask::everything(),
                                           [](const Collider&) { return true; }),
              nullptr);
    EXPECT_EQ(world().overlap_sphere_first({0, 0, 0}, std::numeric_limits<float>::infinity(),
                                           LayerMask::everything(), [](const Collider&) { return true; }),
              nullptr);
}

TEST_F(PhysicsQueryTest, InactiveDisabledAndDestroyedCollidersAreNotFound) {
    GameObject* off = sphere("off", {1, 0, 0});
    GameObject* disabled = sphere("disabled", {0, 1, 0});
    GameObject* gone = sphere("gone", {0, 0, 1});
    GameObject* parent = scene->CreateObject("parent");
    GameObject* child = sphere("child", {-1, 0, 0});
    child->transform().SetParent(&parent->transform());
    sphere("kept", {0, -1, 0});

    off->SetActive(false);
    disabled->GetComponent<SphereCollider>()->set_enabled(false);
    scene->Destroy(gone);  // still in memory until the frame ends, but no longer found
    parent->SetActive(false);
    EXPECT_EQ(overlap({0, 0, 0}, 3.0f), (std::vector<std::string>{"kept"}));
    step();
    EXPECT_EQ(overlap({0, 0, 0}, 3.0f), (std::vector<std::string>{"kept"}));

    // A collider added to an inactive object registers only once the object is activated.
    GameObject* late = scene->CreateObject("late");
    late->SetActive(false);
    late->AddComponent<SphereCollider>();
    EXPECT_EQ(overlap({0, 0, 0}, 3.0f), (std::vector<std::string>{"kept"}));
    late->SetActive(true);
    EXPECT_EQ(overlap({0, 0, 0}, 3.0f), (std::vector<std::string>{"kept", "late"}));
}

// Shapes placed so that a small probe sphere just inside or just outside them tells whether the
// world shape is exact (scale, rotation, capsule axis and centre offset).
TEST_F(PhysicsQueryTest, ShapesAreExactInWorldSpace) {
    GameObject* scaled = scene->CreateObject("scaled");
    scaled->transform().localScale = {1, 3, 1};  // radius grows with the largest axis: 0.5 * 3
    scaled->AddComponent<SphereCollider>();

    GameObject* turned = scene->CreateObject("turned");
    turned->transform().localPosition = {10, 0, 0};
    turned->transform().setEulerAngles({0, 45, 0});
    turned->AddComponent<BoxCollider>()->size = {2, 2, 2};  // corner reaches 10 + sqrt(2) on x

    GameObject* cap = scene->CreateObject("cap");
    cap->transform().localPosition = {20, 0, 0};
    auto* cc = cap->AddComponent<CapsuleCollider>();
    cc->direction = 0;  // along x: from 18.5 to 21.5 with radius 0.5
    cc->height = 3.0f;
    cc->center = {0, 0, 1};

    struct Case {
        const char* what;
        Vec3 probe;
        bool hit;
    };
    const Case cases[] = {
        {"scaled sphere inside", {1.45f, 0, 0}, true},
        {"scaled sphere outside", {1.6f, 0, 0}, false},
        {"rotated box corner", {11.35f, 0, 0}, true},
        {"past rotated corner", {11.5f, 0, 0}, false},
        {"rotated box edge is diagonal", {10.9f, 0, 0.9f}, false},
        {"capsule end cap", {21.45f, 0, 1}, true},
        {"capsule past end", {21.6f, 0, 1}, false},
        {"capsule centre offset", {20, 0, 0.3f}, false},
        {"capsule side", {19, 0, 1.45f}, true},
    };
    for (const Case& c : cases) {
        std::vector<Collider*> found;
        world().overlap_sphere(c.probe, 0.04f, LayerMask::everything(), found);
        EXPECT_EQ(!found.empty(), c.hit) << c.what;
    }
}

TEST_F(PhysicsQueryTest, RaycastReturnsTheNearestHitOnTheMask) {
    world().set_layer_name(8, "Enemy");
    sphere("back", {0, 0, 10}, 1.0f, 8);
    sphere("front", {0, 0, 5}, 1.0f, 8);
    sphere("wall", {0, 0, 2}, 0.5f, 0);  // nearer, but on another layer

    RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 0, -5}, {0, 0, 2}, 500.0f, world().mask_of({"Enemy"}), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "front");
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    ASSERT_TRUE(world().raycast({0, 0, -5}, {0, 0, 1}, 500.0f, LayerMask::everything(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "wall");

    // Too short, pointing away, or an unusable direction: no hit and a cleared result.
    EXPECT_FALSE(world().raycast({0, 0, -5}, {0, 0, 1}, 8.9f, world().mask_of({"Enemy"}), hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(world().raycast({0, 0, -5}, {0, 0, -1}, 500.0f, LayerMask::everything(), hit));
    EXPECT_FALSE(world().raycast({0, 0, -5}, {0, 0, 0}, 500.0f, LayerMask::everything(), hit));
}

TEST_F(PhysicsQueryTest, RaycastHitsBoxFacesAndCapsuleSidesButNotAShapeHoldingTheOrigin) {
    GameObject* box = scene->CreateObject("box");
    box->transform().localPosition = {0, 0, 10};
    box->transform().setEulerAngles({0, 90, 0});
    box->AddComponent<BoxCollider>()->size = {1, 1, 4};  // turned: 4 wide along x, 1 deep along z

    RaycastHit hit;
    ASSERT_TRUE(world().raycast({1.5f, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::everything(), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    GameObject* cap = scene->CreateObject("cap");
    cap->transform().localPosition = {0, 0, -10};
    auto* cc = cap->AddComponent<CapsuleCollider>();
    cc->height = 6.0f;  // vertical, y from -3 to 3
    ASSERT_TRUE(world().raycast({5, 2, -10}, {-1, 0, 0}, 100.0f, LayerMask::everything(), hit));
    EXPECT_EQ(hit.collider, cc);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-4f);

    // From inside the box the ray leaves it unreported and finds nothing else.
    EXPECT_FALSE(world().raycast({0, 0, 10}, {0, 0, 1}, 100.0f, LayerMask::everything(), hit));
}

}  // namespace
