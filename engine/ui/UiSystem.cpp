/*
 * Keeps the registered canvases in drawing order and walks their object trees to apply layout,
 * list graphics for drawing and find what lies under a point. Drawing and hit testing both start
 * with Refresh, which sorts the canvases and applies safe areas and layout groups, so both work on
 * current rectangles. Each walk passes frames down from parent to child, with the current canvas
 * in walk_canvas_. Drawing goes from back to front and hit testing from front to back, so the two
 * must keep opposite orders.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {

bool finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The frame of `g` as seen from its parent's frame (a root canvas spans the whole canvas).
RectFrame node_frame(const GameObject& g, const RectFrame& parentFrame, bool root, const Canvas* canvas) {
    // Only the root reads canvas and ignores parentFrame, which is why the walks can start with an
    // empty frame.
    if (root) return RectFrame::CanvasRoot(canvas->size());
    return RectTransform::ChildFrame(g, parentFrame);
}

// Whether `g` has a rectangle of its own (a RectTransform, or being the root canvas object).
bool has_rect(const GameObject& g, bool root) {
    return root || g.GetComponent<RectTransform>() != nullptr;
}

// Whether a pointer over `g` stops there: its enabled graphics decide when it has any, else an
// enabled Selectable makes it a target.
bool is_raycast_target(const GameObject& g) {
    bool any_graphic = false;
    bool selectable = false;
    for (const auto& c : g.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (const auto* gr = dynamic_cast<const Graphic*>(c.get())) {
            if (gr->raycastTarget) return true;
            any_graphic = true;
        } else if (dynamic_cast<const Selectable*>(c.get())) {
            selectable = true;
        }
    }
    // A Selectable whose only graphic has raycastTarget off is therefore not a target itself,
    // while one with no enabled graphic is.
    return !any_graphic && selectable;
}

Selectable* enabled_selectable(const GameObject& g) {
    for (const auto& c : g.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* s = dynamic_cast<Selectable*>(c.get())) return s;
    }
    return nullptr;
}

}  // namespace

UiSystem::UiSystem() : input_(*this) {
    entries_.reserve(8);
    ordered_.reserve(8);
}

void UiSystem::SetScreen(Vec2 size) {
    // The finite test is needed because NaN would pass both comparisons with 1. A refused size
    // leaves the previous one in force.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 1 || size.y < 1) {
        log::warning("ui: ignored an unusable screen size " + std::to_string(size.x) + "x" +
                     std::to_string(size.y));
        return;
    }
    screen_ = size;
    has_screen_ = true;
}

void UiSystem::SetSafeArea(Rect safe) {
    if (!finite(safe) || !(safe.width > 0) || !(safe.height > 0)) {
        log::warning("ui: ignored an unusable safe area; the whole screen is used");
        // Unlike a refused screen size, a refused safe area also drops the one set before.
        has_safe_ = false;
        return;
    }
    safe_ = safe;
    has_safe_ = true;
}

// Registering a canvas twice changes nothing. The sequence number orders canvases of equal
// sortOrder, so the one registered later lies on top.
void UiSystem::Register(Canvas* canvas) {
    for (const Entry& e : entries_) {
        if (e.canvas.get() == canvas) return;
    }
    entries_.push_back(Entry{Handle<Canvas>(canvas), next_seq_++});
}

void UiSystem::Unregister(Canvas* canvas) {
    std::erase_if(entries_, [canvas](const Entry& e) { return e.canvas.raw() == canvas; });
    std::erase(ordered_, canvas);
}

void UiSystem::on_object_destroyed(GameObject& object) {
    std::erase_if(entries_, [&object](const Entry& e) {
        // gone() is tested first, so raw() is followed only for a canvas that still exists.
        return e.canvas.gone() || &e.canvas.raw()->gameObject() == &object;
    });
    ordered_.clear();  // rebuilt by the next Refresh
}

void UiSystem::on_scene_closing(Scene&) {
    // Held widgets get their OnPointerUp here, without a click.
    input_.CancelAll();
    entries_.clear();
    ordered_.clear();
    layoutTargets_.clear();
    layoutBranches_.clear();
    // Forces the branches to be rebuilt even if the hierarchy version happens to equal the
    // remembered one.
    layout_targets_changed_ = true;
}

void UiSystem::sort_canvases() {
    std::erase_if(entries_, [](const Entry& e) { return e.canvas.gone(); });
    // Insertion sort: stable, in place, and the list is tiny.
    for (size_t i = 1; i < entries_.size(); ++i) {
        for (size_t j = i; j > 0; --j) {
            const Entry& a = entries_[j - 1];
            const Entry& b = entries_[j];
            int oa = a.canvas->sortOrder;
            int ob = b.canvas->sortOrder;
            // Sequence numbers settle ties: orders 5, 0, 5 registered in that turn become 0, 5, 5,
            // with the older 5 below the newer.
            if (oa < ob || (oa == ob && a.seq < b.seq)) break;
            std::swap(entries_[j - 1], entries_[j]);
        }
    }
    ordered_.clear();
    for (const Entry& e : entries_) {
        Canvas* c = e.canvas.get();
        // Disabled and nested canvases stay registered but are left out here, so a later sort can
        // pick them up once they qualify.
        if (c->isActiveAndEnabled() && c->isRootCanvas()) ordered_.push_back(c);
    }
}

const std::vector<Canvas*>& UiSystem::canvases() {
    sort_canvases();
    // This refers to the member list, which the next sort or a destroyed object rewrites; do not
    // hold on to it.
    return ordered_;
}

void UiSystem::AddLayoutTarget(Component* target) {
    if (!target) return;
    layoutTargets_.emplace_back(target);
    layout_targets_changed_ = true;
}

void UiSystem::mark_layout_branches() {
    // Dead targets must go before the paths are collected, since collect_layout_branches follows
    // each handle without a null check.
    if (std::erase_if(layoutTargets_, [](const Handle<Component>& h) { return h.get() == nullptr; }) > 0)
        layout_targets_changed_ = true;
    // The paths up from the targets change only with the targets or the parent links.
    if (scene_ && !layout_targets_changed_ && branches_version_ == scene_->hierarchy_version()) {
#ifndef NDEBUG
        // Debug builds recompute the set and compare it, to catch a parent change that did not
        // raise the hierarchy version.
        collect_layout_branches(checkBranches_);
        assert(checkBranches_ == layoutBranches_ && "layout branches changed without a hierarchy change");
#endif
        return;
    }
    layout_targets_changed_ = false;
    if (scene_) branches_version_ = scene_->hierarchy_version();
    collect_layout_branches(layoutBranches_);
}

void UiSystem::collect_layout_branches(std::vector<const GameObject*>& out) const {
    out.clear();
    for (const Handle<Component>& h : layoutTargets_) {
        for (const Transform* t = &h.get()->gameObject().transform(); t; t = t->parent())
            out.push_back(&t->gameObject());
    }
    // Targets at A/B and A/C both add A; sorting and removing repeats leaves A, B and C once each.
    // The address order is also what the binary search in on_layout_branch needs.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool UiSystem::on_layout_branch(const GameObject& g) const {
    return std::binary_search(layoutBranches_.begin(), layoutBranches_.end(), &g);
}

void UiSystem::Refresh() {
    sort_canvases();
    // Only branches that hold a safe area or a layout group have anything to apply; the frames of
    // the others are pure functions of their rectangles, worked out where they are needed.
    mark_layout_branches();
    for (Canvas* c : ordered_) {
        walk_canvas_ = c;
        refresh_node(c->gameObject(), RectFrame{}, true);
    }
    walk_canvas_ = nullptr;
}

void UiSystem::refresh_node(GameObject& g, const RectFrame& parentFrame, bool root) {
    // An inactive object ends the walk here, so nothing below it is laid out.
    if (!g.alive() || !g.activeSelf()) return;
    if (!root) {
        // Applied before the frame is worked out, so that f takes in what it changes on this
        // object.
        if (auto* sa = g.GetComponent<SafeArea>(); sa && sa->enabled()) sa->Apply(parentFrame);
    }
    RectFrame f = node_frame(g, parentFrame, root, walk_canvas_);
    if (has_rect(g, root)) {
        // The group gets this object's final size and runs before the children are visited, so
        // their frames follow from the places it gave them.
        if (auto* lg = g.GetComponent<LayoutGroup>(); lg && lg->enabled()) lg->SetLayout(f.local.size());
    }
    for (Transform* t : g.transform().children()) {
        if (on_layout_branch(t->gameObject())) refresh_node(t->gameObject(), f, false);
    }
}

void UiSystem::CollectDrawList(std::vector<UiDrawItem>& out) {
    out.clear();
    // Has to come before walk_canvas_ is set, because Refresh leaves it null.
    Refresh();
    for (Canvas* c : ordered_) {
        walk_canvas_ = c;
        walk_scale_ = c->scaleFactor();
        walk_screen_h_ = c->screenSize().y;
        draw_node(c->gameObject(), RectFrame{}, true, out);
    }
    walk_canvas_ = nullptr;
}

void UiSystem::draw_node(GameObject& g, const RectFrame& parentFrame, bool root,
                         std::vector<UiDrawItem>& out) {
    if (!g.alive() || !g.activeSelf()) return;
    RectFrame f = node_frame(g, parentFrame, root, walk_canvas_);
    if (has_rect(g, root)) {
        const Selectable* sel = nullptr;
        bool first = true;
        for (const auto& c : g.components()) {
            if (!c->alive() || !c->enabled()) continue;
            const auto* gr = dynamic_cast<const Graphic*>(c.get());
            // A fully transparent graphic is not listed, but the object's children still are.
            if (!gr || gr->color.a <= 0.0f) continue;
            // The Selectable is looked up once per object, and only when there is something to
            // draw.
            if (first) {
                sel = enabled_selectable(g);
                first = false;
            }
            UiDrawItem item;
            item.object = &g;
            item.graphic = gr;
            item.selectable = sel;
            item.canvas = walk_canvas_;
            item.canvasRect = f.canvasRect();
            const Rect& r = item.canvasRect;
            // Canvas y grows upwards and screen y downwards, so the top edge is measured from the
            // screen height: with height 1080, scale 2, y 10 and rectangle height 40, the top is
            // 1080 - 50 * 2 = 980.
            item.screenRect = {r.x * walk_scale_, walk_screen_h_ - r.yMax() * walk_scale_,
                               r.width * walk_scale_, r.height * walk_scale_};
            item.scaleFactor = walk_scale_;
            item.scaleX = f.scale.x;
            item.scaleY = f.scale.y;
            out.push_back(item);
        }
    }
    // Children are listed after their parent and so are drawn over it.
    for (Transform* t : g.transform().children()) draw_node(t->gameObject(), f, false, out);
}

UiRaycastHit UiSystem::Raycast(Vec2 screenPoint) {
    UiRaycastHit hit;
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return hit;
    Refresh();
    // The last canvas in the order is the topmost, so it is tried first and the first hit ends the
    // search.
    for (size_t i = ordered_.size(); i-- > 0;) {
        Canvas* c = ordered_[i];
        walk_canvas_ = c;
        Vec2 p = c->ScreenToCanvas(screenPoint);
        if (hit_node(c->gameObject(), RectFrame{}, true, p, hit)) {
            hit.canvas = c;
            break;
        }
    }
    walk_canvas_ = nullptr;
    // From here on something was hit. The handler can still stay null, which means a graphic that
    // only blocks the pointer.
    if (!hit.object) return hit;
    // The pointer goes to the nearest enabled Selectable on the hit object or above it.
    for (const Transform* t = &hit.object->transform(); t; t = t->parent()) {
        if (Selectable* s = enabled_selectable(t->gameObject())) {
            hit.handler = s;
            break;
        }
    }
    return hit;
}

bool UiSystem::hit_node(GameObject& g, const RectFrame& parentFrame, bool root, Vec2 p, UiRaycastHit& hit) {
    if (!g.alive() || !g.activeSelf()) return false;
    RectFrame f = node_frame(g, parentFrame, root, walk_canvas_);
    const auto& children = g.transform().children();
    // Later siblings draw above earlier ones, and children above their parent.
    for (size_t i = children.size(); i-- > 0;) {
        // Children are tested before this object's own rectangle, so a child that sticks out of
        // its parent can still be hit there.
        if (hit_node(children[i]->gameObject(), f, false, p, hit)) return true;
    }
    if (has_rect(g, root) && is_raycast_target(g) && f.canvasRect().Contains(p)) {
        hit.object = &g;
        return true;
    }
    return false;
}

}  // namespace engine::ui
