// The frame loop visits only components whose class has an Update or LateUpdate: a hook declared
// anywhere in the class chain, publicly or not, is still called every frame, in creation order;
// component look-ups by class give the same answers as a plain dynamic_cast.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/SceneFixture.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Quiet : engine::Component {};
struct Updates : engine::Component {
    void Update() override { g_calls->push_back("U:" + gameObject().name); }
};
struct UpdatesToo : Updates {};  // the hook comes from its base
struct LateOnly : engine::Component {
    void LateUpdate() override { g_calls->push_back("L:" + gameObject().name); }
};
class PrivateHooks : public engine::Component {
    void Update() override { g_calls->push_back("PU:" + gameObject().name); }
    void LateUpdate() override { g_calls->push_back("PL:" + gameObject().name); }
};

static_assert(engine::component_hooks<Quiet>() == 0);
static_assert(engine::component_hooks<Updates>() == engine::kHookUpdate);
static_assert(engine::component_hooks<UpdatesToo>() == engine::kHookUpdate);
static_assert(engine::component_hooks<LateOnly>() == engine::kHookLateUpdate);
static_assert(engine::component_hooks<PrivateHooks>() == (engine::kHookUpdate | engine::kHookLateUpdate));

class FrameHooksTest : public qvtest::SceneFixture {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override {
        qvtest::SceneFixture::TearDown();
        g_calls = nullptr;
    }
    std::vector<std::string> calls;
};

TEST_F(FrameHooksTest, EveryHookInTheClassChainRunsInCreationOrder) {
    engine::GameObject* a = scene->CreateObject("a");
    a->AddComponent<Quiet>();
    a->AddComponent<LateOnly>();
    engine::GameObject* b = scene->CreateObject("b");
    b->AddComponent<UpdatesToo>();
    b->AddComponent<PrivateHooks>();
    engine::GameObject* c = scene->CreateObject("c");
    c->AddComponent<Updates>();
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"U:b", "PU:b", "U:c", "L:a", "PL:b"}));

    // Inactive or destroyed components are skipped; the rest keep their order.
    calls.clear();
    b->SetActive(false);
    scene->Destroy(c);
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"L:a"}));
    calls.clear();
    b->SetActive(true);
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"U:b", "PU:b", "L:a", "PL:b"}));
}

TEST_F(FrameHooksTest, ComponentLookUpsMatchDynamicCast) {
    engine::GameObject* g = scene->CreateObject("g");
    g->AddComponent<Quiet>();
    auto* u = g->AddComponent<UpdatesToo>();
    engine::GameObject* h = scene->CreateObject("h");
    auto* plain = h->AddComponent<Updates>();
    // Asked repeatedly (the answers are remembered per class), in both directions.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g->GetComponent<Updates>(), u);
        EXPECT_EQ(g->GetComponent<UpdatesToo>(), u);
        EXPECT_EQ(g->GetComponent<LateOnly>(), nullptr);
        EXPECT_EQ(h->GetComponent<Updates>(), plain);
        EXPECT_EQ(h->GetComponent<UpdatesToo>(), nullptr);
        EXPECT_EQ(h->GetComponent<Quiet>(), nullptr);
        EXPECT_NE(g->GetComponent<Quiet>(), nullptr);
    }
}

}  // namespace
