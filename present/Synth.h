#pragma once
// Sound clips made from small text recipes, so the game needs no sample files.
//
// A recipe is a list of notes separated by ';' or new lines. A note is a wave name followed by
// key=value settings:
//   sine|square|saw|tri|noise  f=<Hz or note name like A4, C#5; "a..b" glides from a to b>
//                              t=<start s> d=<length s> v=<volume 0..1> a=<attack s> r=<release s>
// A chord plays several notes at once: f=C4+E4+G4. "len=<s>" alone sets the clip's length
// (otherwise the end of the last note). Notes overlap and add up; the mix is kept within [-1, 1].

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/ClipCache.h"

namespace present {

class Synth {
public:
    // Longest clip a recipe may make, in seconds.
    static constexpr double kMaxSeconds = 60.0;

    // The version of what Render makes: part of the key of cached clips, so a change to the
    // sound of a recipe (wave shapes, envelopes, mixing) must change it.
    static constexpr const char* kVersion = "synth-1";

    // The samples of a recipe at `sampleRate`; empty (and a log line naming the fault and the
    // note) for a bad recipe, or when `cancel` turned true meanwhile.
    static std::vector<float> Render(std::string_view recipe, int sampleRate,
                                     const std::atomic<bool>* cancel = nullptr);
    // How many samples Render makes of a recipe, without making them; 0 for a bad recipe.
    static size_t Frames(std::string_view recipe, int sampleRate);
    // A deferred clip of a recipe: exactly Render's samples, made when first needed, read from
    // `cache` (when given) if it holds them and stored there once made. Null for a bad recipe.
    static std::shared_ptr<const engine::AudioClip> Deferred(std::string name, std::string recipe,
                                                             int sampleRate,
                                                             std::shared_ptr<const engine::ClipCache> cache);
    // Frequency in Hz of a note name ("A4" is 440) or a number; 0 when it is neither.
    static double Frequency(std::string_view text);
    // The recipe of one of the game's clips by name; empty for a name it does not know.
    static std::string RecipeFor(std::string_view clipName);
    // Names of every clip the game asks for.
    static const std::vector<std::string>& ClipNames();
    // Installs Render as the library's synthesiser and makes the game's clips from our recipes:
    // those missing from the library, or (replace) every one, over simpler versions already there.
    // Returns how many clips were made.
    static int AddGameClips(engine::AudioLibrary& library, int sampleRate = 44100, bool replace = false);
    // As AddGameClips, but the clips are deferred (see Deferred): nothing is made yet. Answers the
    // clips added in the order to make them ahead of need: sound effects, then the menu music,
    // then the music of a run.
    static std::vector<std::shared_ptr<const engine::AudioClip>> AddDeferredGameClips(
        engine::AudioLibrary& library, int sampleRate, bool replace,
        std::shared_ptr<const engine::ClipCache> cache);
};

}  // namespace present
