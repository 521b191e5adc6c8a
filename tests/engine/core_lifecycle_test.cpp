// Life cycle, activation, sibling order and destroy contracts of scene objects and components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Component;
using engine::GameObject;

// Records every life-cycle call as "<tag>:<call>".
struct Recorder final : Component {
    // Not owned. The list must outlive the component, because OnDestroy still writes to it.
    std::vector<std::string>* out;
    std::string tag;
    Recorder(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
    void Awake() override { out->push_back(tag + ":Awake"); }
    void OnEnable() override { out->push_back(tag + ":OnEnable"); }
    void Start() override { out->push_back(tag + ":Start"); }
    void Update() override { out->push_back(tag + ":Update"); }
    void OnDisable() override { out->push_back(tag + ":OnDisable"); }
    void OnDestroy() override { out->push_back(tag + ":OnDestroy"); }
};

// Holds the list that the recorders write to. As a member of the derived fixture it is destroyed
// before the base fixture's members, so no Recorder may be left in the scene by then.
class LifecycleTest : public qvtest::SceneFixture {
protected:
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, RunsCallbacksInOrderAcrossOneObjectsLife) {
    GameObject* go = scene->CreateObject("A");
    go->AddComponent<Recorder>(&log, "a");
    // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first
    // step.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    step(2);
    // The first step runs Start and then Update, the second only Update, which makes three new
    // entries for two frames.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}));
    log.clear();
    scene->Destroy(go);
    // Destroy disables the component at once but leaves freeing it to the end of the frame, so
    // OnDestroy is not here yet. After the step below, go must not be used.
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable"}));
    step();
    // No Update after Destroy; OnDestroy when freed at the end of the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(scene->object_count(), 0u);
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* go = scene->CreateObject("A");
    go->SetActive(false);
    // On an inactive object AddComponent calls nothing, not even Awake. SetActive(true) then makes
    // up for it with Awake and OnEnable before it returns.
    go->AddComponent<Recorder>(&log, "a");
    step();
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    step();
    EXPECT_EQ(log.back(), "a:Update");
    // Index 2 follows Awake and OnEnable, so Start came first in this frame and Update last.
    EXPECT_EQ(log[2], "a:Start");
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtree) {
    GameObject* parent = scene->CreateObject("P");
    GameObject* child = scene->CreateObject("C", &parent->transform());
    GameObject* grandchild = scene->CreateObject("G", &child->transform());
    parent->AddComponent<Recorder>(&log, "p");
    child->AddComponent<Recorder>(&log, "c");
    grandchild->AddComponent<Recorder>(&log, "g");
    step();
    log.clear();

    parent->SetActive(false);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_TRUE(grandchild->activeSelf());
    // Callbacks go from the parent down. The grandchild is disabled through its ancestors while
    // its own activeSelf flag stays true.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnDisable", "c:OnDisable", "g:OnDisable"}));
    log.clear();
    step();
    EXPECT_TRUE(log.empty()) << "inactive objects get no Update";

    // A child that is inactive itself stays inactive when the parent comes back.
    child->SetActive(false);
    // The child was already inactive through its parent, so clearing its own flag changes nothing
    // in effect and calls nothing.
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    // Only the parent is enabled again: the child's own flag is now off, and that holds back the
    // grandchild as well.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnEnable"}));
    EXPECT_FALSE(grandchild->activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartWaitsForEnable) {
    GameObject* go = scene->CreateObject("A");
    auto* r = go->AddComponent<Recorder>(&log, "a");
    r->set_enabled(false);
    step(2);
    // The component was enabled when it was added, so the first two calls had already run before
    // set_enabled(false) added OnDisable. Two frames pass without Start.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable"}));
    log.clear();
    r->set_enabled(true);
    step();
    // Enabling runs OnEnable at once and the next frame runs the pending Start before Update.
    // Awake is not repeated.
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    // Creates one object with a Recorder from inside its own Update. The flag limits this to the
    // first frame; otherwise each step would add another object and the log would keep growing.
    struct Adder final : Component {
        std::vector<std::string>* out;
        bool added = false;
        explicit Adder(std::vector<std::string>* o) : out(o) {}
        void Update() override {
            if (!added) {
                added = true;
                scene().CreateObject("New")->AddComponent<Recorder>(out, "n");
            }
        }
    };
    scene->CreateObject("A")->AddComponent<Adder>(&log);
    step();
    // Awake and OnEnable run within the Update that adds the component, but Start and Update wait
    // for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"n:Awake", "n:OnEnable"}));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"n:Awake", "n:OnEnable", "n:Start", "n:Update"}));
}

TEST_F(LifecycleTest, HandlesAnswerGoneFromTheMomentOfDestroy) {
    GameObject* go = scene->CreateObject("A");
    auto* r = go->AddComponent<Recorder>(&log, "a");
    engine::Handle<GameObject> hg(go);
    engine::Handle<Recorder> hr(r);
    // A handle to a derived class converts to one for its base, and both must report the same
    // object as gone.
    engine::Handle<Component> base = hr;
    ASSERT_TRUE(hg && hr && base);
    scene->Destroy(go);
    // Checked before any step: the objects are still in memory here, so a handle must go by the
    // destroy mark, not by whether the memory was freed.
    EXPECT_TRUE(hg.gone());
    EXPECT_TRUE(hr.gone());
    EXPECT_TRUE(base.gone());
    step();
    EXPECT_EQ(hr.get(), nullptr);  // memory is gone too, the handle must not touch it
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAndOnlyThem) {
    GameObject* parent = scene->CreateObject("P");
    GameObject* child = scene->CreateObject("C", &parent->transform());
    GameObject* other = scene->CreateObject("O");
    engine::Handle<GameObject> hc(child), ho(other);
    scene->Destroy(parent);
    step();
    EXPECT_TRUE(hc.gone());
    EXPECT_FALSE(ho.gone());
    // Destroying the parent removes it from the roots, so only the unrelated object is left there.
    EXPECT_EQ(scene->roots().size(), 1u);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = scene->CreateObject("A");
    auto* r = go->AddComponent<Recorder>(&log, "a");
    step();
    log.clear();
    scene->Destroy(r);
    step();
    // As with a whole object, OnDisable comes from the Destroy call and OnDestroy from the end of
    // the frame, with no Update in between.
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(go->alive());
}

TEST_F(LifecycleTest, SceneEndRunsOnDestroyOfEverything) {
    scene->CreateObject("A")->AddComponent<Recorder>(&log, "a");
    step();
    log.clear();
    // Ending the scene needs no further step: live components get OnDisable and then OnDestroy
    // while it is torn down.
    scene.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, SiblingOrderAndPathLookup) {
    GameObject* root = scene->CreateObject("Canvas");
    GameObject* a = scene->CreateObject("A", &root->transform());
    GameObject* b = scene->CreateObject("B", &root->transform());
    GameObject* c = scene->CreateObject("C", &root->transform());
    scene->CreateObject("Btn", &b->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    // The children start as A, B, C. Moving A last gives B, C, A, and moving C first below gives
    // C, B, A.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(root->transform().GetChild(0), &b->transform());
    EXPECT_EQ(root->transform().GetChild(2), &a->transform());
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(c->transform().GetSiblingIndex(), 0);
    // The path names each object from the root down, separated by slashes; a missing last part
    // gives null, not the nearest match.
    ASSERT_NE(scene->Find("Canvas/B/Btn"), nullptr);
    EXPECT_EQ(scene->Find("Canvas/B/Btn")->name, "Btn");
    EXPECT_EQ(scene->Find("Canvas/Nope"), nullptr);
    b->SetActive(false);
    EXPECT_NE(scene->Find("Canvas/B/Btn"), nullptr) << "lookup finds inactive objects too";
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* hidden = scene->CreateObject("Hidden");
    hidden->SetActive(false);
    GameObject* go = scene->CreateObject("A");
    go->AddComponent<Recorder>(&log, "a");
    // Drops the Awake and OnEnable from AddComponent so that only the effect of the re-parent is
    // compared.
    log.clear();
    go->transform().SetParent(&hidden->transform());
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable"}));
    // A null parent makes the object a root again. Its own flag was never cleared, so it becomes
    // active and is enabled at once.
    go->transform().SetParent(nullptr);
    EXPECT_EQ(log.back(), "a:OnEnable");
}

TEST(TransformTest, WorldPoseFollowsParents) {
    engine::Scene scene;
    GameObject* p = scene.CreateObject("P");
    GameObject* c = scene.CreateObject("C", &p->transform());
    p->transform().localPosition = {1, 0, 0};
    p->transform().localRotation = engine::Quat::Euler(0, 90, 0);
    p->transform().localScale = {2, 2, 2};
    c->transform().localPosition = {0, 0, 1};
    // World position is the local one scaled, rotated and then moved by the parent: (0,0,1)
    // becomes (0,0,2), then (2,0,0), and adding (1,0,0) gives (3,0,0).
    engine::Vec3 w = c->transform().position();
    // Child one unit forward, scaled by 2, rotated 90 degrees about Y: forward becomes +X.
    EXPECT_NEAR(w.x, 3.0f, 1e-5f);
    EXPECT_NEAR(w.y, 0.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    // Setting a world position has to undo the parent's pose: (5,1,2) minus (1,0,0) is (4,1,2),
    // turned back it is (-2,1,4), and halved it gives the local position (-1,0.5,2).
    c->transform().setPosition({5, 1, 2});
    engine::Vec3 back = c->transform().position();
    EXPECT_NEAR(back.x, 5.0f, 1e-4f);
    EXPECT_NEAR(back.y, 1.0f, 1e-4f);
    EXPECT_NEAR(back.z, 2.0f, 1e-4f);
    // Keeping the world pose through a re-parent.
    c->transform().SetParent(nullptr, true);
    // Without a parent, local and world position are the same, so the kept world x of 5 must now
    // be stored as the local x.
    EXPECT_NEAR(c->transform().localPosition.x, 5.0f, 1e-4f);
}

TEST(QuatTest, EulerRoundTripsAndLooksAlongDirections) {
    struct Case {
        engine::Vec3 euler;
    };
    // One rotation can have several sets of Euler angles, 300 and -60 degrees about X for
    // instance, so the loop compares the rebuilt rotations and not the angles themselves.
    const Case cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 120, 0}}, {{10, 200, 15}}, {{300, 45, 90}}};
    for (const auto& c : cases) {
        engine::Quat q = engine::Quat::Euler(c.euler);
        engine::Quat q2 = engine::Quat::Euler(q.eulerAngles());
        EXPECT_LT(engine::Quat::Angle(q, q2), 0.05f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    engine::Vec3 f = engine::Quat::LookRotation({1, 0, 1}) * engine::Vec3::forward();
    // The direction (1,0,1) has length sqrt(2), and the rotated forward vector has length 1, so x
    // and z are each 1 / sqrt(2) = 0.7071.
    EXPECT_NEAR(f.x, 0.70710678f, 1e-4f);
    EXPECT_NEAR(f.z, 0.70710678f, 1e-4f);
    engine::Vec3 r = engine::Quat::Euler(0, 90, 0) * engine::Vec3::forward();
    // Fixes the sense of rotation: +90 degrees about Y takes forward (+Z) to +X, which the world
    // pose test above relies on too.
    EXPECT_NEAR(r.x, 1.0f, 1e-5f);
}

}  // namespace
