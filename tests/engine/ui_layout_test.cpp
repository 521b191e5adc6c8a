// Layout groups: columns, rows and grids with padding, spacing, alignment and inactive children.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::LayoutGroup;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using Kind = LayoutGroup::Kind;

// A child's expected place: upper-left corner measured from the group's upper-left corner (down is positive),
// and size.
struct Place {
    float left, top, w, h;
};

struct LayoutCase {
    const char* name;
    Kind kind;
    TextAnchor align;
    LayoutGroup::Constraint constraint;
    int constraintCount;
    bool crossSize;
    std::vector<Place> expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class UiLayout : public qvtest::UiFixture, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // A 400x600 group at the canvas centre (x 340..740, y 660..1260), padding 10/20/30/40
    // (left/right/top/bottom), spacing 5 across and 8 down; three active children and an inactive one.
    UiLayout() {
        group = box("Group", {0, 0}, {400, 600});
        layout = group->AddComponent<LayoutGroup>();
        layout->padding = {10, 20, 30, 40};
        layout->spacing = {5, 8};
        layout->cellSize = {100, 100};
        const Vec2 sizes[] = {{100, 50}, {120, 60}, {80, 40}};
        const Vec2 pivots[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}};
        for (int i = 0; i < 3; ++i) {
            GameObject* c = box("C" + std::to_string(i), {33, -77}, sizes[i], group);
            c->GetComponent<RectTransform>()->pivot = pivots[i];
            children.push_back(c);
        }
        box("Off", {0, 0}, {500, 500}, group)->SetActive(false);
    }
    GameObject* group = nullptr;
    LayoutGroup* layout = nullptr;
    std::vector<GameObject*> children;
};

TEST_P(UiLayout, PlacesActiveChildren) {
    const LayoutCase& c = GetParam();
    layout->kind = c.kind;
    layout->childAlignment = c.align;
    layout->constraint = c.constraint;
    layout->constraintCount = c.constraintCount;
    layout->controlChildCrossSize = c.crossSize;
    step();
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        engine::ui::Rect r = children[i]->GetComponent<RectTransform>()->canvasRect();
        const Place& p = c.expected[i];
        EXPECT_NEAR(r.x, 340 + p.left, 1e-3f);
        EXPECT_NEAR(r.yMax(), 1260 - p.top, 1e-3f);
        EXPECT_NEAR(r.width, p.w, 1e-3f);
        EXPECT_NEAR(r.height, p.h, 1e-3f);
    }
}

using C = LayoutGroup::Constraint;

