#pragma once
// The one component that plays the game's sounds: music clips on one source, overlapping sound
// effects on another, each unless the player switched that kind of audio off in the settings.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Quelvane {

class AudioManager final : public engine::Component {
public:
    // The live manager (set when created, cleared when it is destroyed).
    static AudioManager* Instance;

    // Sound-effect clips; lookups take the first clip whose name matches exactly.
    std::vector<std::shared_ptr<const engine::AudioClip>> soundsFX;
    // Music clips; lookups take the first clip whose name matches exactly.
    std::vector<std::shared_ptr<const engine::AudioClip>> musics;
    // Plays one music clip at a time.
    engine::Handle<engine::AudioSource> musicSource;
    // Plays sound effects as overlapping one-shots.
    engine::Handle<engine::AudioSource> soundSource;

    // Starts the music `name` from its beginning (unless music is off or no clip matches).
    void PlayMusic(std::string_view name, float volume, bool isloop);
    // Sounds the effect `name` once at `volume` (unless sound is off or no clip matches).
    void PlayOneShot(std::string_view name, float volume);
    // Stops both sources.
    void Stop();
    // Pauses all audio output of the application.
    void PauseAudio();
    // Resumes all audio output of the application.
    void ResumeAudio();
    // Pauses the music source.
    void Pause();
    // Plays the paused music source again.
    void Resume();

    // The first clip of `list` named exactly `name`, or null.
    static const std::shared_ptr<const engine::AudioClip>* FindClip(
        const std::vector<std::shared_ptr<const engine::AudioClip>>& list, std::string_view name);

    // Registers the instance.
    void Awake() override;
    // Clears the instance if it is this one.
    void OnDestroy() override;
    // No per-frame work.
    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
