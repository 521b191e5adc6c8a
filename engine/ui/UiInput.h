#pragma once
// Routes pointer input to the widgets: a pointer that goes down on the UI is captured by the
// widget it landed on (or by the blocking graphic) until it goes up, so the arena never sees it.
// A click is a down and an up on the same interactable widget, with the widget staying
// interactable in between.

#include <array>
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/math/Vec.h"

namespace engine::ui {

class Selectable;
class UiSystem;

class UiInput {
public:
    // Routes through this UI system's hit tests.
    explicit UiInput(UiSystem& system) : system_(system) {}
    UiInput(const UiInput&) = delete;
    UiInput& operator=(const UiInput&) = delete;

    // Most pointers held at once; further ones are not routed to widgets.
    static constexpr int kMaxPointers = 10;

    // A pointer went down at a screen point; returns whether the UI took it.
    bool PointerDown(int64_t pointerId, Vec2 screenPoint);
    // A held pointer moved; returns whether the UI owns this pointer.
    bool PointerMove(int64_t pointerId, Vec2 screenPoint);
    // A pointer went up; returns whether the UI owned it.
    bool PointerUp(int64_t pointerId, Vec2 screenPoint);
    // A pointer was lost (window focus, touch cancelled): released without a click.
    void PointerCancel(int64_t pointerId);
    // Releases every held pointer without clicks.
    void CancelAll();

    // Down and up at one point; returns whether a widget got the click.
    bool Tap(int64_t pointerId, Vec2 screenPoint);
    // Whether a pointer going down here would be taken by the UI.
    bool IsPointerOverUi(Vec2 screenPoint);
    // Whether the UI owns this pointer (it went down on the UI and is still held).
    bool IsPointerCaptured(int64_t pointerId) const;

private:
    struct Capture {
        bool used = false;
        int64_t pointerId = 0;
        Handle<Selectable> target;  // none when the pointer only hit a blocking graphic
        uint32_t epoch = 0;
    };
    Capture* find(int64_t pointerId);
    const Capture* find(int64_t pointerId) const;
    // Ends a capture; returns whether a click went to its widget.
    bool release(Capture& c, Vec2 screenPoint, bool allowClick);

    UiSystem& system_;
    std::array<Capture, kMaxPointers> captures_{};
    bool warned_full_ = false;
};

}  // namespace engine::ui
