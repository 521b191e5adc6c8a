/*
 * Turns play, pause and volume calls into requests for the scene's sink and keeps its own
 * clock-based picture of what is sounding, since submit() gets no answer. playing_ stays set when
 * a clip runs out; isPlaying() works out the end from the clock, so the setters and Stop() still
 * send requests for a clip that has ended.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace engine {

AudioSystem& AudioSource::audio() const {
    return AudioSystem::of(scene());
}

double AudioSource::now() const {
    return scene().time().unscaledTime;
}

// The id is taken on first use, so id_ stays 0 on a source that never needed one, and OnDestroy()
// then has nothing to report.
uint32_t AudioSource::id() {
    if (id_ == 0) id_ = audio().next_source_id();
    return id_;
}

void AudioSource::submit(AudioEventKind kind, const std::shared_ptr<const AudioClip>* clip, float volume) {
    AudioEvent e;
    e.kind = kind;
    if (clip) e.clip = *clip;
    e.source_id = id();
    e.volume = volume;
    e.loop = loop_;
    e.muted = mute_;
    e.time = now();
    audio().sink().submit(e);
}

void AudioSource::set_clip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // Ends the old clip with StopClip instead of calling Stop(), which would also cut the
    // one-shots and reset one_shots_until_.
    if (playing_) {
        playing_ = false;
        paused_ = false;
        submit(AudioEventKind::StopClip, nullptr, volume_);
    }
    clip_ = std::move(clip);
}

void AudioSource::set_volume(float volume) {
    // std::clamp lets a NaN through, and as NaN equals nothing the change check below would not
    // stop it either.
    if (!std::isfinite(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    if (playing_ || oneShotsPlaying()) submit(AudioEventKind::Volume, nullptr, volume_);
}

void AudioSource::set_mute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    if (playing_ || oneShotsPlaying()) submit(AudioEventKind::Mute, nullptr, volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        log::warning("audio: Play on the disabled source of \"" + gameObject().name + "\" ignored");
        return;
    }
    if (!clip_) return;  // nothing to play, like an empty clip slot
    playing_ = true;
    paused_ = false;
    started_at_ = now();
    submit(AudioEventKind::Play, &clip_, volume_);
}

void AudioSource::Stop() {
    const bool sounding = playing_ || oneShotsPlaying();
    playing_ = false;
    paused_ = false;
    one_shots_until_ = -1.0;
    if (sounding && id_ != 0) submit(AudioEventKind::Stop, nullptr, volume_);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    paused_at_ = now();
    submit(AudioEventKind::Pause, nullptr, volume_);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    // Moving the start on by the length of the pause leaves only time played in now() -
    // started_at_: started at 10, paused at 12 and resumed at 15 gives a start of 13, so 2 seconds
    // count.
    started_at_ += now() - paused_at_;
    submit(AudioEventKind::Resume, nullptr, volume_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) {
        log::warning("audio: PlayOneShot without a clip on \"" + gameObject().name + "\" ignored");
        return;
    }
    if (!isActiveAndEnabled()) {
        log::warning("audio: PlayOneShot on the disabled source of \"" + gameObject().name + "\" ignored");
        return;
    }
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    // All one-shots share one end time, the latest: after one that ends at 5, a shorter one ending
    // at 4 leaves it at 5.
    one_shots_until_ = std::max(one_shots_until_, now() + clip->length());
    submit(AudioEventKind::OneShot, &clip, scale * volume_);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_ || !clip_) return false;
    return loop_ || now() - started_at_ < clip_->length();
}

bool AudioSource::oneShotsPlaying() const {
    return one_shots_until_ > now();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (id_ == 0) return;  // never sent anything
    // Looks the system up without creating it, which audio() would do on first use.
    if (auto* a = scene().find_system<AudioSystem>()) a->sink().source_removed(id_);
}

}  // namespace engine
