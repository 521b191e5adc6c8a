/*
 * Keeps the newest events in a circle of slots: `head_` marks the oldest one, and `count_` says
 * how many slots from there are live.
 */
#include "sdk/platform/FirLogRing.h"

#include <algorithm>

namespace zephra::sdk {

namespace {
// Room made in each slot, so usual names fit without allocating.
constexpr size_t kSlotNameRoom = 48;
}  // namespace

FirLogRing::FirLogRing(size_t capacity) : slots_(std::max<size_t>(capacity, 1)) {
    for (QueueLogFir& slot : slots_) slot.name.reserve(kSlotNameRoom);
}

bool FirLogRing::push(std::string_view name, const FirParams* param) {
    const bool full = count_ == slots_.size();
    // When full, this lands on the oldest slot: with 3 slots, head 1 and count 3, (1 + 3) % 3 = 1,
    // and head then moves to 2.
    QueueLogFir& slot = slots_[(head_ + count_) % slots_.size()];
    if (full) {
        head_ = (head_ + 1) % slots_.size();
    } else {
        ++count_;
    }
    slot.name.assign(name);
    if (param) {
        slot.param = *param;
    } else {
        slot.param.reset();
    }
    return full;
}

void FirLogRing::clear() {
    // Must run before head and count are zeroed, since they locate the live slots.
    for (size_t i = 0; i < count_; ++i) slots_[(head_ + i) % slots_.size()].param.reset();
    head_ = 0;
    count_ = 0;
}

std::vector<std::string> FirLogRing::names() const {
    std::vector<std::string> out;
    out.reserve(count_);
    for (size_t i = 0; i < count_; ++i) out.push_back((*this)[i].name);
    return out;
}

}  // namespace zephra::sdk
