#pragma once
// The desktop's sound output: an engine::AudioSink that mixes the scene's requests on an SDL audio
// device through a callback (one looping or single clip voice per source plus overlapping
// one-shots). Without a sound device (CI, SDL_AUDIODRIVER=dummy or none) it stays silent: requests
// are accepted and mixed into nothing, and no error reaches the game.
//
// Clips may be deferred (made when first needed). The device makes them ahead of need on
// background threads (prepareClips), and a clip asked for before it exists is never dropped and
// never waited for on the main thread: its voice holds still, silent, and starts from the clip's
// beginning at the first mix after the clip is made (the clip is moved to the front of the queue).

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSink.h"
#include "engine/audio/ClipPreparer.h"

namespace present {

class AudioDevice final : public engine::AudioSink {
public:
    // Voices mixed at once; a new sound beyond them replaces the oldest one-shot.
    static constexpr int kVoices = 32;

    AudioDevice();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output device; false (and a log line) when there is none: the sink then
    // runs silent.
    bool open(int sampleRate = 44100);
    // Closes the device (requests are still accepted).
    void close();
    // Whether a device is playing.
    bool isOpen() const { return device_ != 0; }
    // Output sample rate (of the device, or the rate asked for while closed).
    int sampleRate() const { return rate_; }

    // Makes these deferred clips in the background, in this order. With two or more processors
    // for this process they are made at once beside the main thread; with one they would only
    // hold back the first frame, so they wait for firstFrameShown() (a clip played before then
    // waits too, silent, and starts once made).
    void prepareClips(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips);
    // The first frame is on screen: clips waiting to be made are made now.
    void firstFrameShown();
    // Blocks until every clip handed to the device is made (for tests and tools).
    void waitForClips();
    // Clips queued to be made or being made.
    size_t clipsPending() const;

    void submit(const engine::AudioEvent& event) override;
    void source_removed(uint32_t sourceId) override;

    // Mixes `frames` frames of `channels` interleaved float samples into `out` (the device
    // callback uses it; tests call it directly). The lock against the main thread is held only to
    // copy the voices in and their positions back; nothing is allocated or freed here.
    void mix(float* out, int frames, int channels);
    // Voices sounding now (for tests).
    int activeVoices() const;
    // Holds all output (silence, nothing advances) while a full-screen ad is up, apart from the
    // game's own pause; false lets it go on where it stopped.
    void setHeld(bool held);
    bool held() const;

private:
    struct Voice {
        std::shared_ptr<const engine::AudioClip> clip;
        uint32_t source = 0;
        double position = 0;  // in clip samples
        double step = 1;      // clip samples per output frame
        float volume = 1;
        bool active = false;
        bool isClip = false;  // the source's Play clip (not a one-shot)
        bool loop = false;
        bool muted = false;
        bool paused = false;
        uint64_t started = 0;
    };
    // What the mixer reads of a voice: copied under the lock, mixed without it.
    struct Snapshot {
        const engine::AudioClip* clip = nullptr;
        size_t voice = 0;  // index in voices_
        uint64_t started = 0;
        double position = 0;
        double step = 1;
        float gain = 0;
        bool loop = false;
        bool ended = false;
    };
    static void callback(void* self, Uint8* stream, int len);
    // A clip that is not made yet is being asked for: it goes to the front of the queue, and the
    // making starts unless it waits for the first frame.
    void hurry(const std::shared_ptr<const engine::AudioClip>& clip);
    Voice* claim();
    Voice* clipVoice(uint32_t source);
    // Gives a voice a new clip. The old one is kept until no mix that may read it is running.
    void setClip(Voice& v, const std::shared_ptr<const engine::AudioClip>& clip);
    void releaseRetired();

    mutable std::mutex mutex_;
    std::array<Voice, kVoices> voices_{};
    // Clips taken off voices while a mix was running, with that mix's number.
    std::vector<std::pair<uint64_t, std::shared_ptr<const engine::AudioClip>>> retired_;
    uint64_t mixing_ = 0;  // number of the mix running now, 0 when none
    uint64_t mixed_ = 0;   // number of the last mix finished
    uint64_t mixes_ = 0;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
    bool allPaused_ = false;
    bool held_ = false;
    bool audio_ = false;
    uint64_t counter_ = 0;
    // Makes deferred clips on its own threads, which touch clips only, never the voices; the
    // device reaches it from the main thread.
    std::unique_ptr<engine::ClipPreparer> preparer_;
    bool waitForFirstFrame_ = false;
};

}  // namespace present
