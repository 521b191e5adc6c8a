/*
 * Builds sound clips, either from samples at hand or from a function that runs on first need. Both
 * ways check the name and rate first and pass the samples through the same clamping. For a
 * deferred clip, prepare() lets one thread at a time run the maker while others wait on made_.
 * Readers rely on ready_: samples_ is written before it turns true and left alone afterwards.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr int kMaxSampleRate = 384000;

bool valid(const std::string& name, int sample_rate) {
    if (name.empty()) {
        log::warning("audio: a clip needs a name; none made");
        return false;
    }
    if (sample_rate <= 0 || sample_rate > kMaxSampleRate) {
        log::warning("audio: clip \"" + name + "\" has sample rate " + std::to_string(sample_rate) +
                     "; none made");
        return false;
    }
    return true;
}

// Clamps to [-1, 1] and silences non-finite samples (logged).
void sanitize(const std::string& name, std::vector<float>& samples) {
    size_t bad = 0;
    for (float& s : samples) {
        // Non-finite values are tested first because NaN fails both range comparisons and would
        // slip through.
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++bad;
        } else if (s > 1.0f) {
            s = 1.0f;
        } else if (s < -1.0f) {
            s = -1.0f;
        }
    }
    if (bad > 0)
        log::warning("audio: clip \"" + name + "\" had " + std::to_string(bad) +
                     " non-finite samples, set to 0");
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::create(std::string name, int sample_rate,
                                                   std::vector<float> samples) {
    if (!valid(name, sample_rate)) return nullptr;
    sanitize(name, samples);
    return std::make_shared<const AudioClip>(Token{}, std::move(name), sample_rate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::create_deferred(std::string name, int sample_rate, size_t frames,
                                                            Maker make) {
    if (!valid(name, sample_rate)) return nullptr;
    if (!make) {
        log::warning("audio: deferred clip \"" + name + "\" has nothing to make it; none made");
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Token{}, std::move(name), sample_rate, frames, std::move(make));
}

// frames_ is declared before samples_ and so initialised first; in the other order it would read
// the size of a vector already moved from.
AudioClip::AudioClip(Token, std::string name, int sample_rate, std::vector<float> samples)
    : name_(std::move(name)),
      sample_rate_(sample_rate),
      frames_(samples.size()),
      samples_(std::move(samples)) {
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(Token, std::string name, int sample_rate, size_t frames, Maker make)
    : name_(std::move(name)), sample_rate_(sample_rate), frames_(frames), make_(std::move(make)) {}

bool AudioClip::prepare(const std::atomic<bool>* cancel) const {
    if (ready()) return true;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Checked again under the lock and after each wake-up, since another thread may have
        // finished or given up in the meantime.
        if (ready()) return true;
        if (!making_) break;
        // Another thread is making them: wait for it (it may also give up, then this one goes on).
        made_.wait(lock);
    }
    making_ = true;
    // The maker runs from a copy with the mutex released, so other threads can reach the wait
    // above. It must not ask this same clip for samples, as it would wait for itself.
    Maker make = make_;
    lock.unlock();

    std::optional<std::vector<float>> made;
    try {
        made = make(cancel);
    } catch (const std::exception& e) {
        log::warning("audio: making clip \"" + name_ + "\" failed: " + e.what());
        // An empty result rather than none, so a failure counts as made: the clip becomes ready
        // and silent and is not tried again.
        made = std::vector<float>{};
    }
    // No result counts as cancelled only if the flag is set; otherwise it is treated as an empty
    // buffer.
    const bool cancelled = !made && cancel && cancel->load();
    if (!cancelled) {
        std::vector<float> samples = made ? std::move(*made) : std::vector<float>{};
        if (samples.size() != frames_) {
            log::warning("audio: clip \"" + name_ + "\" was made with " + std::to_string(samples.size()) +
                         " samples instead of " + std::to_string(frames_) +
                         (samples.empty() ? "; it stays silent" : "; cut or padded to its length"));
            // With 1000 frames promised, 900 samples gain 100 zeros and 1200 lose the last 200.
            samples.resize(frames_, 0.0f);
        }
        sanitize(name_, samples);
        samples_ = std::move(samples);
    }

    lock.lock();
    making_ = false;
    if (!cancelled) {
        // The release store pairs with the acquire load in ready(), so a thread that sees true
        // also sees the finished samples without locking.
        ready_.store(true, std::memory_order_release);
        make_ = nullptr;  // lets go of what the maker holds
    }
    lock.unlock();
    // After a cancelled making, make_ is still set and one of the woken threads takes over while
    // the rest wait again.
    made_.notify_all();
    return !cancelled;
}

}  // namespace engine
