#pragma once
// The scene's audio: its clip library and the output that sources send their requests to.
//
// A scene system; reach it with AudioSystem::of(scene). Until a front end installs its own sink
// (the desktop's sound device), requests go to a RecordingSink that keeps them for reading.

#include <cstdint>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSink.h"
#include "engine/audio/RecordingSink.h"
#include "engine/core/Scene.h"

namespace engine {

class AudioSystem final : public SceneSystem {
public:
    // The audio of `scene`, created on first use.
    static AudioSystem& of(Scene& scene);

    // The scene's clips by name.
    AudioLibrary& library() { return library_; }
    // Where requests go now.
    AudioSink& sink() { return sink_ ? *sink_ : recording_; }
    // Sends requests to `sink` (not owned; it must outlive the scene, whose closing stops every
    // source through it, or be replaced first); null returns to the recording sink.
    void set_sink(AudioSink* sink) { sink_ = sink; }
    // The headless recording (receives nothing while another sink is installed).
    RecordingSink& recording() { return recording_; }

    // Pauses or resumes all output of the scene.
    void set_paused(bool paused);
    // Whether all output is paused.
    bool paused() const { return paused_; }

    // A new id for an audio source of this scene (never 0).
    uint32_t next_source_id() { return ++last_id_; }
    // Unscaled scene time, the clock of audio.
    double now() const { return scene_ ? scene_->time().unscaledTime : 0.0; }

private:
    Scene* scene_ = nullptr;
    AudioLibrary library_;
    RecordingSink recording_;
    AudioSink* sink_ = nullptr;
    uint32_t last_id_ = 0;
    bool paused_ = false;
};

}  // namespace engine
