#pragma once
// The widget tree of a scene, in namespace engine::ui.
//
// Widgets are components on ordinary scene objects: a root object carries a Canvas, objects below
// it carry a RectTransform and widgets (Image, Text, Button, Toggle, Slider, Joystick,
// LayoutGroup, SafeArea). Nothing here draws: the front end reports the screen size and safe area
// here, reads the draw list each frame and feeds pointer input to input().
//
// Spaces: canvas space has its origin at the canvas's lower-left corner and y up, in canvas units
// (the reference resolution stretched to the screen's proportions). Screen space is the front end's
// pixels, origin top-left, y down.
//
// Draw order: canvases by sortOrder (then by creation), each tree depth first (a parent before its
// children, earlier siblings before later ones). Pointer input goes the reverse way: the last
// drawn widget under the point that is a raycast target takes it.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiInput.h"

namespace engine::ui {

class Canvas;
class Selectable;

// What lies under a screen point.
struct UiRaycastHit {
    // The topmost raycast target under the point, or null when the point misses the UI.
    GameObject* object = nullptr;
    // The enabled Selectable nearest above (or on) that object, or null (the point is only blocked).
    Selectable* handler = nullptr;
    // The root canvas hit.
    Canvas* canvas = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

class UiSystem final : public SceneSystem {
public:
    // An empty tree; canvases register themselves.
    UiSystem();

    // The scene's UI system.
    static UiSystem& Of(Scene& scene) { return scene.system<UiSystem>(); }

    // Screen size in pixels, from the front end; an unusable size is logged and ignored.
    void SetScreen(Vec2 sizePixels);
    // Safe area in screen pixels (origin top-left); an unusable one is logged and the whole screen used.
    void SetSafeArea(Rect safePixels);
    // Whether the front end reported a screen size.
    bool hasScreen() const { return has_screen_; }
    // Whether a usable safe area was reported.
    bool hasSafeArea() const { return has_safe_; }
    // The reported screen size in pixels.
    Vec2 screenSize() const { return screen_; }
    // The reported safe area in pixels (origin top-left).
    Rect safeAreaPixels() const { return safe_; }

    // Pointer routing for this scene's UI.
    UiInput& input() { return input_; }

    // Applies safe areas and layout groups, parents first. Runs every frame; cheap to call again.
    void Refresh();
    // Fills `out` (cleared first) with the visible graphics in draw order; no allocation once
    // `out` has grown to the tree's size.
    void CollectDrawList(std::vector<UiDrawItem>& out);
    // The topmost raycast target under a screen point (layouts refreshed first).
    UiRaycastHit Raycast(Vec2 screenPoint);
    // The canvases that draw, in draw order (valid until the next Refresh).
    const std::vector<Canvas*>& canvases();

    // Called by Canvas when it wakes.
    void Register(Canvas* canvas);
    // Called by Canvas when it goes away.
    void Unregister(Canvas* canvas);
    // Called by a safe area or layout group when it wakes: Refresh walks only the branches of the
    // tree that lead to one of them (the rest has nothing to apply). Gone ones are dropped.
    void AddLayoutTarget(Component* target);

    // Runs after the other systems, so layouts see this frame's tweens.
    int order() const override { return 1000; }
    // Lays the tree out at the end of each frame.
    void post_update(Scene& scene) override {
        scene_ = &scene;
        Refresh();
    }
    // Drops canvases that go away.
    void on_object_destroyed(GameObject& object) override;
    // Releases held pointers and forgets every canvas.
    void on_scene_closing(Scene&) override;

private:
    struct Entry {
        Handle<Canvas> canvas;
        uint64_t seq;
    };
    void sort_canvases();
    void mark_layout_branches();
    // Every object on the path from a target up to its root, sorted, into `out`.
    void collect_layout_branches(std::vector<const GameObject*>& out) const;
    bool on_layout_branch(const GameObject& g) const;
    void refresh_node(GameObject& g, const RectFrame& parentFrame, bool root);
    void draw_node(GameObject& g, const RectFrame& parentFrame, bool root, std::vector<UiDrawItem>& out);
    bool hit_node(GameObject& g, const RectFrame& parentFrame, bool root, Vec2 canvasPoint,
                  UiRaycastHit& hit);

    std::vector<Entry> entries_;
    std::vector<Canvas*> ordered_;
    // Safe areas and layout groups that woke, and (sorted) every object
    // on the path from one of them up to its root.
    std::vector<Handle<Component>> layoutTargets_;
    std::vector<const GameObject*> layoutBranches_;
    // The branches are marked again only when a target came or went or the hierarchy changed.
    Scene* scene_ = nullptr;
    bool layout_targets_changed_ = true;
    uint64_t branches_version_ = 0;
    std::vector<const GameObject*> checkBranches_;  // debug builds: the branches marked afresh
    uint64_t next_seq_ = 1;
    Vec2 screen_{};
    Rect safe_{};
    bool has_screen_ = false;
    bool has_safe_ = false;
    UiInput input_;
    // Draw-list state of the canvas being walked.
    const Canvas* walk_canvas_ = nullptr;
    float walk_scale_ = 1.0f;
    float walk_screen_h_ = 0.0f;
};

}  // namespace engine::ui
