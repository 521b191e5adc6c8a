#pragma once
// Where audio requests go: the desktop mixes them on the sound device, headless runs record them.

#include <cstdint>

#include "engine/audio/AudioEvent.h"

namespace engine {

// The audio output a front end implements. Called on the main thread only.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // One request from a source (or the whole output).
    virtual void submit(const AudioEvent& event) = 0;
    // The source with this id is gone; drop any voice it still owns.
    virtual void source_removed(uint32_t /*source_id*/) {}
};

}  // namespace engine
