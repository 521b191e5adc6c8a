/*
 * Keeps a value between two limits and turns pointer positions into values. Presses, drags and the
 * public setters that change the value or limits end in set(), which refuses non-finite numbers,
 * clamps, lays out the fill and handle, and then tells listeners if asked.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    // Also right when the limits are reversed: minimum 10, maximum 0 and value 2.5 give -7.5 / -10
    // = 0.75.
    return mathf::Clamp01((value_ - min_) / (max_ - min_));
}

float Slider::clamp(float v) const {
    float lo = std::min(min_, max_);
    float hi = std::max(min_, max_);
    v = mathf::Clamp(v, lo, hi);
    // Rounding after the clamp stays inside the limits, because they are whole themselves while
    // whole_ is on.
    return whole_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    if (!std::isfinite(v)) {
        log::warning("ui: slider '" + gameObject().name + "' refused a value that is not a finite number");
        return;
    }
    float next = clamp(v);
    // The same value still lays the fill out: a fill wired after the value was set, or placed
    // full in the layout, shows the value from the first set on.
    if (next == value_) {
        update_visuals();
        return;
    }
    // Value and visuals are settled before listeners run, so a listener that reads the slider sees
    // the new state.
    value_ = next;
    update_visuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::setValue(float v) {
    set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::setMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = whole_ ? std::round(v) : v;
    set(value_, true);
    update_visuals();
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = whole_ ? std::round(v) : v;
    set(value_, true);
    update_visuals();
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    if (on) {
        // The limits are rounded first, since clamping the value relies on them. Switching the
        // mode off does not bring the old fractions back.
        min_ = std::round(min_);
        max_ = std::round(max_);
    }
    set(value_, true);
}

void Slider::setNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    set(min_ + (max_ - min_) * mathf::Clamp01(t), true);
}

void Slider::update_visuals() {
    float t = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    // With RightToLeft and t = 0.25, pos is 0.75: the fill spans 0.75 to 1 and both handle anchors
    // sit at 0.75.
    float pos = reverse ? 1.0f - t : t;
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        float& from = vertical ? lo.y : lo.x;
        float& to = vertical ? hi.y : hi.x;
        if (reverse) {
            from = pos;
        } else {
            to = pos;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        (vertical ? lo.y : lo.x) = pos;
        (vertical ? hi.y : hi.x) = pos;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::set_from_pointer(const PointerEvent& e) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    RectFrame f = rt->frame();
    Vec2 p = f.ToLayout(e.canvasPosition);
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    float extent = vertical ? f.local.height : f.local.width;
    // Written as a negation so that a NaN extent is refused along with zero and negative ones.
    if (!(extent > 0)) return;
    // With x = -100 and width 200, a pointer at -50 gives 0.25, or 0.75 once flipped for
    // RightToLeft.
    float t = vertical ? (p.y - f.local.y) / extent : (p.x - f.local.x) / extent;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    set_from_pointer(e);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
    set_from_pointer(e);
}

}  // namespace engine::ui
