// Synthesised clips sound and last as their recipes say; bad recipes are refused with a reason;
// the mixer overlaps one-shots, follows stop, pause and mute, and runs silent with no device.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipCache.h"
#include "engine/log/Log.h"
#include "game/AudioManager.h"
#include "present/AudioDevice.h"
#include "present/Synth.h"
#include "scene/SoundBank.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::AudioEvent;
using engine::AudioEventKind;

// Root mean square over [from, to), the measure of loudness here. `to` is cut to the buffer's
// size, so the default means up to the end, and an empty range gives 0 instead of dividing by
// zero. A constant 0.3 gives 0.3.
double rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(SynthTest, EveryGameClipIsMadeAudibleWithinRangeAndMusicLoopsAreLong) {
    engine::AudioLibrary lib;
    int made = present::Synth::AddGameClips(lib, 22050);
    EXPECT_EQ(made, static_cast<int>(present::Synth::ClipNames().size()));
    for (const std::string& name : present::Synth::ClipNames()) {
        auto clip = lib.find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(rms(clip->samples()), 0.02) << name << " is silent";
        float peak = 0;
        // Taken over absolute values, so a negative swing past -1 is caught as well.
        for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, 1.0f) << name;
    }
    EXPECT_GE(lib.find("Menu")->length(), 4.0);
    EXPECT_GE(lib.find("InGames")->length(), 4.0);
    EXPECT_LT(lib.find("button_click")->length(), 0.2);
}

class GameClipsTest : public qvtest::SceneFixture {};

TEST_F(GameClipsTest, TheDesktopsFullerClipsReplaceTheScenesAndTheManagerPlaysThem) {
    // Has to run before the first AddGameClips: it puts the scene's own clips in the library, and
    // the test needs them there to be kept first and replaced afterwards.
    Quelvane::BuildAudioManager(*scene);
    auto* manager = Quelvane::AudioManager::Instance;
    ASSERT_NE(manager, nullptr);
    auto& library = engine::AudioSystem::of(*scene).library();
    // Held on to so the old clip can still be compared and measured after the library has replaced
    // it.
    const auto sceneMenu = library.find("Menu");
    ASSERT_NE(sceneMenu, nullptr);
    // Without replacing, what the scene made stays.
    EXPECT_EQ(present::Synth::AddGameClips(library, 22050, false), 0);
    EXPECT_EQ(library.find("Menu"), sceneMenu);
    const int made = present::Synth::AddGameClips(library, 22050, true);
    EXPECT_EQ(made, static_cast<int>(present::Synth::ClipNames().size()));
    const int listed = static_cast<int>(manager->musics.size() + manager->soundsFX.size());
    // The manager's lists hold clips of their own, so replacing them in the library doesn't reach
    // the lists until this call. It returns how many entries it swapped, which is why a second
    // call gives 0.
    EXPECT_EQ(Quelvane::RefreshAudioClips(*scene), listed) << "every listed clip now the library's";
    for (const auto* list : {&manager->musics, &manager->soundsFX}) {
        // Compares the clip objects, not their samples: the manager must hold the very clip that
        // the library holds.
        for (const auto& clip : *list) EXPECT_EQ(clip, library.find(clip->name())) << clip->name();
    }
    auto menu = library.find("Menu");
    EXPECT_GT(menu->length(), sceneMenu->length()) << "a longer music loop";
    EXPECT_EQ(Quelvane::RefreshAudioClips(*scene), 0) << "nothing left to swap";
}

TEST(SynthTest, LengthsFollowTheNotesOrTheClipLength) {
    struct Case {
        const char* recipe;
        double seconds;
    };
    // A recipe lasts until its last note ends: in the second case the square starts at 0.3 and
    // runs 0.2, giving 0.5. An explicit len wins over the notes, so 0.1 of noise with len=2 lasts
    // 2 seconds.
    const Case cases[] = {
        {"sine f=440 d=0.5", 0.5},
        {"sine f=A4 d=0.2; square f=C5+E5 t=0.3 d=0.2", 0.5},
        {"noise d=0.1\nlen=2", 2.0},
        {"# comment\nsaw f=100..50 d=0.25 v=0.3 a=0.01 r=0.1", 0.25},
    };
    for (const auto& c : cases) {
        auto s = present::Synth::Render(c.recipe, 10000);
        // At 10000 samples a second, 0.5 s is 5000 samples, and the tolerance of 1e-3 s allows 10
        // samples either way.
        EXPECT_NEAR(static_cast<double>(s.size()) / 10000.0, c.seconds, 1e-3) << c.recipe;
        EXPECT_GT(rms(s), 0.01) << c.recipe;
    }
    // A note starting later is silent before it.
    auto late = present::Synth::Render("sine f=440 t=0.5 d=0.5", 10000);
    // The note starts at sample 5000; both ranges keep 100 samples away from it, so the exact edge
    // and the attack don't matter.
    EXPECT_LT(rms(late, 0, 4900), 1e-6);
    EXPECT_GT(rms(late, 5100, 10000), 0.1);
    EXPECT_NEAR(present::Synth::Frequency("A4"), 440.0, 1e-9);
    // C#5 lies four semitones above A4: 440 * 2^(4/12) = 554.365. A name that is no note gives 0.
    EXPECT_NEAR(present::Synth::Frequency("C#5"), 554.365, 1e-3);
    EXPECT_EQ(present::Synth::Frequency("H2"), 0.0);
}

