#pragma once
// A component that plays clips: one clip at a time (Play, optionally looping) plus any number of
// overlapping one-shots (PlayOneShot). Requests go to the scene's audio output (AudioSystem).
//
// Audio runs in real time: clips end by unscaled time, whatever the time scale. A muted source
// still plays (isPlaying is true and its requests are sent, marked muted) but is silent. Disabling
// the component or deactivating its object stops everything it plays.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource final : public Component {
public:
    // The clip Play() starts.
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Sets the clip Play() starts; a different clip stops the one playing (one-shots go on).
    void set_clip(std::shared_ptr<const AudioClip> clip);
    // Volume in [0, 1] of everything the source plays.
    float volume() const { return volume_; }
    // Sets the volume (clamped to [0, 1]; a non-finite value is ignored).
    void set_volume(float volume);
    // Whether Play() loops the clip.
    bool loop() const { return loop_; }
    // Sets looping of the clip (for a clip already playing too).
    void set_loop(bool loop) { loop_ = loop; }
    // Whether the source is silent.
    bool mute() const { return mute_; }
    // Mutes or unmutes the source.
    void set_mute(bool mute);

    // Plays the clip from its beginning, replacing what the clip voice played. Needs an active,
    // enabled source and a clip (else logged, nothing happens).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Pauses the clip where it is.
    void Pause();
    // Goes on with a paused clip.
    void UnPause();
    // Sounds `clip` once at `volumeScale` times the source volume, overlapping everything else.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    // Whether the clip is playing (not paused, and not past its end unless looping).
    bool isPlaying() const;
    // Whether a one-shot may still be sounding.
    bool oneShotsPlaying() const;

    // The source's id in the audio requests.
    uint32_t id();

    bool wants_update() const override { return false; }
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioSystem& audio() const;
    void submit(AudioEventKind kind, const std::shared_ptr<const AudioClip>* clip, float volume);
    double now() const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double started_at_ = 0.0;  // clip start, moved on by the time spent paused
    double paused_at_ = 0.0;
    double one_shots_until_ = -1.0;
    uint32_t id_ = 0;
};

}  // namespace engine
