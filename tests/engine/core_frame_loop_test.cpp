// The frame loop keeps, per component, whether its Update is due and leaves out the pass over the
// components waiting for Start when none of them can start: changes made in the middle of a frame
// (by an earlier Update) and between frames must be seen exactly as a full check would see them, and
// waiting components start in the order they were queued.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::Component;
using engine::GameObject;

// Logs "<tag>:Start" and "<tag>:Update"; runs `on_update` (once per Update) when set.
struct Probe final : Component {
    std::vector<std::string>* out;
    std::string tag;
    std::function<void()> on_update;
    Probe(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
    void Start() override { out->push_back(tag + ":Start"); }
    void Update() override {
        out->push_back(tag + ":Update");
        if (on_update) on_update();
    }
};

class FrameLoopTest : public qvtest::SceneFixture {
protected:
    Probe* add(GameObject* go, const std::string& tag) { return go->AddComponent<Probe>(&log, tag); }
    Probe* add(const std::string& tag) { return add(scene->CreateObject(tag), tag); }
    std::vector<std::string> frame() {
        log.clear();
        step();
        return log;
    }
    std::vector<std::string> log;
};

using Calls = std::vector<std::string>;

TEST_F(FrameLoopTest, AnUpdateThatSwitchesLaterComponentsIsSeenInTheSameFrame) {
    struct Case {
        const char* what;
        std::function<void(Probe& b, Probe& c)> act;  // run by a's Update
        Calls expected;
    };
    const std::vector<Case> cases = {
        {"disable c", [](Probe&, Probe& c) { c.set_enabled(false); }, {"a:Update", "b:Update"}},
        {"deactivate c's object",
         [](Probe&, Probe& c) { c.gameObject().SetActive(false); },
         {"a:Update", "b:Update"}},
        {"destroy b", [this](Probe& b, Probe&) { scene->Destroy(&b); }, {"a:Update", "c:Update"}},
        {"destroy c's object",
         [this](Probe&, Probe& c) { scene->Destroy(&c.gameObject()); },
         {"a:Update", "b:Update"}},
        {"disable and enable b again",
         [](Probe& b, Probe&) {
             b.set_enabled(false);
             b.set_enabled(true);
         },
         {"a:Update", "b:Update", "c:Update"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        scene = std::make_unique<engine::Scene>(engine::SceneOptions{&clock, 1});
        Probe* a = add("a");
        Probe* b = add("b");
        Probe* c = add("c");
        step();
        bool acted = false;
        a->on_update = [&] {
            if (acted) return;
            acted = true;
            k.act(*b, *c);
        };
        EXPECT_EQ(frame(), k.expected);
    }
}

TEST_F(FrameLoopTest, AnUpdateThatBringsBackAStartedComponentRunsItThatFrame) {
    Probe* a = add("a");
    Probe* b = add("b");
    Probe* c = add("c");
    step();
    b->set_enabled(false);
    c->gameObject().SetActive(false);
    EXPECT_EQ(frame(), (Calls{"a:Update"}));
    a->on_update = [&] {
        b->set_enabled(true);
        c->gameObject().SetActive(true);
        a->on_update = nullptr;
    };
    EXPECT_EQ(frame(), (Calls{"a:Update", "b:Update", "c:Update"}));
}

TEST_F(FrameLoopTest, WaitingComponentsStartInTheOrderTheyWereQueued) {
    // x waits disabled, y waits on an inactive object; y becomes ready first, x afterwards.
    Probe* x = add("x");
    x->set_enabled(false);
    GameObject* oy = scene->CreateObject("y");
    oy->SetActive(false);
    add(oy, "y");
    EXPECT_EQ(frame(), Calls{});
    oy->SetActive(true);  // y joins the queue behind x
    EXPECT_EQ(frame(), (Calls{"y:Start", "y:Update"}));
    x->set_enabled(true);
    EXPECT_EQ(frame(), (Calls{"x:Start", "x:Update", "y:Update"}));

    // Both ready in the same frame: queue order, not the order in which they became ready.
    Probe* p = add("p");
    p->set_enabled(false);
    GameObject* oq = scene->CreateObject("q");
    oq->SetActive(false);
    add(oq, "q");
    step(3);
    oq->SetActive(true);
    p->set_enabled(true);
    EXPECT_EQ(frame(), (Calls{"p:Start", "q:Start", "x:Update", "y:Update", "p:Update", "q:Update"}));
}

TEST_F(FrameLoopTest, AWaitingComponentStartsWhenItsObjectIsMovedUnderAnActiveParent) {
    GameObject* off = scene->CreateObject("off");
    off->SetActive(false);
    GameObject* child = scene->CreateObject("child", &off->transform());
    add(child, "w");
    GameObject* on = scene->CreateObject("on");
    step(2);
    EXPECT_TRUE(log.empty());
    child->transform().SetParent(&on->transform());
    EXPECT_EQ(frame(), (Calls{"w:Start", "w:Update"}));
}

TEST_F(FrameLoopTest, RemovingComponentsKeepsTheOthersUpdatingInOrder) {
    std::vector<Probe*> probes;
    for (const char* t : {"a", "b", "c", "d", "e"}) probes.push_back(add(t));
    step();
    scene->Destroy(probes[1]);
    scene->Destroy(&probes[3]->gameObject());
    EXPECT_EQ(frame(), (Calls{"a:Update", "c:Update", "e:Update"}));
    probes[4]->set_enabled(false);
    add("f");
    EXPECT_EQ(frame(), (Calls{"f:Start", "a:Update", "c:Update", "f:Update"}));
    probes[4]->set_enabled(true);
    probes[0]->gameObject().SetActive(false);
    EXPECT_EQ(frame(), (Calls{"c:Update", "e:Update", "f:Update"}));
}

}  // namespace