TEST(SynthTest, BadRecipesMakeNothingAndSayWhy) {
    struct Case {
        const char* recipe;
        const char* reason;
    };
    const Case cases[] = {
        {"", "without notes"},
        {"drum f=100 d=1", "unknown wave"},
        {"sine f=440", "without a length"},
        {"sine f=zz d=1", "bad frequency"},
        {"sine f=440 d=abc", "bad number"},
        {"sine f=440 d=1 v=3", "bad setting"},
        {"sine f=440 d=100", "too long"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so a reason logged for an earlier recipe can't satisfy a
        // later one.
        engine::log::Capture logs;
        EXPECT_TRUE(present::Synth::Render(c.recipe, 22050).empty()) << c.recipe;
        EXPECT_TRUE(logs.contains(c.reason)) << c.recipe << " -> " << logs.text();
    }
}

// Bitwise equality of two sample buffers (EXPECT_EQ on floats would let -0 equal 0).
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    // The sizes are compared first because memcmp reads a.size() floats from both buffers.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(SynthTest, DeferredClipsAreTheEagerSamplesBitForBitAndTellTheirLengthFirst) {
    for (const std::string& name : present::Synth::ClipNames()) {
        SCOPED_TRACE(name);
        const std::string recipe = present::Synth::RecipeFor(name);
        const std::vector<float> eager = present::Synth::Render(recipe, 22050);
        auto lazy = present::Synth::Deferred(name, recipe, 22050, nullptr);
        ASSERT_NE(lazy, nullptr);
        // The checks before samples() must stay before it: asking for the samples makes the clip,
        // and the length has to be known without that.
        EXPECT_FALSE(lazy->ready());
        EXPECT_EQ(lazy->frames(), eager.size());
        EXPECT_EQ(present::Synth::Frames(recipe, 22050), eager.size());
        EXPECT_TRUE(same_bits(lazy->samples(), eager));
    }
    engine::log::Capture log;
    // A bad recipe is refused when the clip is created, with a null clip and the reason in the
    // log, not later when it is first played.
    EXPECT_EQ(present::Synth::Deferred("bad", "drum d=1", 22050, nullptr), nullptr);
    EXPECT_TRUE(log.contains("unknown wave"));
    // Already set when Render starts. A cancelled render gives an empty buffer, the same result as
    // a bad recipe, so callers can't tell the two apart by the result alone.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(present::Synth::Render(present::Synth::RecipeFor("Menu"), 22050, &cancel).empty());
}

