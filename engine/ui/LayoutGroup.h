#pragma once
// Places the active children of its object in a column, a row or a grid. Children get point
// anchors at the group's upper-left corner; their pivots are kept. The UI system lays groups out
// every frame (parents before children) and before it draws or routes input.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

class LayoutGroup final : public Component {
public:
    // Column, row or grid.
    enum class Kind : int32_t { Vertical = 0, Horizontal = 1, Grid = 2 };
    // How a grid picks its number of columns.
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    // Space kept free inside the group's edges.
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    // The arrangement.
    Kind kind = Kind::Vertical;
    // Space kept free inside the edges.
    Padding padding;
    // Gap between children: x in rows and grids, y in columns and grids.
    Vec2 spacing{0, 0};
    // Where the block of children sits inside the padded area (and each child across a row or column).
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Rows and columns: stretch each child across the padded area (width in a column, height in a row).
    bool controlChildCrossSize = false;
    // Grid: size given to every child.
    Vec2 cellSize{100, 100};
    // Grid: Flexible fits as many columns as the width allows; the fixed ones use constraintCount.
    Constraint constraint = Constraint::Flexible;
    // Columns (or rows) for the fixed constraints; below 1 counts as 1.
    int constraintCount = 2;

    // Lays the children out for a group of this (unscaled) size.
    void SetLayout(Vec2 groupSize);
    // Lays the children out for the group's current size.
    void SetLayoutNow();

    // Makes itself known to the scene's UI system, which lays it out.
    void Awake() override;
    // Laid out by the UI system, not per component.
    bool wants_update() const override { return false; }

private:
    void layout_line(Vec2 groupSize, bool vertical);
    void layout_grid(Vec2 groupSize);
};

}  // namespace engine::ui