INSTANTIATE_TEST_SUITE_P(
    Table, UiLayout,
    ::testing::Values(LayoutCase{"ColumnUpperLeft",
                                 Kind::Vertical,
                                 TextAnchor::UpperLeft,
                                 C::Flexible,
                                 0,
                                 false,
                                 {{10, 30, 100, 50}, {10, 88, 120, 60}, {10, 156, 80, 40}}},
                      LayoutCase{"ColumnMiddleCenter",
                                 Kind::Vertical,
                                 TextAnchor::MiddleCenter,
                                 C::Flexible,
                                 0,
                                 false,
                                 {{145, 212, 100, 50}, {135, 270, 120, 60}, {155, 338, 80, 40}}},
                      LayoutCase{"ColumnStretchedAcross",
                                 Kind::Vertical,
                                 TextAnchor::UpperLeft,
                                 C::Flexible,
                                 0,
                                 true,
                                 {{10, 30, 370, 50}, {10, 88, 370, 60}, {10, 156, 370, 40}}},
                      LayoutCase{"RowLowerRight",
                                 Kind::Horizontal,
                                 TextAnchor::LowerRight,
                                 C::Flexible,
                                 0,
                                 false,
                                 {{70, 510, 100, 50}, {175, 500, 120, 60}, {300, 520, 80, 40}}},
                      LayoutCase{"GridFlexibleUpperLeft",
                                 Kind::Grid,
                                 TextAnchor::UpperLeft,
                                 C::Flexible,
                                 0,
                                 false,
                                 {{10, 30, 100, 100}, {115, 30, 100, 100}, {220, 30, 100, 100}}},
                      LayoutCase{"GridFlexibleMiddleCenter",
                                 Kind::Grid,
                                 TextAnchor::MiddleCenter,
                                 C::Flexible,
                                 0,
                                 false,
                                 {{40, 245, 100, 100}, {145, 245, 100, 100}, {250, 245, 100, 100}}},
                      LayoutCase{"GridTwoColumns",
                                 Kind::Grid,
                                 TextAnchor::UpperLeft,
                                 C::FixedColumnCount,
                                 2,
                                 false,
                                 {{10, 30, 100, 100}, {115, 30, 100, 100}, {10, 138, 100, 100}}},
                      LayoutCase{"GridThreeRows",
                                 Kind::Grid,
                                 TextAnchor::UpperLeft,
                                 C::FixedRowCount,
                                 3,
                                 false,
                                 {{10, 30, 100, 100}, {10, 138, 100, 100}, {10, 246, 100, 100}}},
                      LayoutCase{"GridBadCountIsOneColumn",
                                 Kind::Grid,
                                 TextAnchor::UpperLeft,
                                 C::FixedColumnCount,
                                 0,
                                 false,
                                 {{10, 30, 100, 100}, {10, 138, 100, 100}, {10, 246, 100, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

class UiLayoutFlow : public UiLayout {};

TEST_F(UiLayoutFlow, ChildActivatedLaterTakesItsPlaceBeforeTheNextHitTest) {
    step();
    children[0]->SetActive(false);
    // No frame step: input sees the new layout at once. C1 moved up into the first slot.
    children[1]->AddComponent<engine::ui::Image>();
    engine::ui::UiRaycastHit hit = ui().Raycast(screen(340 + 15, 1260 - 35));
    EXPECT_EQ(hit.object, children[1]);
}

TEST_F(UiLayoutFlow, NestedGroupsUseTheSizeTheirParentGaveThem) {
    layout->kind = Kind::Grid;
    layout->cellSize = {200, 200};
    layout->constraint = LayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 1;
    auto* inner = children[0]->AddComponent<LayoutGroup>();
    inner->kind = Kind::Vertical;
    inner->childAlignment = TextAnchor::LowerRight;
    GameObject* leaf = box("Leaf", {}, {20, 20}, children[0]);
    ui().Refresh();
    // C0 is the grid's first 200x200 cell; the leaf sits in that cell's lower-right corner.
    engine::ui::Rect r = leaf->GetComponent<RectTransform>()->canvasRect();
    EXPECT_NEAR(r.xMax(), 340 + 10 + 200, 1e-3f);
    EXPECT_NEAR(r.y, 1260 - 30 - 200, 1e-3f);
}

// The layout pass visits only branches that hold a group; a group still lays out when it comes
// later, deep below objects without one, below a branch switched on later, or moved into the
// canvas from outside it.
TEST_F(UiLayoutFlow, GroupsAddedLaterDeepOrMovedInAreLaidOut) {
    step();
    auto firstChildTop = [](GameObject* g) {
        return g->transform()
            .children()
            .front()
            ->gameObject()
            .GetComponent<RectTransform>()
            ->canvasRect()
            .yMax();
    };
    auto column = [&](const std::string& name, GameObject* parent) {
        GameObject* g = box(name, {0, 0}, {200, 300}, parent);
        box(name + "Item", {0, -500}, {50, 50}, g);  // far from where a column puts it
        return g;
    };
    // Deep below plain objects, added after the first frame.
    GameObject* plain = box("Plain", {0, 0}, {300, 300});
    GameObject* deep = column("Deep", box("Plain2", {0, 0}, {300, 300}, plain));
    deep->AddComponent<LayoutGroup>()->childAlignment = TextAnchor::UpperCenter;
    // Below a branch that is off at first.
    GameObject* later = box("Later", {0, 0}, {300, 300});
    later->SetActive(false);
    GameObject* hidden = column("Hidden", later);
    hidden->AddComponent<LayoutGroup>()->childAlignment = TextAnchor::UpperCenter;
    // Outside the canvas, then moved in.
    GameObject* outside = scene->CreateObject("Outside");
    GameObject* moved = column("Moved", outside);
    moved->AddComponent<LayoutGroup>()->childAlignment = TextAnchor::UpperCenter;
    step();
    // A column puts its first item at its top edge.
    const float deepTop = deep->GetComponent<RectTransform>()->canvasRect().yMax();
    EXPECT_NEAR(firstChildTop(deep), deepTop, 1e-3f);
    later->SetActive(true);
    step();
    EXPECT_NEAR(firstChildTop(hidden), hidden->GetComponent<RectTransform>()->canvasRect().yMax(), 1e-3f);
    // A move alone (no group woke in that frame) is seen too, below an object new to the canvas.
    moved->transform().SetParent(&box("Holder", {0, 0}, {300, 300})->transform(), false);
    step();
    EXPECT_NEAR(firstChildTop(moved), moved->GetComponent<RectTransform>()->canvasRect().yMax(), 1e-3f);
}

// Moves between objects that already exist (no object made or freed in between) are seen too: out of
// the canvas, where nothing lays it out, and back in under another branch.
TEST_F(UiLayoutFlow, AGroupMovedOutAndBackBetweenExistingObjectsIsLaidOutWhereItIs) {
    GameObject* outside = scene->CreateObject("Outside");
    GameObject* holder = box("Holder", {0, 0}, {300, 300});
    GameObject* col = box("Col", {0, 0}, {200, 300}, holder);
    col->AddComponent<LayoutGroup>()->childAlignment = TextAnchor::UpperCenter;
    auto* item = box("Item", {0, -500}, {50, 50}, col)->GetComponent<RectTransform>();
    auto itemTop = [&] { return item->canvasRect().yMax(); };
    auto colTop = [&] { return col->GetComponent<RectTransform>()->canvasRect().yMax(); };
    step();
    EXPECT_NEAR(itemTop(), colTop(), 1e-3f);

    col->transform().SetParent(&outside->transform(), false);
    step();
    item->anchoredPosition = {0, -500};
    step();
    EXPECT_NEAR(item->anchoredPosition.y, -500.0f, 1e-3f) << "out of the canvas nothing lays it out";

    col->transform().SetParent(&group->transform(), false);
    step();
    EXPECT_NEAR(itemTop(), colTop(), 1e-3f);
}

}  // namespace
