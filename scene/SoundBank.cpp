/*
 * Turns short text recipes into audio samples and fills the AudioManager's music and effect lists
 * with the resulting clips. BuildAudioManager installs Synthesize in the scene's audio library,
 * then Fill takes each named clip from the library or has it synthesized there. Synthesize parses
 * the recipe and passes its numbers to Sweep or Arpeggio. The clip name ties it all together:
 * RefreshAudioClips later uses it to find replacements in the library.
 */
#include "scene/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "game/AudioManager.h"
#include "scene/EffectTemplates.h"

namespace Quelvane {
namespace {

// Samples per second. Lengths are cut to whole samples: a 0.05 s click gives 1102.
constexpr int kSampleRate = 22050;

// A clip and the recipe it is made from.
struct ClipRecipe {
    const char* name;
    const char* recipe;
};

// Recipes:
//   "sweep <f0 Hz> <f1 Hz> <seconds> <decay per s> <noise 0..1>"  a tone gliding from f0 to f1
//   "arp <root Hz> <note s> <semitone,...>"                          a looping arpeggio (music)
const ClipRecipe kMusics[] = {
    {"Menu", "arp 220 0.25 0,4,7,12,7,4,0,-5"},
    {"InGames", "arp 196 0.16 0,3,7,10,12,10,7,3"},
};
// For example, button_click glides from 1400 to 900 Hz in 0.05 s; with decay 60 its level falls to
// e^-3, about 5 %, by the end.
const ClipRecipe kEffects[] = {
    {"button_click", "sweep 1400 900 0.05 60 0"},
    {"ConnectAllies", "sweep 600 1200 0.18 12 0"},
    {"etfx_shoot_lightning2", "sweep 1800 500 0.12 25 0.35"},
    {"Tower_Destroyed", "sweep 120 40 1.2 3 0.8"},
    {"Gain_Gold", "sweep 1300 1700 0.15 20 0"},
    {"Pushback", "sweep 300 120 0.25 14 0.5"},
    {"money_pickup_1", "sweep 1600 2200 0.12 22 0"},
    {"ComboCue_2", "sweep 400 1600 0.6 4 0.1"},
    {"SpaceGun", "sweep 2200 300 0.2 16 0.2"},
    {"etfx_explosion_nuke", "sweep 90 30 0.9 4 0.9"},
    {"etfx_explosion_light", "sweep 900 200 0.3 10 0.6"},
    {"etfx_explosion_meteo", "sweep 160 50 0.6 6 0.85"},
};

// Deterministic noise for the recipes (no shared random state is touched at start-up).
float Noise(uint32_t& state) {
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
    // Sixteen of the state's bits are then scaled from 0..65535 to -1..1.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>((state >> 8) & 0xFFFF) / 32767.5f - 1.0f;
}

// Expects a positive length, which Synthesize checks. The seed is fixed, so the same recipe yields
// the same samples each time.
std::vector<float> Sweep(float f0, float f1, float seconds, float decay, float noise, int rate) {
    const int n = static_cast<int>(seconds * static_cast<float>(rate));
    std::vector<float> out(static_cast<size_t>(std::max(n, 0)));
    double phase = 0.0;
    uint32_t seed = 0x1234567u;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float f = f0 + (f1 - f0) * (t / seconds);
        // The phase is summed step by step because the frequency changes; computing sin(2 pi f t)
        // from the current f would bend the glide away from f0..f1.
        phase += 2.0 * 3.14159265358979 * f / rate;
        // The level rises over the first 2.5 ms to avoid a click at the start, then the
        // exponential decay shapes the rest.
        const float env = std::exp(-decay * t) * std::min(1.0f, t * 400.0f);
        const float tone = static_cast<float>(std::sin(phase));
        // The tone and noise weights add up to 1, so the output stays within -0.6..0.6.
        out[static_cast<size_t>(i)] = 0.6f * env * ((1.0f - noise) * tone + noise * Noise(seed));
    }
    return out;
}

std::vector<float> Arpeggio(float root, float note, const std::vector<int>& steps, int rate) {
    std::vector<float> out;
    const int perNote = static_cast<int>(note * static_cast<float>(rate));
    out.reserve(static_cast<size_t>(perNote) * steps.size());
    for (int semis : steps) {
        // Twelve semitones double the frequency: from a root of 220 Hz, step 12 gives 440 Hz and
        // step -5 about 164.8 Hz.
        const float f = root * std::pow(2.0f, static_cast<float>(semis) / 12.0f);
        for (int i = 0; i < perNote; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            // Time restarts with each note, so every note fades in over 5 ms and then decays.
            const float env = std::exp(-5.0f * t) * std::min(1.0f, t * 200.0f);
            out.push_back(0.35f * env * static_cast<float>(std::sin(2.0 * 3.14159265358979 * f * t)));
        }
    }
    return out;
}

// Returns an empty vector for an unknown kind, a missing number or a length out of range. The
// upper limits also bound how much memory one sweep or note can take.
std::vector<float> Synthesize(std::string_view recipe, int rate) {
    std::istringstream in{std::string(recipe)};
    std::string kind;
    in >> kind;
    if (kind == "sweep") {
        float f0 = 0, f1 = 0, seconds = 0, decay = 0, noise = 0;
        if ((in >> f0 >> f1 >> seconds >> decay >> noise) && seconds > 0.0f && seconds < 30.0f) {
            return Sweep(f0, f1, seconds, decay, std::clamp(noise, 0.0f, 1.0f), rate);
        }
    } else if (kind == "arp") {
        float root = 0, note = 0;
        std::string list;
        // The steps are read as one word, so the list must contain no spaces.
        if ((in >> root >> note >> list) && note > 0.0f && note < 5.0f) {
            std::vector<int> steps;
            std::istringstream items(list);
            std::string item;
            while (std::getline(items, item, ',')) {
                try {
                    // stoi throws on an item that has no number or does not fit an int; one such
                    // item rejects the whole recipe.
                    steps.push_back(std::stoi(item));
                } catch (...) {
                    return {};
                }
            }
            return Arpeggio(root, note, steps, rate);
        }
    }
    return {};
}

void Fill(engine::AudioLibrary& library, const ClipRecipe* recipes, size_t count,
          std::vector<std::shared_ptr<const engine::AudioClip>>& out) {
    for (size_t i = 0; i < count; ++i) {
        // A front end may have put its own version of the clip in the library already.
        auto clip = library.find(recipes[i].name);
        if (!clip) clip = library.synthesize(recipes[i].name, recipes[i].recipe, kSampleRate);
        if (clip) {
            out.push_back(std::move(clip));
        } else {
            // A failed clip is left out instead of stored as null, so positions in the list may
            // differ from those in the recipe table. Find clips by name.
            engine::log::warning(std::string("audio: clip \"") + recipes[i].name +
                                 "\" could not be made; it stays silent");
        }
    }
}

}  // namespace

