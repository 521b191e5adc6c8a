#pragma once
// Sound clips made from small text recipes, so the game needs no sample files.
//
// A recipe is a list of notes separated by ';' or new lines. A note is a wave name followed by
// key=value settings:
//   sine|square|saw|tri|noise  f=<Hz or note name like A4, C#5; "a..b" glides from a to b>
//                              t=<start s> d=<length s> v=<volume 0..1> a=<attack s> r=<release s>
// A chord plays several notes at once: f=C4+E4+G4. "len=<s>" alone sets the clip's length
// (otherwise the end of the last note). Notes overlap and add up; the mix is kept within [-1, 1].

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioLibrary.h"

namespace present {

class Synth {
public:
    // Longest clip a recipe may make, in seconds.
    static constexpr double kMaxSeconds = 60.0;

    // The samples of a recipe at `sampleRate`; empty (and a log line naming the fault and the
    // note) for a bad recipe.
    static std::vector<float> Render(std::string_view recipe, int sampleRate);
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
};

}  // namespace present