// Gives a test its own cache directory. The process id keeps test processes running side by side
// apart, and clearing it in the constructor removes what an earlier run with the same id may have
// left.
class SynthCacheTest : public ::testing::Test {
protected:
    SynthCacheTest()
        : dir(std::filesystem::temp_directory_path() / ("qv-synth-cache-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
    }
    ~SynthCacheTest() override { std::filesystem::remove_all(dir); }
    // A new cache object on the same directory at each call stands for a new start of the game:
    // what one object stored, another has to find on disk.
    std::shared_ptr<engine::ClipCache> cache() { return std::make_shared<engine::ClipCache>(dir); }
    std::filesystem::path dir;
};

TEST_F(SynthCacheTest, AMadeClipIsStoredAndTheNextStartReadsItInsteadOfMakingIt) {
    const std::string recipe = present::Synth::RecipeFor("Gain_Gold");
    const std::vector<float> eager = present::Synth::Render(recipe, 22050);
    auto first = present::Synth::Deferred("Gain_Gold", recipe, 22050, cache());
    // Asking for the samples is what makes the clip and stores it, so the file is looked for after
    // this line.
    EXPECT_TRUE(same_bits(first->samples(), eager));
    ASSERT_TRUE(std::filesystem::exists(cache()->file_for("Gain_Gold")));

    // Proof that a later start reads the file: what it holds under the right key is what plays.
    const uint64_t key = engine::ClipCache::Key(present::Synth::kVersion, recipe, 22050);
    // A flat 0.125 is nothing the recipe would render, so hearing it proves the file was read. The
    // length equals the real clip's, since loading is given the expected number of frames.
    std::vector<float> marked(eager.size(), 0.125f);
    ASSERT_TRUE(cache()->store("Gain_Gold", key, 22050, marked));
    EXPECT_TRUE(same_bits(present::Synth::Deferred("Gain_Gold", recipe, 22050, cache())->samples(), marked));

    // Another rate or recipe is another key: made afresh and stored over the old file.
    const std::vector<float> other = present::Synth::Render(recipe, 44100);
    // The file still holds the marked samples under the 22050 key. Getting the true 44100 render
    // shows that a file with another key is not used.
    EXPECT_TRUE(same_bits(present::Synth::Deferred("Gain_Gold", recipe, 44100, cache())->samples(), other));
    EXPECT_TRUE(
        same_bits(*cache()->load("Gain_Gold", engine::ClipCache::Key(present::Synth::kVersion, recipe, 44100),
                                 44100, other.size()),
                  other));
}

TEST_F(SynthCacheTest, ABrokenCacheFileIsMadeAgainAndRepaired) {
    const std::string recipe = present::Synth::RecipeFor("Pushback");
    const std::vector<float> eager = present::Synth::Render(recipe, 22050);
    // Fills the cache first, so that there is a whole file to damage below.
    ASSERT_TRUE(same_bits(present::Synth::Deferred("Pushback", recipe, 22050, cache())->samples(), eager));
    const auto file = cache()->file_for("Pushback");
    const auto size = std::filesystem::file_size(file);
    // Cut to half, as a write broken off midway would leave it. The full size was noted
    // beforehand, to compare with the rewritten file.
    std::filesystem::resize_file(file, size / 2);
    engine::log::Capture log;
    EXPECT_TRUE(same_bits(present::Synth::Deferred("Pushback", recipe, 22050, cache())->samples(), eager));
    EXPECT_TRUE(log.contains("making it again"));
    EXPECT_EQ(std::filesystem::file_size(file), size) << "the file is written whole again";
    const uint64_t key = engine::ClipCache::Key(present::Synth::kVersion, recipe, 22050);
    // The right size alone would not prove the content, so the repaired file is also loaded and
    // compared bit for bit.
    EXPECT_TRUE(same_bits(*cache()->load("Pushback", key, 22050, eager.size()), eager));
}

TEST(SynthTest, DeferredGameClipsGoIntoTheLibraryUnmadeEffectsFirstThenMenuThenRunMusic) {
    engine::AudioLibrary library;
    auto clips = present::Synth::AddDeferredGameClips(library, 22050, false, nullptr);
    ASSERT_EQ(clips.size(), present::Synth::ClipNames().size());
    for (const auto& c : clips) {
        EXPECT_FALSE(c->ready()) << c->name();
        // The library holds the same clip objects as the returned list, so a clip made through one
        // is ready through the other.
        EXPECT_EQ(library.find(c->name()), c);
    }
    EXPECT_EQ(clips[0]->name(), "button_click");
    EXPECT_EQ(clips[clips.size() - 2]->name(), "Menu");
    EXPECT_EQ(clips.back()->name(), "InGames");
    // Without replacing, the clips already there stay.
    EXPECT_TRUE(present::Synth::AddDeferredGameClips(library, 22050, false, nullptr).empty());
}

TEST_F(GameClipsTest, TheScenesAudioManagerUsesClipsAFrontEndPutInTheLibraryFirst) {
    auto& library = engine::AudioSystem::of(*scene).library();
    // The reverse order of the replacing test above: the clips are in the library before the
    // manager is built, and the manager must take them up without a RefreshAudioClips call.
    auto clips = present::Synth::AddDeferredGameClips(library, 22050, true, nullptr);
    Quelvane::BuildAudioManager(*scene);
    auto* manager = Quelvane::AudioManager::Instance;
    ASSERT_NE(manager, nullptr);
    for (const auto& c : clips) {
        const bool music = c->name() == "Menu" || c->name() == "InGames";
        // FindClip points at the list's entry, or is null when the name is missing, so it is
        // checked before it is followed.
        const auto* held =
            Quelvane::AudioManager::FindClip(music ? manager->musics : manager->soundsFX, c->name());
        ASSERT_NE(held, nullptr) << c->name();
        EXPECT_EQ(*held, c) << c->name();
        EXPECT_FALSE(c->ready()) << "building the scene makes none of them";
    }
}

class MixerTest : public ::testing::Test {
protected:
    // Clips at 1000 samples a second keep the sums simple: 1000 samples last one second and 10
    // last 10 ms, which is 441 frames at the device's 44100.
    static constexpr int kRate = 1000;
    std::shared_ptr<const engine::AudioClip> tone(const char* name, float level, int samples) {
        return engine::AudioClip::create(name, kRate,
                                         std::vector<float>(static_cast<size_t>(samples), level));
    }
    std::vector<float> mix(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
        dev.mix(out.data(), frames, 2);
        return out;
    }
    static AudioEvent ev(AudioEventKind k, uint32_t src,
                         std::shared_ptr<const engine::AudioClip> clip = nullptr, float vol = 1.0f,
                         bool loop = false) {
        AudioEvent e;
        e.kind = k;
        e.source_id = src;
        e.clip = std::move(clip);
        e.volume = vol;
        e.loop = loop;
        return e;
    }
    present::AudioDevice dev;  // not opened: mixed by hand at its default rate
};

TEST_F(MixerTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto shortClip = tone("a", 0.2f, 44100 / 100);  // 10 ms at the device rate
    dev.submit(ev(AudioEventKind::OneShot, 1, tone("a", 0.2f, kRate), 1.0f));
    // Four frames of a one-second clip, so the first one-shot is still sounding when the second is
    // submitted for the same source.
    auto one = mix(4);
    dev.submit(ev(AudioEventKind::OneShot, 1, tone("b", 0.2f, kRate), 1.0f));
    auto two = mix(4);
    EXPECT_GT(one[0], 0.05f);
    // Two equal levels would double; 1.5 leaves some slack while still ruling out that the second
    // replaced the first.
    EXPECT_GT(two[0], one[0] * 1.5f) << "a second one-shot adds to the first";
    EXPECT_EQ(dev.activeVoices(), 2);
    // 88200 frames are two seconds, enough for both one-second clips to run out and give up their
    // voices.
    mix(44100 * 2);  // both clips last one second
    EXPECT_EQ(dev.activeVoices(), 0);
    auto after = mix(4);
    EXPECT_EQ(after[0], 0.0f);
    (void)shortClip;
}

TEST_F(MixerTest, TheClipVoiceLoopsAndFollowsStopPauseMuteAndVolume) {
    dev.submit(ev(AudioEventKind::Play, 7, tone("music", 0.3f, 10), 1.0f, true));
    // The clip lasts 441 frames, so this runs through it 100 times.
    mix(44100);  // far past the clip's end: it loops
    EXPECT_GT(mix(4)[0], 0.05f);
    dev.submit(ev(AudioEventKind::Volume, 7, nullptr, 0.5f));
    // The clip is one constant level, so a difference between two mixes comes from the volume and
    // not from the place in the clip.
    float half = mix(4)[0];
    dev.submit(ev(AudioEventKind::Volume, 7, nullptr, 1.0f));
    EXPECT_LT(half, mix(4)[0]);

    AudioEvent mute = ev(AudioEventKind::Mute, 7);
    mute.muted = true;
    dev.submit(mute);
    EXPECT_EQ(mix(4)[0], 0.0f);
    mute.muted = false;
    dev.submit(mute);
    // Sent with source 0 while the voice belongs to source 7: pausing and resuming everything does
    // not go by the source.
    dev.submit(ev(AudioEventKind::PauseAll, 0));
    EXPECT_EQ(mix(4)[0], 0.0f);
    dev.submit(ev(AudioEventKind::ResumeAll, 0));
    // Sound here needs both the unmute and the resume to have worked, as nothing was mixed between
    // the unmute and the pause.
    EXPECT_GT(mix(4)[0], 0.05f);
    // The negative level shows by its sign which clip is heard; with both playing, 0.3 and -0.3
    // would cancel out to about 0.
    dev.submit(ev(AudioEventKind::Play, 7, tone("other", -0.3f, 10), 1.0f, true));
    EXPECT_LT(mix(4)[0], -0.05f) << "Play replaces the source's clip";
    EXPECT_EQ(dev.activeVoices(), 1);
    dev.submit(ev(AudioEventKind::Stop, 7));
    EXPECT_EQ(mix(4)[0], 0.0f);
}

TEST(AudioDeviceTest, WithoutASoundDeviceItRunsSilentAndAcceptsRequests) {
    present::AudioDevice dev;
    dev.open();  // the dummy driver (or none) in the test environment: either way no error escapes
    auto clip = engine::AudioClip::create("x", 22050, std::vector<float>(100, 0.5f));
    AudioEvent e;
    e.kind = AudioEventKind::OneShot;
    e.clip = clip;
    e.source_id = 1;
    dev.submit(e);
    // Removing a source also drops the one-shot it started, so no voice is left behind for it.
    dev.source_removed(1);
    EXPECT_EQ(dev.activeVoices(), 0);
    // Has to work whether or not open() found a device, and leaves the device not open in both
    // cases.
    dev.close();
    EXPECT_FALSE(dev.isOpen());
}

}  // namespace