engine::GameObject* BuildAudioManager(engine::Scene& scene, engine::Transform* parent) {
    engine::AudioLibrary& library = engine::AudioSystem::of(scene).library();
    // Must be installed before the Fill calls below, which ask the library to synthesize from
    // recipes.
    library.set_synthesizer(Synthesize);

    engine::GameObject* obj = scene.CreateObject("AudioManager", parent);
    engine::GameObject* music = scene.CreateObject("MusicSource", &obj->transform());
    engine::GameObject* sound = scene.CreateObject("SoundSource", &obj->transform());
    auto* manager = obj->AddComponent<AudioManager>();
    manager->musicSource = music->AddComponent<engine::AudioSource>();
    manager->soundSource = sound->AddComponent<engine::AudioSource>();
    manager->musics.reserve(std::size(kMusics));
    manager->soundsFX.reserve(std::size(kEffects));
    Fill(library, kMusics, std::size(kMusics), manager->musics);
    Fill(library, kEffects, std::size(kEffects), manager->soundsFX);
    return obj;
}

int RefreshAudioClips(engine::Scene& scene) {
    AudioManager* manager = AudioManager::Instance;
    if (!manager) return 0;
    const engine::AudioLibrary& library = engine::AudioSystem::of(scene).library();
    int swapped = 0;
    for (auto* list : {&manager->musics, &manager->soundsFX}) {
        for (auto& clip : *list) {
            if (!clip) continue;
            auto now = library.find(clip->name());
            // Compares pointers, so a clip that is already current is not counted and a second
            // call in a row answers 0. A name the library no longer knows keeps its old clip.
            if (now && now != clip) {
                clip = std::move(now);
                ++swapped;
            }
        }
    }
    return swapped;
}

}  // namespace Quelvane
