#pragma once
// A bounded list of analytics events in arrival order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/platform/QueueLogFir.h"

namespace zephra::sdk {

// Events in arrival order, at most a fixed number (the oldest is dropped to make room). Slots are
// made once, so adding an event with a short name and no parameters allocates nothing.
class FirLogRing {
public:
    // Holds at most `capacity` events (at least 1).
    explicit FirLogRing(size_t capacity);
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t capacity() const { return slots_.size(); }
    // The i-th event, oldest first.
    const QueueLogFir& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    const QueueLogFir& back() const { return (*this)[count_ - 1]; }
    // Adds an event; answers true when the oldest one was dropped for it.
    bool push(std::string_view name, const FirParams* param);
    void clear();
    // The names, oldest first.
    std::vector<std::string> names() const;

private:
    std::vector<QueueLogFir> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace zephra::sdk
