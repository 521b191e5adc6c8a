/*
 * Keeps requests in a vector in order of arrival and answers queries by scanning it.
 */
#include "engine/audio/RecordingSink.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

RecordingSink::RecordingSink(size_t capacity) : capacity_(std::max<size_t>(capacity, 16)) {
    events_.reserve(capacity_);
}

void RecordingSink::submit(const AudioEvent& event) {
    // With a capacity of 4096, a full list loses its oldest 2048 events, which leaves room for
    // 2048 more before the next shift.
    if (events_.size() >= capacity_) {
        // Drop the older half at once, so a long run pays for this rarely and never allocates.
        const size_t drop = capacity_ / 2;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    events_.push_back(event);
}

int RecordingSink::count(AudioEventKind kind) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [kind](const AudioEvent& e) { return e.kind == kind; }));
}

int RecordingSink::count(AudioEventKind kind, std::string_view clip) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
        return e.kind == kind && e.clip && e.clip->name() == clip;
    }));
}

// The pointer leads into events_, so clear() or a submit() that drops the older half makes it
// stale.
const AudioEvent* RecordingSink::last(AudioEventKind kind) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
        if (it->kind == kind) return &*it;
    }
    return nullptr;
}

void RecordingSink::clear() {
    // dropped_ is left alone and goes on counting, and the vector keeps its reserved space.
    events_.clear();
}

}  // namespace engine
