/*
 * Plays clips by name through two sources, one for music and one for effects. Each play call
 * checks the player's setting, then the clip, then the source, and gives up without touching
 * playback if one fails.
 */
#include "game/AudioManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "progression/PlayerPrefsUtil.h"

namespace Quelvane {

AudioManager* AudioManager::Instance = nullptr;

void AudioManager::Awake() {
    Instance = this;
}

void AudioManager::OnDestroy() {
    // Another manager may have replaced Instance in its own Awake; destroying this one must not
    // clear that.
    if (Instance == this) Instance = nullptr;
}

// The result points into the list itself, so it holds only while the list is unchanged. Null
// entries are skipped and the first match wins.
const std::shared_ptr<const engine::AudioClip>* AudioManager::FindClip(
    const std::vector<std::shared_ptr<const engine::AudioClip>>& list, std::string_view name) {
    if (name.empty()) return nullptr;
    for (const auto& clip : list) {
        if (clip && clip->name() == name) return &clip;
    }
    return nullptr;
}

void AudioManager::PlayMusic(std::string_view name, float volume, bool isloop) {
    // Read only when a track is started, so a setting changed to 0 does not silence music already
    // playing here.
    if (zephra::sdk::PlayerPrefsUtil::BgMusicSetting() == 0.0f) return;
    const auto* clip = FindClip(musics, name);
    if (!clip) return;  // whatever plays goes on
    engine::AudioSource* source = musicSource.get();
    if (!source) return;
    source->set_clip(*clip);
    source->set_loop(isloop);
    source->Play();
    source->set_volume(volume);
}

void AudioManager::PlayOneShot(std::string_view name, float volume) {
    if (zephra::sdk::PlayerPrefsUtil::SoundSetting() == 0) return;
    const auto* clip = FindClip(soundsFX, name);
    if (!clip) return;
    engine::AudioSource* source = soundSource.get();
    if (!source) return;
    source->set_clip(*clip);
    source->PlayOneShot(*clip, volume);
}

void AudioManager::Stop() {
    if (engine::AudioSource* m = musicSource.get()) m->Stop();
    if (engine::AudioSource* s = soundSource.get()) s->Stop();
}

void AudioManager::PauseAudio() {
    // Acts on the scene's whole audio system, while Pause and Resume touch only the music source.
    engine::AudioSystem::of(scene()).set_paused(true);
}

void AudioManager::ResumeAudio() {
    engine::AudioSystem::of(scene()).set_paused(false);
}

void AudioManager::Pause() {
    if (engine::AudioSource* m = musicSource.get()) m->Pause();
}

void AudioManager::Resume() {
    if (engine::AudioSource* m = musicSource.get()) m->UnPause();
}

}  // namespace Quelvane
