/*
 * Stores shared clips in a list with one entry per name and looks them up by linear search. Clips
 * built from samples or recipes end up in the add() that takes a finished clip, which keeps names
 * unique.
 */
#include "engine/audio/AudioLibrary.h"

#include "engine/log/Log.h"

namespace engine {

bool AudioLibrary::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return false;
    for (auto& c : clips_) {
        if (c->name() == clip->name()) {
            // The slot is reused; anyone still holding the old clip keeps it alive through their
            // own pointer.
            c = std::move(clip);
            return true;
        }
    }
    clips_.push_back(std::move(clip));
    return true;
}

std::shared_ptr<const AudioClip> AudioLibrary::add(std::string name, int sample_rate,
                                                   std::vector<float> samples) {
    auto clip = AudioClip::create(std::move(name), sample_rate, std::move(samples));
    if (clip) add(clip);
    return clip;
}

std::shared_ptr<const AudioClip> AudioLibrary::find(std::string_view name) const {
    for (const auto& c : clips_) {
        if (c->name() == name) return c;
    }
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioLibrary::synthesize(std::string name, std::string_view recipe,
                                                          int sample_rate) {
    if (!synth_) {
        log::warning("audio: no synthesiser installed; clip \"" + name + "\" not made");
        return nullptr;
    }
    std::vector<float> samples = synth_(recipe, sample_rate);
    if (samples.empty()) {
        log::warning("audio: the recipe of clip \"" + name + "\" made no samples");
        return nullptr;
    }
    // Name and sample rate are checked here, after the synthesiser has run, so the result can
    // still be null.
    return add(std::move(name), sample_rate, std::move(samples));
}

}  // namespace engine
