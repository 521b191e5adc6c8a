/*
 * Turns short text recipes into audio samples and hands them to the audio library as named clips.
 * A recipe is split at semicolons and newlines, each part is parsed into a note, and the notes are
 * mixed into one float buffer. Clips are either rendered at once on several threads, or registered
 * with a known frame count and a closure that reads the cache or renders later. Rendering keeps no
 * state between calls and starts from a fixed noise seed, so it can run on several threads and the
 * same recipe and rate give the same samples again.
 */
#include "present/Synth.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <thread>

#include "engine/log/Log.h"

namespace present {

namespace {

enum class Wave { Sine, Square, Saw, Tri, Noise };

// One parsed sound of a recipe, up to four voices sharing a wave, timing and envelope. Times are
// in seconds and frequencies in Hz.
struct Note {
    Wave wave = Wave::Sine;
    // Start frequency of each voice, with the end frequency in f1; only the first `voices` entries
    // count. Equal values mean a steady pitch.
    double f0[4] = {440, 0, 0, 0};
    double f1[4] = {440, 0, 0, 0};
    int voices = 1;
    // A length of -1 means "not given": parse_note refuses a note that still has it at the end.
    double start = 0, length = -1, volume = 0.5, attack = 0.005, release = 0.02;
};

// A newline needs no handling here because plan splits at it; dropping '\r' lets recipes with CRLF
// line ends parse.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Accepts the text only when all of it is one finite number, so "5x", "inf" and a leading space
// are refused. `out` is left alone on failure, which lets callers keep their defaults.
bool number(std::string_view s, double& out) {
    if (s.empty()) return false;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Returns false in every case, so a parser can log and give up in a single return statement.
bool fail(std::string_view note, const std::string& why) {
    engine::log::warning("synth: " + why + " in \"" + std::string(note) + "\"");
    return false;
}

// Reads one trimmed part, either "len=<seconds>" for the whole clip or a wave name followed by
// key=value settings. Success with isNote false means only clipLength was changed, so the caller
// must not store the note. A repeated setting overrides the earlier one.
bool parse_note(std::string_view text, Note& n, double& clipLength, bool& isNote) {
    isNote = false;
    size_t sp = text.find_first_of(" \t");
    std::string_view head = text.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view{} : text.substr(sp + 1);
    if (head.substr(0, 4) == "len=") {
        if (!number(head.substr(4), clipLength) || clipLength <= 0) return fail(text, "bad clip length");
        return true;
    }
    if (head == "sine")
        n.wave = Wave::Sine;
    else if (head == "square")
        n.wave = Wave::Square;
    else if (head == "saw")
        n.wave = Wave::Saw;
    else if (head == "tri")
        n.wave = Wave::Tri;
    else if (head == "noise")
        n.wave = Wave::Noise;
    else
        return fail(text, "unknown wave \"" + std::string(head) + "\"");
    isNote = true;
    while (!rest.empty()) {
        rest = trim(rest);
        size_t end = rest.find_first_of(" \t");
        std::string_view tok = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (tok.empty()) continue;
        size_t eq = tok.find('=');
        if (eq == std::string_view::npos)
            return fail(text, "setting without '=': \"" + std::string(tok) + "\"");
        std::string_view key = tok.substr(0, eq), val = tok.substr(eq + 1);
        if (key == "f") {
            // The default 440 Hz voice is dropped before the chord is read, otherwise it would
            // sound along with it.
            n.voices = 0;
            while (!val.empty()) {
                size_t plus = val.find('+');
                std::string_view one = val.substr(0, plus);
                val = plus == std::string_view::npos ? std::string_view{} : val.substr(plus + 1);
                // f0 and f1 have four slots, so the check has to come before the writes below.
                if (n.voices == 4) return fail(text, "more than 4 notes in a chord");
                // A voice may glide: "1200..700" starts at 1200 Hz and ends at 700 Hz, while "E5"
                // uses the same pitch for both ends. Both must be above zero, since Render divides
                // by the first and raises the ratio to a power.
                size_t dots = one.find("..");
                double a = Synth::Frequency(one.substr(0, dots));
                double b = dots == std::string_view::npos ? a : Synth::Frequency(one.substr(dots + 2));
                if (a <= 0 || b <= 0 || a > 20000 || b > 20000)
                    return fail(text, "bad frequency \"" + std::string(one) + "\"");
                n.f0[n.voices] = a;
                n.f1[n.voices] = b;
                ++n.voices;
            }
            if (n.voices == 0) return fail(text, "empty frequency");
            continue;
        }
        double v = 0;
        if (!number(val, v)) return fail(text, "bad number for " + std::string(key));
        // The range is part of each match, so a known key with a value out of range, such as
        // v=1.5, ends in the same failure as an unknown key.
        if (key == "t" && v >= 0)
            n.start = v;
        else if (key == "d" && v > 0)
            n.length = v;
        else if (key == "v" && v >= 0 && v <= 1)
            n.volume = v;
        else if (key == "a" && v >= 0)
            n.attack = v;
        else if (key == "r" && v >= 0)
            n.release = v;
        else
            return fail(text, "bad setting \"" + std::string(tok) + "\"");
    }
    if (n.length <= 0) return fail(text, "note without a length (d=)");
    return true;
}

// Value of the wave at `phase`, counted in cycles rather than radians; only the fraction matters,
// so 3.25 reads like 0.25. Noise ignores the phase and advances the caller's generator state
// instead, one step per sample.
double wave_value(Wave w, double phase, uint32_t& noise) {
    double x = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(2.0 * 3.14159265358979323846 * x);
        case Wave::Square:
            return x < 0.5 ? 0.8 : -0.8;
        case Wave::Saw:
            return 2.0 * x - 1.0;
        case Wave::Tri:
            // Rises from -1 at x = 0 to 1 at x = 0.5, then falls back: x = 0.75 gives 3 - 3 = 0.
            return x < 0.5 ? 4.0 * x - 1.0 : 3.0 - 4.0 * x;
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves a 24-bit value; divided by 2^23 and shifted down by
            // one it lies from -1 up to just below 1.
            return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    }
    return 0.0;
}

// A looping piece: a chord per bar and a simple melody, as recipe notes.
std::string music(const char* const chords[], int bars, double bar, const char* const melody[], int steps,
                  double vol, const char* bassWave) {
    std::string r;
    for (int i = 0; i < bars; ++i) {
        double t = i * bar;
        r += "tri f=" + std::string(chords[i]) + " t=" + std::to_string(t) +
             " d=" + std::to_string(bar * 0.98) + " v=" + std::to_string(vol * 0.5) + " a=0.05 r=0.3;";
        // The text before the first '+' is the chord's root: "C4+E4+G4" gives "C4". Each chord
        // passed in therefore needs a '+'.
        std::string root(chords[i], std::string_view(chords[i]).find('+'));
        // The same note an octave lower for the bass, "C4" becoming "C3". This works on the last
        // character, so the root must end in an octave digit of at least 1.
        std::string low = root.substr(0, root.size() - 1) + std::to_string((root.back() - '0') - 1);
        for (int b = 0; b < 2; ++b) {
            r += std::string(bassWave) + " f=" + low + " t=" + std::to_string(t + b * bar * 0.5) +
                 " d=" + std::to_string(bar * 0.45) + " v=" + std::to_string(vol * 0.6) + " a=0.01 r=0.15;";
        }
    }
    // The melody steps are spread evenly over the whole piece: 4 bars of 2 s with 16 steps give
    // 0.5 s a step. A "-" is a rest that still takes up its step.
    double step = bars * bar / steps;
    for (int i = 0; i < steps; ++i) {
        if (melody[i][0] == '-') continue;
        r += "sine f=" + std::string(melody[i]) + " t=" + std::to_string(i * step) +
             " d=" + std::to_string(step * 0.9) + " v=" + std::to_string(vol * 0.7) + " a=0.01 r=0.12;";
    }
    // The explicit length keeps the loop on the beat. The last chord of a 4 x 2 s piece ends at
    // 7.96 s, and without this the clip would end there instead of at 8 s.
    r += "len=" + std::to_string(bars * bar);
    return r;
}

}  // namespace

// Accepts plain Hz or a note name with an optional # or b and an octave from 0 to 8. Returns 0 for
// anything else, which parse_note treats as an error.
double Synth::Frequency(std::string_view text) {
    text = trim(text);
    double hz = 0;
    if (number(text, hz)) return hz > 0 ? hz : 0;
    if (text.size() < 2 || text.size() > 4) return 0;
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char letter = text[0];
    if (letter < 'A' || letter > 'G') return 0;
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++semi;
        ++i;
    } else if (text[i] == 'b') {
        --semi;
        ++i;
    }
    // Exactly one character, the octave digit, must be left. The size test comes first, so "A#" is
    // refused before reading past its end.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return 0;
    int octave = text[i] - '0';
    // MIDI numbering, with A4 = 69 at 440 Hz: "A4" gives 12 * 5 + 9 = 69 and "C4" gives 60. An
    // accidental may cross the octave, so "Cb4" gives 59, the same as B3.
    int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// A parsed recipe: its notes and the clip's length in seconds.
struct Plan {
    std::vector<Note> notes;
    double total = 0;
};

// Parses and checks a whole recipe without making samples. One bad part rejects all of it, and
// `out` may then hold some notes, so callers must ignore it on false.
bool plan(std::string_view recipe, int sampleRate, Plan& out) {
    if (sampleRate < 8000 || sampleRate > 192000) {
        engine::log::warning("synth: sample rate " + std::to_string(sampleRate) + " is out of range");
        return false;
    }
    double clipLength = -1;
    while (!recipe.empty()) {
        size_t end = recipe.find_first_of(";\n");
        std::string_view part = trim(recipe.substr(0, end));
        recipe = end == std::string_view::npos ? std::string_view{} : recipe.substr(end + 1);
        // A part starting with '#' is a comment, but it ends at the next semicolon as well as at a
        // newline.
        if (part.empty() || part.front() == '#') continue;
        Note n;
        bool isNote = false;
        if (!parse_note(part, n, clipLength, isNote)) return false;
        if (isNote) out.notes.push_back(n);
    }
    if (out.notes.empty()) {
        engine::log::warning("synth: a recipe without notes");
        return false;
    }
    // A "len=" wins over the notes, even when shorter; otherwise the clip lasts until the latest
    // note end.
    double total = clipLength;
    if (total <= 0) {
        for (const Note& n : out.notes) total = std::max(total, n.start + n.length);
    }
    if (total > Synth::kMaxSeconds) {
        engine::log::warning("synth: a clip of " + std::to_string(total) + " s is too long");
        return false;
    }
    out.total = total;
    return true;
}

// Rounds up, so 0.25 s at 22050 Hz (5512.5) gives 5513 frames. Frames and Render share this, which
// keeps an announced count equal to the rendered one.
size_t frames_of(const Plan& p, int sampleRate) {
    return static_cast<size_t>(std::ceil(p.total * sampleRate));
}

}  // namespace

