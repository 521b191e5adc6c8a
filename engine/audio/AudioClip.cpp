#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr int kMaxSampleRate = 384000;

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::create(std::string name, int sample_rate,
                                                   std::vector<float> samples) {
    if (name.empty()) {
        log::warning("audio: a clip needs a name; none made");
        return nullptr;
    }
    if (sample_rate <= 0 || sample_rate > kMaxSampleRate) {
        log::warning("audio: clip \"" + name + "\" has sample rate " + std::to_string(sample_rate) +
                     "; none made");
        return nullptr;
    }
    size_t bad = 0;
    for (float& s : samples) {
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
    return std::make_shared<const AudioClip>(Token{}, std::move(name), sample_rate, std::move(samples));
}

AudioClip::AudioClip(Token, std::string name, int sample_rate, std::vector<float> samples)
    : name_(std::move(name)), sample_rate_(sample_rate), samples_(std::move(samples)) {}

}  // namespace engine
