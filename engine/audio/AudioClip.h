#pragma once
// A sound: mono float samples at a sample rate, known by its name. Shared and immutable.
//
// A clip may also be deferred: its length is known from the start, and its samples are made by a
// function the first time someone needs them (or earlier, by a background preparer). Whoever asks
// first makes them; anyone asking meanwhile waits for that and gets the same samples.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
    struct Token {};

public:
    // Makes the samples of a deferred clip. It may give up when `cancel` (null when nobody can
    // cancel) turns true: it then answers nothing, and the clip stays to be made later.
    using Maker = std::function<std::optional<std::vector<float>>(const std::atomic<bool>* cancel)>;

    // Makes a clip from a sample buffer. Samples outside [-1, 1] are clamped and non-finite ones
    // become 0. Null (and a log line) for an empty name or a sample rate outside 1..384000.
    static std::shared_ptr<const AudioClip> create(std::string name, int sample_rate,
                                                   std::vector<float> samples);
    // Makes a deferred clip of `frames` samples, made by `make` when first needed. Samples are
    // checked as create() checks them; a result of another length is cut or padded with silence
    // to `frames` (with a log line), so the length told from the start stays true. Null (and a
    // log line) for a bad name or sample rate, or no maker.
    static std::shared_ptr<const AudioClip> create_deferred(std::string name, int sample_rate, size_t frames,
                                                            Maker make);

    // Use create() or create_deferred().
    AudioClip(Token, std::string name, int sample_rate, std::vector<float> samples);
    AudioClip(Token, std::string name, int sample_rate, size_t frames, Maker make);

    // The clip's asset name; lookups compare it exactly.
    const std::string& name() const { return name_; }
    // Samples per second.
    int sample_rate() const { return sample_rate_; }
    // The mono samples, each in [-1, 1]; a deferred clip makes them first (or waits for them).
    const std::vector<float>& samples() const {
        if (!ready()) prepare(nullptr);
        return samples_;
    }
    // Number of samples (known without making a deferred clip's samples).
    size_t frames() const { return frames_; }
    // Length in seconds (known without making a deferred clip's samples).
    double length() const { return static_cast<double>(frames_) / sample_rate_; }
    // Whether the samples exist (always true for a clip made from samples).
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Makes a deferred clip's samples on this thread, or waits while another thread makes them.
    // Answers whether they are ready: false only when `cancel` stopped the making.
    bool prepare(const std::atomic<bool>* cancel) const;

private:
    std::string name_;
    int sample_rate_;
    size_t frames_ = 0;
    // Written once, before ready_ turns true; read-only afterwards.
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> ready_{false};
    // The deferred making: its function and whether some thread is running it.
    mutable std::mutex mutex_;
    mutable std::condition_variable made_;
    mutable Maker make_;
    mutable bool making_ = false;
};

}  // namespace engine
