// The character body: blocked by solid colliders, sliding along them, not tunnelling through thin
// walls, standing on the ground, and ignoring triggers and masked layers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::BoxCollider;
using engine::CharacterController;
using engine::GameObject;
using engine::Vec3;

// The tests call Move directly and run no frames, so each check reads the result of the moves just
// before it. The collider's centre stays at zero until the last test, so the position is the
// middle of the capsule and a stop at a face shows as the face less the radius.
class CharacterControllerTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        GameObject* go = scene->CreateObject("hero");
        go->transform().localPosition = {0, 1, 0};
        body = go->AddComponent<CharacterController>();  // radius 0.5, height 2: feet at y 0
    }
    // A wall whose near face is the plane x = `face`, thickness `thick`, turned by `yaw` degrees.
    BoxCollider* wall(float face, float thick = 1.0f, int layer = 0) {
        GameObject* go = scene->CreateObject("wall");
        go->layer = layer;
        // The centre sits half a thickness beyond the near face: face 2 and thickness 1 give a
        // centre of 2.5 and a box from 2 to 3.
        go->transform().localPosition = {face + thick * 0.5f, 1, 0};
        auto* b = go->AddComponent<BoxCollider>();
        b->size = {thick, 4, 40};
        return b;
    }
    Vec3 pos() const { return body->transform().position(); }

    CharacterController* body = nullptr;
};

