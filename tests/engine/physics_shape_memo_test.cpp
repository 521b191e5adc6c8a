// A box collider keeps its world shape between asks while nothing it is computed from changed:
// after any change of its own pose, a parent's pose, its size or its centre (down to the sign of a
// zero), and after re-parenting, the shape it gives must be the one a collider that never asked
// before computes, bit for bit.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WorldShape.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using engine::WorldShape;

bool same_bits(Vec3 l, Vec3 r) {
    return std::memcmp(&l.x, &r.x, sizeof(float)) == 0 && std::memcmp(&l.y, &r.y, sizeof(float)) == 0 &&
           std::memcmp(&l.z, &r.z, sizeof(float)) == 0;
}

bool same_shape(const WorldShape& l, const WorldShape& r) {
    bool same = l.kind == r.kind && same_bits(l.a, r.a) && same_bits(l.b, r.b) &&
                std::memcmp(&l.radius, &r.radius, sizeof(float)) == 0 && same_bits(l.half, r.half) &&
                same_bits(l.lo, r.lo) && same_bits(l.hi, r.hi);
    for (int i = 0; i < 3; ++i) same = same && same_bits(l.axis[i], r.axis[i]);
    return same;
}

class BoxShapeMemoTest : public qvtest::SceneFixture {
protected:
    // A chain of `depth` objects, the last holding the box; returns the box.
    BoxCollider* chain(const std::string& name, int depth) {
        Transform* parent = nullptr;
        GameObject* go = nullptr;
        for (int i = 0; i < depth; ++i) {
            go = scene->CreateObject(name + std::to_string(i));
            if (parent) go->transform().SetParent(parent, false);
            parent = &go->transform();
        }
        return go->AddComponent<BoxCollider>();
    }

    // The shape a new chain with the same poses, size and centre computes on its first ask.
    WorldShape fresh_shape(const BoxCollider& box) {
        std::vector<const Transform*> poses;
        for (const Transform* t = &box.transform(); t; t = t->parent()) poses.insert(poses.begin(), t);
        BoxCollider* copy = chain("ref" + std::to_string(refs_++) + "_", static_cast<int>(poses.size()));
        Transform* t = &copy->transform();
        for (size_t i = poses.size(); i-- > 0; t = t->parent()) {
            t->localPosition = poses[i]->localPosition;
            t->localRotation = poses[i]->localRotation;
            t->localScale = poses[i]->localScale;
        }
        copy->size = box.size;
        copy->center = box.center;
        return copy->world_shape();
    }

    int refs_ = 0;
};

struct Change {
    const char* what;
    std::function<void(BoxCollider&)> apply;
};

Transform& up(BoxCollider& box, int levels) {
    Transform* t = &box.transform();
    for (int i = 0; i < levels; ++i) t = t->parent();
    return *t;
}

TEST_F(BoxShapeMemoTest, ShapeFollowsEveryInputOfTheChain) {
    const std::vector<Change> changes = {
        {"own position",
         [](BoxCollider& b) {
             up(b, 0).localPosition = {1.5f, 0.25f, -2.0f};
         }},
        {"own rotation", [](BoxCollider& b) { up(b, 0).localRotation = Quat::Euler(0, 33, 0); }},
        {"own scale",
         [](BoxCollider& b) {
             up(b, 0).localScale = {2, 1, 0.5f};
         }},
        {"parent position",
         [](BoxCollider& b) {
             up(b, 1).localPosition = {-3, 0, 4};
         }},
        {"parent rotation", [](BoxCollider& b) { up(b, 1).localRotation = Quat::Euler(10, 70, 0); }},
        {"grandparent scale",
         [](BoxCollider& b) {
             up(b, 2).localScale = {1.25f, 1.25f, 1.25f};
         }},
        {"grandparent position",
         [](BoxCollider& b) {
             up(b, 2).localPosition = {0, 2, 0};
         }},
        {"size",
         [](BoxCollider& b) {
             b.size = {3, 0.2f, 7};
         }},
        {"centre",
         [](BoxCollider& b) {
             b.center = {0, -0.1f, 0.5f};
         }},
        {"sign of a zero centre",
         [](BoxCollider& b) {
             b.center = {-0.0f, 0.0f, -0.0f};
         }},
        {"sign of a zero position",
         [](BoxCollider& b) {
             up(b, 2).localPosition = {-0.0f, 0.0f, 0.0f};
         }},
        {"nothing", [](BoxCollider&) {}},
    };
    BoxCollider* box = chain("subject", 3);
    (void)box->world_shape();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(*box);
        const WorldShape first = box->world_shape();
        EXPECT_TRUE(same_shape(first, fresh_shape(*box)));
        // Asked again without a change: the kept shape.
        EXPECT_TRUE(same_shape(box->world_shape(), first));
    }
}

TEST_F(BoxShapeMemoTest, ReparentingAndDeepChainsGiveTheFreshShape) {
    BoxCollider* box = chain("moved", 2);
    BoxCollider* other = chain("host", 2);
    up(*box, 1).localPosition = {5, 0, 0};
    up(*other, 1).localPosition = {-5, 1, 0};
    up(*other, 1).localRotation = Quat::Euler(0, 90, 0);
    (void)box->world_shape();
    // Same local poses under another parent.
    box->transform().SetParent(&up(*other, 1), false);
    EXPECT_TRUE(same_shape(box->world_shape(), fresh_shape(*box)));
    // A root now.
    box->transform().SetParent(nullptr, false);
    EXPECT_TRUE(same_shape(box->world_shape(), fresh_shape(*box)));

    // Deeper than a key holds: the top of the chain still counts.
    BoxCollider* deep = chain("deep", 7);
    (void)deep->world_shape();
    up(*deep, 6).localPosition = {0, 0, 9};
    EXPECT_TRUE(same_shape(deep->world_shape(), fresh_shape(*deep)));
    up(*deep, 6).localRotation = Quat::Euler(0, 45, 0);
    EXPECT_TRUE(same_shape(deep->world_shape(), fresh_shape(*deep)));
}

}  // namespace