size_t Synth::Frames(std::string_view recipe, int sampleRate) {
    Plan p;
    return plan(recipe, sampleRate, p) ? frames_of(p, sampleRate) : 0;
}

// Adds each voice of each note into one buffer. An empty result means a refused recipe or a
// cancelled render; the caller has to check its own flag to tell them apart.
std::vector<float> Synth::Render(std::string_view recipe, int sampleRate, const std::atomic<bool>* cancel) {
    Plan p;
    if (!plan(recipe, sampleRate, p)) return {};
    std::vector<float> out(frames_of(p, sampleRate), 0.0f);
    uint32_t seed = 12345u;
    for (const Note& n : p.notes) {
        // Asked to give up (checked once a note, a few milliseconds of work at most).
        if (cancel && cancel->load(std::memory_order_relaxed)) return {};
        size_t first = static_cast<size_t>(n.start * sampleRate);
        size_t count = static_cast<size_t>(n.length * sampleRate);
        for (int v = 0; v < n.voices; ++v) {
            double phase = 0;
            // Moves the seed on for each voice, so layered noise voices differ while the result
            // stays repeatable.
            uint32_t noise = seed += 7919u;
            // A steady note: pow(1, k) is exactly 1, so the sweep can be left out.
            const bool sweep = n.f1[v] != n.f0[v];
            // A note that runs past the end of the clip is cut there.
            for (size_t i = 0; i < count && first + i < out.size(); ++i) {
                double t = static_cast<double>(i) / sampleRate;
                double k = t / n.length;
                // The glide is geometric, covering equal musical intervals in equal times: halfway
                // from 1200 to 700 Hz it is at about 917 Hz, not 950.
                double f = sweep ? n.f0[v] * std::pow(n.f1[v] / n.f0[v], k) : n.f0[v];
                // Phase is accumulated rather than computed from t, because the frequency can
                // change with each sample and the wave must stay continuous.
                phase += f / sampleRate;
                double env = 1.0;
                if (n.attack > 0 && t < n.attack) env = t / n.attack;
                double left = n.length - t;
                // The release lies inside the note's length. With d=0.05 and r=0.04 the fade
                // starts at 0.01 s and is at half level at 0.03 s. Where attack and release
                // overlap, the lower one applies.
                if (n.release > 0 && left < n.release) env = std::min(env, left / n.release);
                // Dividing by the voice count keeps a chord within the volume of a single note.
                out[first + i] +=
                    static_cast<float>(wave_value(n.wave, phase, noise) * env * n.volume / n.voices);
            }
        }
    }
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // Overlapping notes can add up beyond full scale; the whole clip is then scaled down, keeping
    // its balance. Quieter clips are not raised.
    if (peak > 1.0f) {
        for (float& s : out) s /= peak;
    }
    return out;
}