TEST_F(CharacterControllerTest, StopsAtAWallAndSlidesAlongIt) {
    wall(2.0f);
    // Sixty steps would cover 6 units. Contact comes after about 15, so the rest show that steady
    // pushing does not creep into the face.
    for (int i = 0; i < 60; ++i) body->Move({0.1f, 0, 0});
    EXPECT_NEAR(pos().x, 1.5f, 1e-3f);  // radius 0.5 against the face at x = 2
    EXPECT_TRUE(body->collisionFlags() & CharacterController::Sides);

    // Pushing diagonally into the wall keeps the along-wall part of the motion.
    for (int i = 0; i < 10; ++i) body->Move({0.1f, 0, 0.1f});
    EXPECT_NEAR(pos().x, 1.5f, 1e-3f);
    EXPECT_NEAR(pos().z, 1.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, DoesNotTunnelThroughAThinWallInOneLongMove) {
    wall(2.0f, 0.05f);
    // The wall spans only 2.0 to 2.05 and the move would end at 10, so testing the end position
    // alone would find no overlap. The path between has to be tested.
    body->Move({10, 0, 0});
    EXPECT_LT(pos().x, 1.51f);
    EXPECT_GT(pos().x, 1.4f);
}

TEST_F(CharacterControllerTest, TurnedWallDeflectsTheBodyAlongItsFace) {
    GameObject* go = scene->CreateObject("slope");
    go->transform().localPosition = {3, 1, 0};
    go->transform().setEulerAngles({0, 45, 0});
    go->AddComponent<BoxCollider>()->size = {1, 4, 20};
    // The body touches when its centre is 1.0 (half the thickness plus the radius) from the box's
    // middle plane, at x = 3 - sqrt(2), about 1.59. Of the 2.41 units left, a clean slide keeps
    // half in x and turns half into z, ending near x 2.79 and |z| 1.21.
    for (int i = 0; i < 40; ++i) body->Move({0.1f, 0, 0});
    // Blocked in x and pushed sideways along the 45° face, never inside the box.
    Vec3 p = pos();
    EXPECT_LT(p.x, 3.0f);
    EXPECT_GT(std::fabs(p.z), 0.5f);
    std::vector<engine::Collider*> inside;
    // The probe is 0.05 smaller than the body, so touching the box passes and deeper overlap
    // fails. The query also finds the body itself, the one collider the loop accepts.
    scene->system<engine::PhysicsWorld>().overlap_sphere({p.x, 1, p.z}, 0.45f,
                                                         engine::LayerMask::everything(), inside);
    for (engine::Collider* c : inside) EXPECT_EQ(c, body);
}

TEST_F(CharacterControllerTest, StandsOnTheGroundAndReportsGrounded) {
    GameObject* ground = scene->CreateObject("ground");
    ground->transform().localPosition = {0, -0.5f, 0};
    ground->AddComponent<BoxCollider>()->size = {50, 1, 50};
    body->Move({0, -1, 0});
    EXPECT_NEAR(pos().y, 1.0f, 1e-3f);
    EXPECT_TRUE(body->isGrounded());
    body->Move({0.5f, 0, 0});  // walking on it: still grounded, not slowed
    // The motion had no downward part, so grounded must come from the ground still under the feet,
    // not from a landing in this move.
    EXPECT_TRUE(body->isGrounded());
    EXPECT_NEAR(pos().x, 0.5f, 1e-4f);
    body->Move({0, 3, 0});
    EXPECT_FALSE(body->isGrounded());
}

TEST_F(CharacterControllerTest, PassesTriggersMaskedLayersAndIgnoredLayers) {
    struct Case {
        const char* what;
        bool trigger;
        int layer;
        bool masked;
        bool ignored;
    };
    const Case cases[] = {
        {"trigger", true, 0, false, false},
        {"masked layer", false, 5, true, false},
        {"ignored pair of layers", false, 6, false, true},
    };
    for (const Case& c : cases) {
        body->transform().localPosition = {0, 1, 0};
        BoxCollider* w = wall(2.0f, 1.0f, c.layer);
        w->isTrigger = c.trigger;
        body->collisionMask =
            c.masked ? engine::LayerMask(~engine::LayerMask::bit(c.layer)) : engine::LayerMask::everything();
        scene->system<engine::PhysicsWorld>().ignore_layer_collision(0, c.layer, c.ignored);
        for (int i = 0; i < 50; ++i) body->Move({0.1f, 0, 0});
        // Fifty steps of 0.1 reach 5.0 only when the wall from 2 to 3 holds nothing back; a
        // blocked body would stop at 1.5.
        EXPECT_NEAR(pos().x, 5.0f, 1e-3f) << c.what;
        // The wall must go before the next case: the one on layer 5 would block the third case,
        // whose mask is everything again.
        scene->DestroyImmediate(&w->gameObject());
        scene->system<engine::PhysicsWorld>().ignore_layer_collision(0, c.layer, false);
    }
}

TEST_F(CharacterControllerTest, OtherBodiesBlockAndADisabledBodyDoesNotMove) {
    GameObject* other = scene->CreateObject("other");
    other->transform().localPosition = {3, 1, 0};
    other->AddComponent<CharacterController>();
    for (int i = 0; i < 50; ++i) body->Move({0.1f, 0, 0});
    EXPECT_NEAR(pos().x, 2.0f, 1e-3f);  // two radii apart

    body->set_enabled(false);
    // This leads away from the other body, so only the disabled state can hold it at 2.
    body->Move({-1, 0, 0});
    EXPECT_NEAR(pos().x, 2.0f, 1e-3f);
    body->set_enabled(true);
    body->Move({0, 0, std::nanf("")});
    EXPECT_NEAR(pos().x, 2.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, ShapeFollowsEveryChangeOfTransformAndSize) {
    // Each change is applied on top of the previous ones; the capsule must reflect all of them
    // (a shape kept from before a change would be off by far more than the tolerance).
    GameObject* holder = scene->CreateObject("holder");
    // Only the last two steps use the holder. The body first keeps its local pose (2, 1, 3) under
    // it, which becomes (5 + 2 * 2, 2, 6) = (9, 2, 6) in the world; the centre offset, doubled to
    // 1, then brings z to 5.
    holder->transform().localPosition = {5, 0, 0};
    holder->transform().localScale = {2, 2, 2};
    struct Step {
        const char* what;
        void (*apply)(CharacterController&, GameObject& holder);
        Vec3 bottom, top;  // ends of the core segment
        float radius;
    };
    const Step steps[] = {
        {"as built", [](CharacterController&, GameObject&) {}, {0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f},
        {"moved",
         [](CharacterController& b, GameObject&) {
             b.transform().localPosition = {2, 1, 3};
         },
         {2, 0.5f, 3},
         {2, 1.5f, 3},
         0.5f},
        {"centre raised",
         [](CharacterController& b, GameObject&) {
             b.center = {0, 1, 0};
         },
         {2, 1.5f, 3},
         {2, 2.5f, 3},
         0.5f},
        {"turned half round about x",
         [](CharacterController& b, GameObject&) {
             // The raised centre turns with the body: (0, 1, 0) becomes (0, -1, 0), so the
             // capsule's middle drops from y 2 to y 0.
             b.transform().setEulerAngles({180, 0, 0});
         },
         {2, -0.5f, 3},
         {2, 0.5f, 3},
         0.5f},
        {"upright again, centre sideways",
         [](CharacterController& b, GameObject&) {
             b.transform().setEulerAngles({0, 90, 0});
             b.center = {1, 0, 0};
         },
         {2, 0.5f, 2},
         {2, 1.5f, 2},
         0.5f},
        // As wide as tall: a sphere.
        {"scaled",
         [](CharacterController& b, GameObject&) {
             // The x scale doubles the radius to 1 while the height stays 2, so half the height
             // less the radius is 0 and both ends meet. The centre offset doubles as well, taking
             // z to 3 - 2 = 1.
             b.transform().localScale = {2, 1, 1};
         },
         {2, 1, 1},
         {2, 1, 1},
         1.0f},
        {"thinner",
         [](CharacterController& b, GameObject&) { b.radius = 0.25f; },
         {2, 0.5f, 1},
         {2, 1.5f, 1},
         0.5f},
        {"plain scale",
         [](CharacterController& b, GameObject&) {
             b.transform().localScale = {1, 1, 1};
         },
         {2, 0.25f, 2},
         {2, 1.75f, 2},
         0.25f},
        {"taller",
         [](CharacterController& b, GameObject&) { b.height = 3.0f; },
         {2, -0.25f, 2},
         {2, 2.25f, 2},
         0.25f},
        {"centre nearer",
         [](CharacterController& b, GameObject&) {
             b.center = {0.5f, 0, 0};
         },
         {2, -0.25f, 2.5f},
         {2, 2.25f, 2.5f},
         0.25f},
        {"under a scaled parent",
         [](CharacterController& b, GameObject& h) { b.transform().SetParent(&h.transform(), false); },
         {9, -0.5f, 5},
         {9, 4.5f, 5},
         0.5f},
        {"a root again where it stands",
         [](CharacterController& b, GameObject&) { b.transform().SetParent(nullptr, true); },
         {9, -0.5f, 5},
         {9, 4.5f, 5},
         0.5f},
    };
    body->transform().setEulerAngles({0, 0, 0});
    for (const Step& s : steps) {
        s.apply(*body, *holder);
        // Asked twice: the second answer must not differ from the first.
        for (int ask = 0; ask < 2; ++ask) {
            const engine::WorldShape w = body->world_shape();
            // Either end may be the upper one, for instance after the half turn, so the ends are
            // sorted by height before they are compared.
            const bool up = w.a.y <= w.b.y;
            const Vec3 bottom = up ? w.a : w.b;
            const Vec3 top = up ? w.b : w.a;
            EXPECT_NEAR(bottom.x, s.bottom.x, 1e-4f) << s.what;
            EXPECT_NEAR(bottom.y, s.bottom.y, 1e-4f) << s.what;
            EXPECT_NEAR(bottom.z, s.bottom.z, 1e-4f) << s.what;
            EXPECT_NEAR(top.x, s.top.x, 1e-4f) << s.what;
            EXPECT_NEAR(top.y, s.top.y, 1e-4f) << s.what;
            EXPECT_NEAR(top.z, s.top.z, 1e-4f) << s.what;
            EXPECT_NEAR(w.radius, s.radius, 1e-5f) << s.what;
        }
    }
}

}  // namespace
