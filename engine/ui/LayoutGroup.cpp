/*
 * Positions the active child rectangles of one object by writing their anchors, size and position,
 * with no state kept between runs. SetLayout picks the line or the grid routine. Both walk the
 * children once to measure or count, turn the leftover space into a starting offset through the
 * alignment factors, then walk them again in the same order to place them. Distances run down from
 * the group's top edge until place() converts them to y-up positions.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void LayoutGroup::Awake() {
    UiSystem::Of(scene()).AddLayoutTarget(this);
}

namespace {

// The children that take part: active, alive and with a rectangle.
template <class Fn>
void for_each_child(const GameObject& group, Fn&& fn) {
    for (Transform* t : group.transform().children()) {
        GameObject& g = t->gameObject();
        if (!g.alive() || !g.activeSelf()) continue;
        if (RectTransform* rt = g.GetComponent<RectTransform>()) fn(*rt);
    }
}

// Sets point anchors at the group's upper-left corner and places the child's rectangle with its
// upper-left corner at (left, top) below the group's top edge, with this size.
void place(RectTransform& rt, float left, float top, Vec2 size) {
    rt.anchorMin = {0, 1};
    rt.anchorMax = {0, 1};
    rt.sizeDelta = size;
    // anchoredPosition locates the pivot, so the pivot's share of the size is added back. With
    // left 10, top 20, size 100 x 50 and a centred pivot this gives (60, -45).
    rt.anchoredPosition = {left + size.x * rt.pivot.x, -top - size.y * (1 - rt.pivot.y)};
}

// The child's current size inside a group of this size.
Vec2 current_size(const RectTransform& rt, Vec2 groupSize) {
    // Only the size is used, so the group's rectangle can start at the origin. Once place() has
    // set point anchors this returns sizeDelta, so a child that was stretched by its anchors stops
    // following the group's size.
    return rt.LocalRectIn(Rect{0, 0, groupSize.x, groupSize.y}).size();
}

}  // namespace

void LayoutGroup::SetLayoutNow() {
    if (auto* rt = gameObject().GetComponent<RectTransform>()) SetLayout(rt->size());
}

void LayoutGroup::SetLayout(Vec2 groupSize) {
    if (kind == Kind::Grid) {
        layout_grid(groupSize);
    } else {
        layout_line(groupSize, kind == Kind::Vertical);
    }
}

void LayoutGroup::layout_line(Vec2 groupSize, bool vertical) {
    const float innerW = groupSize.x - padding.left - padding.right;
    const float innerH = groupSize.y - padding.top - padding.bottom;
    const float gap = vertical ? spacing.y : spacing.x;
    const float ax = AnchorHorizontal(childAlignment);
    const float ay = AnchorFromTop(childAlignment);

    // First pass: the length of the whole line.
    float total = 0;
    int count = 0;
    for_each_child(gameObject(), [&](RectTransform& rt) {
        Vec2 s = current_size(rt, groupSize);
        total += vertical ? s.y : s.x;
        ++count;
    });
    if (count == 0) return;
    // Gaps lie only between children. Three children 40 high with a gap of 10 make 140; in an
    // inner height of 200 with ay 0.5 the cursor starts at 30, and the children land at 30, 80 and
    // 130.
    total += gap * static_cast<float>(count - 1);

    float cursor = vertical ? (innerH - total) * ay : (innerW - total) * ax;
    for_each_child(gameObject(), [&](RectTransform& rt) {
        Vec2 s = current_size(rt, groupSize);
        // Changes only the cross size, so the total measured above still holds. The child then
        // fills the padded area and its cross alignment has no effect.
        if (controlChildCrossSize) (vertical ? s.x : s.y) = vertical ? innerW : innerH;
        if (vertical) {
            place(rt, padding.left + (innerW - s.x) * ax, padding.top + cursor, s);
            cursor += s.y + gap;
        } else {
            place(rt, padding.left + cursor, padding.top + (innerH - s.y) * ay, s);
            cursor += s.x + gap;
        }
    });
}

void LayoutGroup::layout_grid(Vec2 groupSize) {
    int count = 0;
    for_each_child(gameObject(), [&](RectTransform&) { ++count; });
    if (count == 0) return;

    const float innerW = groupSize.x - padding.left - padding.right;
    const float innerH = groupSize.y - padding.top - padding.bottom;
    const float stepX = cellSize.x + spacing.x;
    const float stepY = cellSize.y + spacing.y;
    int cols = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            cols = std::max(1, constraintCount);
            break;
        case Constraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            // Rounds up, so the row count is an upper limit: 7 children in 3 rows need 3 columns,
            // while 4 children get 2 columns and fill only 2 rows.
            cols = (count + rows - 1) / rows;
            break;
        }
        case Constraint::Flexible:
            if (stepX > 0 && std::isfinite(innerW)) {
                // One spacing is added because n columns have n - 1 gaps: width 320, cells of 100
                // and spacing 10 give 330 / 110 = 3 columns.
                float fit = std::floor((innerW + spacing.x) / stepX);
                // The comparison is made in float first, since a huge fit would not survive the
                // conversion to int.
                cols = fit >= static_cast<float>(count) ? count : static_cast<int>(std::max(1.0f, fit));
            } else {
                cols = count;
            }
            break;
    }
    // More columns than children would widen the block with empty cells and shift its alignment.
    // The early return on zero children keeps the range valid.
    cols = std::clamp(cols, 1, count);
    const int rows = (count + cols - 1) / cols;
    const float blockW = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    const float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    const float left = padding.left + (innerW - blockW) * AnchorHorizontal(childAlignment);
    const float top = padding.top + (innerH - blockH) * AnchorFromTop(childAlignment);

    int i = 0;
    for_each_child(gameObject(), [&](RectTransform& rt) {
        // Cells fill row by row from the upper left; a short last row starts at the block's left
        // edge and is not aligned separately.
        int r = i / cols;
        int c = i % cols;
        place(rt, left + static_cast<float>(c) * stepX, top + static_cast<float>(r) * stepY, cellSize);
        ++i;
    });
}

}  // namespace engine::ui
