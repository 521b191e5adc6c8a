#pragma once
// The headless audio output: keeps every request so tests and the simulator can read what would
// have sounded. Holds the latest `capacity` events; older ones are dropped (and counted).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioSink.h"

namespace engine {

class RecordingSink final : public AudioSink {
public:
    // Keeps up to `capacity` events (at least 16) without growing in a frame.
    explicit RecordingSink(size_t capacity = 4096);

    void submit(const AudioEvent& event) override;

    // The events kept, oldest first.
    const std::vector<AudioEvent>& events() const { return events_; }
    // Events dropped to stay within capacity.
    uint64_t dropped() const { return dropped_; }
    // Kept events of `kind` (whatever clip).
    int count(AudioEventKind kind) const;
    // Kept events of `kind` with the clip named `clip`.
    int count(AudioEventKind kind, std::string_view clip) const;
    // The newest kept event of `kind`, or null.
    const AudioEvent* last(AudioEventKind kind) const;
    // Forgets every kept event.
    void clear();

private:
    size_t capacity_;
    std::vector<AudioEvent> events_;
    uint64_t dropped_ = 0;
};

}  // namespace engine
