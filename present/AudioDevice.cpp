/*
 * Turns the game's audio events into state on a fixed set of voices, which SDL's audio thread
 * mixes into the device buffer. submit() and the other main-thread calls change voices under
 * mutex_; callback() runs mix(), which copies the playing voices under the same lock, mixes the
 * copies unlocked and then writes their positions back. Two stamps keep the sides consistent: a
 * voice's started number tells a restarted voice from the one copied, and mix numbers tell when a
 * replaced clip can be let go. Clips that are not ready go to a background preparer while their
 * voices wait.
 */
#include "present/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace present {

using engine::AudioEventKind;

AudioDevice::AudioDevice() {
    retired_.reserve(2 * kVoices);
}

AudioDevice::~AudioDevice() {
    // The clip being made is given up: nothing can play it any more.
    if (preparer_) preparer_->stop();
    // Closing waits for the callback, which uses this object, so it has to come before the voices
    // and clips are destroyed.
    close();
    if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Closes an earlier device first, so no callback reads channels_ while it changes. If the sound
// system fails to start, audio_ stays false and the next call tries again.
bool AudioDevice::open(int sampleRate) {
    close();
    rate_ = std::clamp(sampleRate, 8000, 192000);
    if (!audio_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::log::warning(std::string("audio: no sound system (") + SDL_GetError() +
                                 "); running silent");
            return false;
        }
        audio_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The device may pick its own rate and channel count, so `have` is what counts afterwards. SDL
    // opens it paused, which leaves time to store those values before the first callback.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        engine::log::warning(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        rate_ = have.freq;
        channels_ = std::max<int>(1, have.channels);
        // Voices kept from before are refitted to the new rate: a 22050 Hz clip on a 44100 Hz
        // device steps 0.5 samples per frame.
        for (Voice& v : voices_) {
            if (v.clip) v.step = static_cast<double>(v.clip->sample_rate()) / rate_;
        }
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }
}

void AudioDevice::callback(void* self, Uint8* stream, int len) {
    auto* dev = static_cast<AudioDevice*>(self);
    int channels = dev->channels_;
    // len is in bytes: 8192 bytes of stereo float are 8192 / 4 / 2 = 1024 frames.
    int frames = len / static_cast<int>(sizeof(float)) / channels;
    dev->mix(reinterpret_cast<float*>(stream), frames, channels);
}

// Picks the first idle voice, else the one-shot with the lowest start number. Voices holding a
// source's Play clip are not taken, so the result is null when those fill the array. The caller
// holds mutex_.
AudioDevice::Voice* AudioDevice::claim() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (!v.active) return &v;
        if (!v.isClip && (!oldest || v.started < oldest->started)) oldest = &v;
    }
    return oldest;
}

// Paused voices match too, since they stay active. Play reuses the voice found here, which keeps a
// source to one such voice.
AudioDevice::Voice* AudioDevice::clipVoice(uint32_t source) {
    for (Voice& v : voices_) {
        if (v.active && v.isClip && v.source == source) return &v;
    }
    return nullptr;
}

void AudioDevice::setClip(Voice& v, const std::shared_ptr<const engine::AudioClip>& clip) {
    // A running mix may hold a raw pointer to the old clip, so it is parked under that mix's
    // number: parked during mix 7, it goes once mixed_ has reached 7.
    if (v.clip && v.clip != clip && mixing_ != 0) retired_.emplace_back(mixing_, std::move(v.clip));
    v.clip = clip;
}

void AudioDevice::releaseRetired() {
    std::erase_if(retired_, [this](const auto& r) { return r.first <= mixed_; });
}

void AudioDevice::prepareClips(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips) {
    const int cpus = engine::ClipPreparer::usable_cpus();
    // Four processors give three threads, two give one, and a single one still gives one.
    if (!preparer_) {
        // One processor is the main thread's; up to three more make clips side by side.
        preparer_ = std::make_unique<engine::ClipPreparer>(std::clamp(cpus - 1, 1, 3));
        waitForFirstFrame_ = cpus < 2;
    }
    preparer_->add(clips);
    if (!waitForFirstFrame_) preparer_->start();
}

void AudioDevice::firstFrameShown() {
    if (!waitForFirstFrame_) return;
    waitForFirstFrame_ = false;
    if (preparer_) preparer_->start();
}

void AudioDevice::waitForClips() {
    if (!preparer_) return;
    preparer_->start();
    preparer_->wait_idle();
}

size_t AudioDevice::clipsPending() const {
    return preparer_ ? preparer_->pending() : 0;
}

void AudioDevice::hurry(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!clip || clip->ready()) return;
    if (!preparer_) preparer_ = std::make_unique<engine::ClipPreparer>(1);
    preparer_->hurry(clip);
    if (!waitForFirstFrame_) preparer_->start();
}

