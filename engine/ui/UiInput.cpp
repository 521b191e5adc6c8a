/*
 * Ties each pointer that goes down on the UI to a capture slot until it goes up or is cancelled.
 * The down picks the widget by raycast; later moves and the up go to that widget wherever the
 * pointer is. The widget's press epoch, copied into the slot, tells whether the press is still
 * valid.
 */
#include "engine/ui/UiInput.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

PointerEvent make_event(const Selectable& s, int64_t id, Vec2 screenPoint) {
    PointerEvent e;
    e.pointerId = id;
    e.screenPosition = screenPoint;
    Canvas* c = nullptr;
    // The canvas is looked for on the topmost ancestor only; without one there, canvasPosition is
    // just the screen point.
    const Transform* t = &s.gameObject().transform();
    while (t->parent()) t = t->parent();
    c = t->gameObject().GetComponent<Canvas>();
    e.canvasPosition = c ? c->ScreenToCanvas(screenPoint) : screenPoint;
    return e;
}

}  // namespace

UiInput::Capture* UiInput::find(int64_t pointerId) {
    for (Capture& c : captures_) {
        // A freed slot keeps its old pointerId, so used has to be checked as well.
        if (c.used && c.pointerId == pointerId) return &c;
    }
    return nullptr;
}

const UiInput::Capture* UiInput::find(int64_t pointerId) const {
    for (const Capture& c : captures_) {
        if (c.used && c.pointerId == pointerId) return &c;
    }
    return nullptr;
}

bool UiInput::PointerDown(int64_t pointerId, Vec2 screenPoint) {
    // A second down without an up: the first press is lost, without a click.
    if (Capture* old = find(pointerId)) release(*old, screenPoint, false);

    UiRaycastHit hit = system_.Raycast(screenPoint);
    if (!hit) return false;

    Capture* slot = nullptr;
    for (Capture& c : captures_) {
        if (!c.used) {
            slot = &c;
            break;
        }
    }
    if (!slot) {
        if (!warned_full_) {
            warned_full_ = true;
            log::warning("ui: more pointers held than the UI tracks; extra ones only block");
        }
        return true;
    }
    // The slot is taken even when no interactable widget was hit, so the UI still owns the
    // pointer's moves and its up.
    slot->used = true;
    slot->pointerId = pointerId;
    slot->target.reset();
    Selectable* s = hit.handler;
    if (s && s->IsInteractable()) {
        slot->target = Handle<Selectable>(s);
        slot->epoch = s->press_epoch_;
        // Counted before the hook, so isPressed() is already true inside OnPointerDown.
        ++s->pressed_count_;
        s->OnPointerDown(make_event(*s, pointerId, screenPoint));
    }
    return true;
}

bool UiInput::PointerMove(int64_t pointerId, Vec2 screenPoint) {
    Capture* c = find(pointerId);
    if (!c) return false;
    Selectable* s = c->target.get();
    // A widget disabled and enabled again during the hold gets no more drags: captured at epoch 3,
    // it is now at 4.
    if (s && s->press_epoch_ == c->epoch && s->IsInteractable()) {
        s->OnPointerDrag(make_event(*s, pointerId, screenPoint));
    }
    return true;
}

bool UiInput::PointerUp(int64_t pointerId, Vec2 screenPoint) {
    Capture* c = find(pointerId);
    if (!c) return false;
    release(*c, screenPoint, true);
    return true;
}

void UiInput::PointerCancel(int64_t pointerId) {
    if (Capture* c = find(pointerId)) release(*c, {}, false);
}

void UiInput::CancelAll() {
    for (Capture& c : captures_) {
        if (c.used) release(c, {}, false);
    }
}

bool UiInput::release(Capture& c, Vec2 screenPoint, bool allowClick) {
    Selectable* s = c.target.get();
    int64_t id = c.pointerId;
    uint32_t epoch = c.epoch;
    // Freed before the hooks run, so a hook that asks about this pointer finds it no longer
    // captured.
    c.used = false;
    c.target.reset();
    if (!s) return false;
    bool same_press = s->press_epoch_ == epoch;
    // After a disable the count was reset and may already include newer presses, so a press from
    // an older epoch must not lower it.
    if (same_press && s->pressed_count_ > 0) --s->pressed_count_;
    if (!same_press) return false;  // disabled while held: the press was cancelled
    PointerEvent e = make_event(*s, id, screenPoint);
    s->OnPointerUp(e);
    if (!allowClick || !s->IsInteractable()) return false;
    // The point is tested again, because a pointer that slid off the widget, or a widget now
    // covered, must not produce a click.
    UiRaycastHit hit = system_.Raycast(screenPoint);
    if (hit.handler != s) return false;
    s->OnPointerClick(e);
    return true;
}

bool UiInput::Tap(int64_t pointerId, Vec2 screenPoint) {
    if (!PointerDown(pointerId, screenPoint)) return false;
    Capture* c = find(pointerId);
    // No capture exists when all slots were already in use.
    if (!c) return false;
    return release(*c, screenPoint, true);
}

bool UiInput::IsPointerOverUi(Vec2 screenPoint) {
    return static_cast<bool>(system_.Raycast(screenPoint));
}

bool UiInput::IsPointerCaptured(int64_t pointerId) const {
    return find(pointerId) != nullptr;
}

}  // namespace engine::ui
