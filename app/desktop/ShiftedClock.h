#pragma once
// The machine's clock moved forward by the script's "clock +<hours>h" commands.

#include <cstdint>

#include "engine/time/Clock.h"

namespace qvapp {

class ShiftedClock final : public engine::Clock {
public:
    int64_t now_utc_ms() const override { return base_.now_utc_ms() + shift_ms_; }
    int utc_offset_minutes() const override { return base_.utc_offset_minutes(); }
    // Moves the clock forward by `hours`.
    void advance_hours(double hours) { shift_ms_ += static_cast<int64_t>(hours * 3600000.0); }

private:
    engine::SystemClock base_;
    int64_t shift_ms_ = 0;
};

}  // namespace qvapp