void AudioDevice::submit(const engine::AudioEvent& e) {
    // Done before mutex_ is taken, so that queueing a clip does not hold up the mixer.
    if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) hurry(e.clip);
    std::lock_guard lock(mutex_);
    releaseRetired();
    switch (e.kind) {
        case AudioEventKind::Play: {
            if (!e.clip) return;
            Voice* v = clipVoice(e.source_id);
            if (!v) v = claim();
            if (!v) return;
            setClip(*v, e.clip);  // the old clip is released on the main thread
            v->source = e.source_id;
            v->position = 0;
            v->step = static_cast<double>(e.clip->sample_rate()) / rate_;
            v->volume = std::clamp(e.volume, 0.0f, 1.0f);
            v->isClip = true;
            v->loop = e.loop;
            v->muted = e.muted;
            v->paused = false;
            // A fresh number makes a mix already under way drop its write-back, so the restarted
            // voice keeps position 0 even with the same clip.
            v->started = ++counter_;
            v->active = true;
            break;
        }
        case AudioEventKind::OneShot: {
            if (!e.clip) return;
            Voice* v = claim();
            if (!v) return;
            setClip(*v, e.clip);
            v->source = e.source_id;
            v->position = 0;
            v->step = static_cast<double>(e.clip->sample_rate()) / rate_;
            v->volume = std::clamp(e.volume, 0.0f, 1.0f);
            v->isClip = false;
            v->loop = false;
            v->muted = e.muted;
            v->paused = false;
            v->started = ++counter_;
            v->active = true;
            break;
        }
        case AudioEventKind::StopClip:
            if (Voice* v = clipVoice(e.source_id)) v->active = false;
            break;
        case AudioEventKind::Stop:
            for (Voice& v : voices_) {
                if (v.source == e.source_id) v.active = false;
            }
            break;
        case AudioEventKind::Volume:
            if (Voice* v = clipVoice(e.source_id)) v->volume = std::clamp(e.volume, 0.0f, 1.0f);
            break;
        case AudioEventKind::Mute:
            for (Voice& v : voices_) {
                if (v.source == e.source_id) v.muted = e.muted;
            }
            break;
        case AudioEventKind::Pause:
            if (Voice* v = clipVoice(e.source_id)) v->paused = true;
            break;
        case AudioEventKind::Resume:
            if (Voice* v = clipVoice(e.source_id)) v->paused = false;
            break;
        case AudioEventKind::PauseAll:
            allPaused_ = true;
            break;
        case AudioEventKind::ResumeAll:
            allPaused_ = false;
            break;
    }
}

void AudioDevice::setHeld(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
}

bool AudioDevice::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void AudioDevice::source_removed(uint32_t sourceId) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        // The clip pointer stays in the voice, since a running mix may still read it.
        if (v.source == sourceId) v.active = false;
    }
}

void AudioDevice::mix(float* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    std::array<Snapshot, kVoices> snap{};
    int count = 0;
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // The buffer is already silent, and leaving before a number is taken keeps mixing_ at 0.
        if (allPaused_ || held_) return;
        number = ++mixes_;
        mixing_ = number;
        for (size_t k = 0; k < voices_.size(); ++k) {
            Voice& v = voices_[k];
            if (!v.active || v.paused || !v.clip) continue;
            // Not made yet: the voice holds still at its beginning until it is.
            if (!v.clip->ready()) continue;
            // With no samples the wrap in the mixing loop would be fmod by zero, so the voice ends
            // here.
            if (v.clip->samples().empty()) {
                v.active = false;
                continue;
            }
            Snapshot& sn = snap[static_cast<size_t>(count++)];
            sn.clip = v.clip.get();
            sn.voice = k;
            sn.started = v.started;
            sn.position = v.position;
            sn.step = v.step;
            // Muted voices are mixed at zero gain so that their position still advances.
            sn.gain = v.muted ? 0.0f : v.volume * 0.6f;
            sn.loop = v.loop;
        }
    }
    for (int k = 0; k < count; ++k) {
        Snapshot& v = snap[static_cast<size_t>(k)];
        const auto& s = v.clip->samples();
        const double n = static_cast<double>(s.size());
        const float gain = v.gain;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= n) {
                if (!v.loop) {
                    v.ended = true;
                    break;
                }
                // Keeps the overshoot so that the loop stays in time: 1000.5 in a 1000-sample clip
                // becomes 0.5.
                v.position = std::fmod(v.position, n);
            }
            size_t i = static_cast<size_t>(v.position);
            float a = s[i];
            // Blends towards the next sample; after the last one that is the first sample of a
            // loop, or silence. At position 2.25 between 0.4 and 0.8 the result is 0.5 before
            // gain.
            float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            float frac = static_cast<float>(v.position - static_cast<double>(i));
            float sample = (a + (b - a) * frac) * gain;
            for (int c = 0; c < channels; ++c) out[f * channels + c] += sample;
            v.position += v.step;
        }
    }
    // Soft limit so overlapping sounds never clip harshly.
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i) out[i] = std::tanh(out[i]);
    {
        // Positions go back to the voices that still play what was mixed (one the main thread
        // restarted or stopped meanwhile keeps its new state).
        std::lock_guard lock(mutex_);
        for (int k = 0; k < count; ++k) {
            const Snapshot& sn = snap[static_cast<size_t>(k)];
            Voice& v = voices_[sn.voice];
            if (v.started != sn.started || v.clip.get() != sn.clip) continue;
            v.position = sn.position;
            if (sn.ended) v.active = false;
        }
        mixed_ = number;
        mixing_ = 0;
    }
}

int AudioDevice::activeVoices() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

}  // namespace present
