#pragma once
// What an audio source asks the output to do; one event per request, in request order.

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// The kind of an audio request.
enum class AudioEventKind : uint8_t {
    Play,       // the source's clip starts from the beginning, replacing its previous clip
    OneShot,    // a clip sounds once on the source, overlapping whatever else it plays
    StopClip,   // the source's clip stops; its one-shots go on
    Stop,       // everything the source plays stops
    Volume,     // the source's volume changed (applies to its clip)
    Mute,       // the source was muted or unmuted (`muted`)
    Pause,      // the source's clip pauses
    Resume,     // the source's clip goes on from where it paused
    PauseAll,   // all output pauses (source_id 0)
    ResumeAll,  // all output goes on (source_id 0)
};

// One request to the audio output.
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    // The clip for Play and OneShot; null otherwise.
    std::shared_ptr<const AudioClip> clip;
    // The requesting source (see AudioSource::id()); 0 for the whole output.
    uint32_t source_id = 0;
    // Play and Volume: the source volume. OneShot: the one-shot's volume times the source volume.
    float volume = 1.0f;
    // Play: whether the clip loops.
    bool loop = false;
    // Whether the source was muted: a muted sound still plays (and takes time) but is silent.
    bool muted = false;
    // Unscaled scene time of the request, in seconds.
    double time = 0.0;
};

}  // namespace engine
