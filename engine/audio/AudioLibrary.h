#pragma once
// The clips of a scene by name: made from sample buffers or by a synthesiser from small recipes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioLibrary {
public:
    // Turns a recipe (its text is the synthesiser's business) into mono samples at `sample_rate`.
    // An empty result means the recipe could not be made.
    using Synthesizer = std::function<std::vector<float>(std::string_view recipe, int sample_rate)>;

    // Adds a clip, replacing one of the same name. Returns false for null.
    bool add(std::shared_ptr<const AudioClip> clip);
    // Makes and adds a clip from samples; null (logged) when the clip is invalid.
    std::shared_ptr<const AudioClip> add(std::string name, int sample_rate, std::vector<float> samples);
    // The clip named exactly `name`, or null.
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    // Clips held.
    size_t size() const { return clips_.size(); }

    // Installs the synthesiser used by synthesize().
    void set_synthesizer(Synthesizer synth) { synth_ = std::move(synth); }
    // Makes a clip from a recipe with the installed synthesiser and adds it. Null (logged) when
    // there is no synthesiser or the recipe made no samples.
    std::shared_ptr<const AudioClip> synthesize(std::string name, std::string_view recipe,
                                                int sample_rate = 44100);

private:
    std::vector<std::shared_ptr<const AudioClip>> clips_;
    Synthesizer synth_;
};

}  // namespace engine
