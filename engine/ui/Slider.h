#pragma once
// A value between a minimum and a maximum set by dragging along the widget; optional fill and
// handle rectangles follow the value for drawing.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

class Slider final : public Selectable {
public:
    // Which end of the widget holds the minimum.
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    // Called with the new value whenever it changes (through setValue, the limits or a drag).
    UiEvent<float> onValueChanged;
    // Which end holds the minimum.
    Direction direction = Direction::LeftToRight;
    // Stretched from the minimum end to the value (its anchors are set), or none.
    Handle<RectTransform> fillRect;
    // Placed at the value along the slider (its anchors are set), or none.
    Handle<RectTransform> handleRect;

    // The lower limit.
    float minValue() const { return min_; }
    // The upper limit.
    float maxValue() const { return max_; }
    // The current value.
    float value() const { return value_; }
    // Whether values are rounded to integers.
    bool wholeNumbers() const { return whole_; }
    // The value as a fraction from the minimum (0) to the maximum (1); 0 when both are equal.
    float normalizedValue() const;

    // Sets the value, clamped between the limits and rounded when wholeNumbers; a non-number is refused.
    void setValue(float v);
    // The same without calling listeners.
    void SetValueWithoutNotify(float v);
    // Sets a limit; the value is clamped again (and listeners run if that changed it).
    void setMinValue(float v);
    // The same for the upper limit.
    void setMaxValue(float v);
    // Rounds the limits and the value to integers from now on.
    void setWholeNumbers(bool on);
    // Sets the value as a fraction (clamped to 0..1) from the minimum to the maximum.
    void setNormalizedValue(float t);

    // A press or drag sets the value under the pointer.
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;

private:
    void set(float v, bool notify);
    float clamp(float v) const;
    void update_visuals();
    void set_from_pointer(const PointerEvent& e);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool whole_ = false;
};

}  // namespace engine::ui