// Parses the recipe right away to learn the frame count, so a bad recipe gives null here rather
// than failing later. Only the rendering is put off.
std::shared_ptr<const engine::AudioClip> Synth::Deferred(std::string name, std::string recipe, int sampleRate,
                                                         std::shared_ptr<const engine::ClipCache> cache) {
    const size_t frames = Frames(recipe, sampleRate);
    if (frames == 0) {
        engine::log::warning("audio: the recipe of clip \"" + name + "\" made no samples");
        return nullptr;
    }
    const uint64_t key = engine::ClipCache::Key(kVersion, recipe, sampleRate);
    // The closure owns what it needs because it runs after this function returns. The name is
    // copied, as it is still used below; the recipe can be moved, since the count and key are
    // already taken from it.
    auto make = [name, recipe = std::move(recipe), sampleRate, frames, key, cache = std::move(cache)](
                    const std::atomic<bool>* cancel) -> std::optional<std::vector<float>> {
        const auto t0 = std::chrono::steady_clock::now();
        auto took = [&t0] {
            return std::to_string(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        };
        if (cache) {
            if (auto stored = cache->load(name, key, sampleRate, frames)) {
                engine::log::debug("audio: clip \"" + name + "\" read from the cache in " + took() + " ms");
                return stored;
            }
        }
        std::vector<float> samples = Render(recipe, sampleRate, cancel);
        // Nullopt reports a cancelled render, an empty vector a failed one. Neither reaches the
        // cache.
        if (samples.empty()) {
            if (cancel && cancel->load()) return std::nullopt;
            return samples;
        }
        if (cache) cache->store(name, key, sampleRate, samples);
        engine::log::debug("audio: clip \"" + name + "\" made in " + took() + " ms");
        return samples;
    };
    return engine::AudioClip::create_deferred(std::move(name), sampleRate, frames, std::move(make));
}

// An unknown name gives an empty recipe, which plan rejects as having no notes.
std::string Synth::RecipeFor(std::string_view name) {
    if (name == "Menu") {
        static const char* const chords[] = {"C4+E4+G4", "A3+C4+E4", "F3+A3+C4", "G3+B3+D4"};
        static const char* const melody[] = {"E5", "-",  "G5", "E5", "C5", "-", "E5", "-",
                                             "A5", "G5", "F5", "-",  "D5", "-", "G4", "-"};
        return music(chords, 4, 2.0, melody, 16, 0.5, "sine");
    }
    if (name == "InGames") {
        static const char* const chords[] = {"A3+C4+E4", "F3+A3+C4", "C4+E4+G4", "G3+B3+D4",
                                             "A3+C4+E4", "F3+A3+C4", "D4+F4+A4", "E4+G#4+B4"};
        static const char* const melody[] = {
            "A4", "C5", "E5", "C5", "F4", "A4", "C5", "A4", "G4", "C5", "E5", "G5", "D5", "B4", "G4",  "B4",
            "A4", "E5", "A5", "E5", "F5", "C5", "A4", "C5", "D5", "F5", "A5", "F5", "E5", "B4", "G#4", "B4"};
        return music(chords, 8, 1.0, melody, 32, 0.5, "square");
    }
    // A 50 ms downward chirp that fades over its last 40 ms.
    if (name == "button_click") return "square f=1200..700 d=0.05 v=0.35 r=0.04";
    if (name == "ConnectAllies") return "sine f=E5 d=0.08 v=0.5; sine f=B5 t=0.06 d=0.14 v=0.5 r=0.1";
    if (name == "etfx_shoot_lightning2")
        return "noise d=0.12 v=0.3 r=0.1; saw f=1400..300 d=0.14 v=0.25 r=0.1";
    if (name == "Tower_Destroyed")
        return "noise d=1.4 v=0.8 r=1.2; sine f=90..30 d=1.4 v=0.8 r=1.0; square f=55..35 t=0.05 d=0.6 v=0.3 "
               "r=0.5";
    if (name == "Gain_Gold") return "sine f=E6 d=0.08 v=0.45; sine f=B6 t=0.07 d=0.16 v=0.45 r=0.12";
    if (name == "Pushback") return "noise d=0.2 v=0.45 r=0.18; sine f=220..60 d=0.25 v=0.6 r=0.2";
    if (name == "money_pickup_1")
        return "tri f=C6 d=0.06 v=0.5; tri f=G6 t=0.05 d=0.06 v=0.5; tri f=C7 t=0.1 d=0.14 v=0.5 r=0.1";
    if (name == "ComboCue_2")
        return "saw f=C4+E4+G4 d=0.5 v=0.35 a=0.05 r=0.3; sine f=C5..C6 d=0.5 v=0.3 r=0.2";
    if (name == "SpaceGun") return "square f=1800..200 d=0.25 v=0.3 r=0.15; noise d=0.05 v=0.2";
    if (name == "etfx_explosion_nuke") return "noise d=2.0 v=0.9 r=1.8; sine f=60..25 d=2.0 v=0.8 r=1.6";
    if (name == "etfx_explosion_light") return "noise d=0.5 v=0.6 r=0.45; sine f=900..200 d=0.4 v=0.4 r=0.3";
    if (name == "etfx_explosion_meteo") return "noise d=1.0 v=0.8 r=0.9; sine f=120..40 d=1.0 v=0.7 r=0.8";
    return {};
}

// Sets the order in which clips are added. A name listed here needs a recipe in RecipeFor, or it
// is skipped with a warning.
const std::vector<std::string>& Synth::ClipNames() {
    static const std::vector<std::string> names = {"Menu",
                                                   "InGames",
                                                   "button_click",
                                                   "ConnectAllies",
                                                   "etfx_shoot_lightning2",
                                                   "Tower_Destroyed",
                                                   "Gain_Gold",
                                                   "Pushback",
                                                   "money_pickup_1",
                                                   "ComboCue_2",
                                                   "SpaceGun",
                                                   "etfx_explosion_nuke",
                                                   "etfx_explosion_light",
                                                   "etfx_explosion_meteo"};
    return names;
}

// Returns how many clips the library accepted. Without `replace`, names it already has are left as
// they are and not rendered.
int Synth::AddGameClips(engine::AudioLibrary& library, int sampleRate, bool replace) {
    library.set_synthesizer([](std::string_view recipe, int rate) { return Render(recipe, rate); });
    // The clips are independent: they are rendered side by side (the two pieces of music take most
    // of the start-up otherwise) and added in their usual order, so the library ends up the same.
    std::vector<std::string> names;
    for (const std::string& name : ClipNames()) {
        if (replace || !library.find(name)) names.push_back(name);
    }
    // Sized before the threads start: each one writes only to the slots it claims, so no lock is
    // needed.
    std::vector<std::vector<float>> rendered(names.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment gives each index to exactly one thread, and a thread that finishes
        // early simply takes the next clip.
        for (size_t i = next++; i < names.size(); i = next++)
            rendered[i] = Render(RecipeFor(names[i]), sampleRate);
    };
    // hardware_concurrency may return 0, which counts as one core and gives no helpers. With 8
    // cores there are 3 helpers besides the calling thread.
    const unsigned helpers = std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(worker);
    // The calling thread works too, so all clips get made even without helpers.
    worker();
    // The joins must come before the results are read and before the locals used by the workers go
    // away.
    for (std::thread& t : threads) t.join();
    int made = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (rendered[i].empty()) {
            engine::log::warning("audio: the recipe of clip \"" + names[i] + "\" made no samples");
            continue;
        }
        if (library.add(names[i], sampleRate, std::move(rendered[i]))) ++made;
    }
    return made;
}

// Registers clips whose samples are made later, and returns just those the library accepted. The
// library receives them in ClipNames order, while the returned list has the effects first.
std::vector<std::shared_ptr<const engine::AudioClip>> Synth::AddDeferredGameClips(
    engine::AudioLibrary& library, int sampleRate, bool replace,
    std::shared_ptr<const engine::ClipCache> cache) {
    library.set_synthesizer([](std::string_view recipe, int rate) { return Render(recipe, rate); });
    std::vector<std::shared_ptr<const engine::AudioClip>> effects, music;
    for (const std::string& name : ClipNames()) {
        if (!replace && library.find(name)) continue;
        auto clip = Deferred(name, RecipeFor(name), sampleRate, cache);
        if (!clip || !library.add(clip)) continue;
        (name == "Menu" || name == "InGames" ? music : effects).push_back(std::move(clip));
    }
    // Sound effects are short and may be asked for at any moment; the menu music comes before the
    // music of a run, which cannot start before the player presses Play.
    effects.insert(effects.end(), music.begin(), music.end());
    return effects;
}

}  // namespace present
