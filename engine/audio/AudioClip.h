#pragma once
// A sound: mono float samples at a sample rate, known by its name. Shared and immutable.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
    struct Token {};

public:
    // Makes a clip from a sample buffer. Samples outside [-1, 1] are clamped and non-finite ones
    // become 0. Null (and a log line) for an empty name or a sample rate outside 1..384000.
    static std::shared_ptr<const AudioClip> create(std::string name, int sample_rate,
                                                   std::vector<float> samples);

    // Use create().
    AudioClip(Token, std::string name, int sample_rate, std::vector<float> samples);

    // The clip's asset name; lookups compare it exactly.
    const std::string& name() const { return name_; }
    // Samples per second.
    int sample_rate() const { return sample_rate_; }
    // The mono samples, each in [-1, 1].
    const std::vector<float>& samples() const { return samples_; }
    // Length in seconds.
    double length() const { return static_cast<double>(samples_.size()) / sample_rate_; }

private:
    std::string name_;
    int sample_rate_;
    std::vector<float> samples_;
};

}  // namespace engine
