// Audio sources and clips: one-shots, music start and stop, mute, and what the headless output
// records of them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingSink.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::AudioEvent;
using engine::AudioEventKind;
using engine::AudioSource;
using engine::AudioSystem;

// Exercises the path of an audio request: a call on an AudioSource becomes an AudioEvent, which
// the scene's AudioSystem keeps in its recording or passes to an installed sink instead. The
// fixture registers three short clips and puts two sources, fx and music, on one object, so
// deactivating or destroying that object reaches both. The tests drive the sources, step the scene
// to let time pass and compare the events in the order they were made. Clip, library and recording
// rules are checked at the end without a scene.
class AudioTest : public qvtest::SceneFixture {
protected:
    // The system is looked up once, for the scene that exists at construction; a test that
    // replaced the scene would still hold the old scene's system.
    AudioTest() : audio(AudioSystem::of(*scene)) {
        // 0.5 s clips at 1 kHz.
        click = audio.library().add("button_click", 1000, std::vector<float>(500, 0.25f));
        coin = audio.library().add("Gain_Gold", 1000, std::vector<float>(500, -0.25f));
        menu = audio.library().add("Menu", 1000, std::vector<float>(500, 0.1f));
        GameObject* go = scene->CreateObject("AudioManager");
        fx = go->AddComponent<AudioSource>();
        music = go->AddComponent<AudioSource>();
    }
    using GameObject = engine::GameObject;
    // Returns a reference to the recording's list, not a copy, so later requests show up in it.
    // Don't keep a reference to an element across further requests.
    const std::vector<AudioEvent>& events() { return audio.recording().events(); }

    AudioSystem& audio;
    std::shared_ptr<const engine::AudioClip> click, coin, menu;
    AudioSource* fx = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(AudioTest, OneShotsInOneFrameAllSoundInOrderWithTheirVolumes) {
    fx->set_volume(0.5f);
    fx->PlayOneShot(click, 1.0f);
    fx->PlayOneShot(coin, 0.5f);
    fx->PlayOneShot(click, 0.2f);
    ASSERT_EQ(events().size(), 3u);
    const char* names[] = {"button_click", "Gain_Gold", "button_click"};
    // The recorded volume is the source's volume times the volume of the call: 0.5 * 1.0 = 0.5,
    // 0.5 * 0.5 = 0.25 and 0.5 * 0.2 = 0.1.
    const float volumes[] = {0.5f, 0.25f, 0.1f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events()[i].kind, AudioEventKind::OneShot);
        EXPECT_EQ(events()[i].clip->name(), names[i]);
        EXPECT_FLOAT_EQ(events()[i].volume, volumes[i]);
        EXPECT_EQ(events()[i].source_id, fx->id());
        EXPECT_FALSE(events()[i].muted);
    }
    EXPECT_TRUE(fx->oneShotsPlaying());
    EXPECT_FALSE(fx->isPlaying()) << "one-shots are not the source's clip";
    // A clip lasts 500 / 1000 = 0.5 s, so 0.6 s is past the end of all three.
    step_seconds(0.6f);
    EXPECT_FALSE(fx->oneShotsPlaying());
}

TEST_F(AudioTest, AMutedSourceStillPlaysButIsRecordedAsMuted) {
    fx->set_mute(true);
    fx->PlayOneShot(click);
    music->set_clip(menu);
    music->set_loop(true);
    music->set_mute(true);
    music->Play();
    // Muting a source that plays nothing yet makes no event, so only the one-shot and the Play are
    // here.
    ASSERT_EQ(events().size(), 2u);
    EXPECT_TRUE(events()[0].muted);
    EXPECT_TRUE(events()[1].muted);
    EXPECT_TRUE(music->isPlaying());
    // Once the clip is playing, a mute change is an event of its own that carries the new state.
    music->set_mute(false);
    ASSERT_EQ(events().size(), 3u);
    EXPECT_EQ(events()[2].kind, AudioEventKind::Mute);
    EXPECT_FALSE(events()[2].muted);
}

TEST_F(AudioTest, LoopingMusicPlaysUntilStoppedWhileAPlainClipEndsByRealTime) {
    music->set_clip(menu);
    music->set_loop(true);
    music->Play();
    music->set_volume(0.5f);
    // Two seconds are four lengths of the 0.5 s clip, so only looping can keep it playing.
    step_seconds(2.0f);
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    music->Stop();  // nothing more to stop: no second record

    const auto& e = events();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, AudioEventKind::Play);
    EXPECT_TRUE(e[0].loop);
    EXPECT_EQ(e[1].kind, AudioEventKind::Volume);
    EXPECT_FLOAT_EQ(e[1].volume, 0.5f);
    EXPECT_EQ(e[2].kind, AudioEventKind::Stop);
    EXPECT_GT(e[2].time, e[0].time);

    music->set_loop(false);
    music->Play();
    scene->time().timeScale = 0.0f;  // pausing the game does not hold audio back
    // The clip is 0.5 s long: it still plays at 0.4 s and has ended at 0.4 + 0.2 = 0.6 s, although
    // timeScale is zero.
    step_seconds(0.4f);
    EXPECT_TRUE(music->isPlaying());
    step_seconds(0.2f);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, ChangingTheClipStopsOnlyTheClipAndPlayRestartsIt) {
    music->set_clip(menu);
    music->set_loop(true);
    music->Play();
    fx->PlayOneShot(coin);
    // Replacing the clip of a playing source ends that clip with StopClip, not Stop, and does not
    // start the new one; that takes another Play.
    music->set_clip(click);
    EXPECT_FALSE(music->isPlaying());
    music->Play();
    EXPECT_EQ(audio.recording().count(AudioEventKind::StopClip), 1);
    EXPECT_EQ(audio.recording().count(AudioEventKind::Stop), 0);
    EXPECT_EQ(audio.recording().count(AudioEventKind::Play, "button_click"), 1);
    EXPECT_TRUE(fx->oneShotsPlaying());
}

TEST_F(AudioTest, DeactivatingTheObjectStopsItsSoundAndPlayWhileInactiveIsRefused) {
    music->set_clip(menu);
    music->set_loop(true);
    music->Play();
    music->gameObject().SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    ASSERT_NE(audio.recording().last(AudioEventKind::Stop), nullptr);
    EXPECT_EQ(audio.recording().last(AudioEventKind::Stop)->source_id, music->id());

    engine::log::Capture cap;
    // The earlier Play and Stop are already recorded, so refusal shows as an unchanged count, not
    // as an empty list.
    const size_t before = events().size();
    music->Play();
    fx->PlayOneShot(click);
    fx->PlayOneShot(nullptr);
    EXPECT_EQ(events().size(), before);
    EXPECT_TRUE(cap.contains("disabled source"));
}

TEST_F(AudioTest, AnInstalledSinkReceivesRequestsAndHearsOfRemovedSources) {
    struct Counting final : engine::AudioSink {
        int submitted = 0;
        std::vector<uint32_t> removed;
        void submit(const AudioEvent&) override { ++submitted; }
        void source_removed(uint32_t id) override { removed.push_back(id); }
    } sink;
    audio.set_sink(&sink);
    fx->PlayOneShot(click);
    // The id is copied now because the source no longer exists after the step below.
    const uint32_t id = fx->id();
    scene->Destroy(&fx->gameObject());
    step();
    EXPECT_EQ(sink.submitted, 2);  // the one-shot and the stop of the destroyed source
    EXPECT_EQ(sink.removed, std::vector<uint32_t>{id});
    EXPECT_TRUE(audio.recording().events().empty());
    // The sink is a local of this test while the scene outlives the test body, so it has to be
    // detached before it goes out of scope.
    audio.set_sink(nullptr);
}

TEST(AudioClipTest, BadBuffersAreRefusedOrCleanedAndTheLibraryFindsByExactName) {
    engine::log::Capture cap;
    EXPECT_EQ(engine::AudioClip::create("x", 0, {0.1f}), nullptr);
    EXPECT_EQ(engine::AudioClip::create("", 44100, {0.1f}), nullptr);
    // NaN becomes 0 and the other samples are clamped to -1..1, so 2.0 gives 1.0 and -3.0 gives
    // -1.0. Four samples at 4 Hz last 1 s.
    auto c = engine::AudioClip::create("n", 4, {std::numeric_limits<float>::quiet_NaN(), 2.0f, -3.0f, 0.5f});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->samples(), (std::vector<float>{0.0f, 1.0f, -1.0f, 0.5f}));
    EXPECT_DOUBLE_EQ(c->length(), 1.0);
    EXPECT_TRUE(cap.contains("non-finite"));

    engine::AudioLibrary lib;
    lib.add("Menu", 8, {0.1f});
    // Adding under a name already in use replaces the clip: the size stays 1 and the lookup finds
    // the two-sample buffer.
    lib.add("Menu", 8, {0.2f, 0.2f});
    EXPECT_EQ(lib.size(), 1u);
    EXPECT_EQ(lib.find("Menu")->samples().size(), 2u);
    EXPECT_EQ(lib.find("menu"), nullptr);
    EXPECT_EQ(lib.find(""), nullptr);

    // No synthesizer is set yet, so there is nothing to turn the recipe into samples and the
    // result is null.
    EXPECT_EQ(lib.synthesize("Beep", "sine 440"), nullptr);
    lib.set_synthesizer([](std::string_view recipe, int rate) {
        return recipe == "silence" ? std::vector<float>(static_cast<size_t>(rate), 0.0f)
                                   : std::vector<float>{};
    });
    // The synthesizer answers an unknown recipe with an empty buffer, which also yields null
    // instead of an empty clip.
    EXPECT_EQ(lib.synthesize("Beep", "unknown recipe"), nullptr);
    // The rate of 100 reaches the synthesizer, which returns 100 samples: 100 / 100 = 1 s. The new
    // clip is also registered in the library under its name.
    auto quiet = lib.synthesize("Quiet", "silence", 100);
    ASSERT_NE(quiet, nullptr);
    EXPECT_DOUBLE_EQ(quiet->length(), 1.0);
    EXPECT_EQ(lib.find("Quiet"), quiet);
}

TEST(RecordingSinkTest, KeepsTheNewestEventsWithinItsCapacity) {
    engine::RecordingSink sink(16);
    for (int i = 0; i < 40; ++i) {
        AudioEvent e;
        e.kind = AudioEventKind::OneShot;
        e.time = i;
        sink.submit(e);
    }
    // An upper bound, not an exact size, so the sink may drop several old events at once; kept and
    // dropped together must still make 40.
    EXPECT_LE(sink.events().size(), 16u);
    EXPECT_EQ(sink.dropped() + sink.events().size(), 40u);
    EXPECT_DOUBLE_EQ(sink.events().back().time, 39.0);
    // Each event's time is its index, so the oldest one kept has a time equal to the number
    // dropped. With 16 kept, 24 are dropped and the front is event 24.
    EXPECT_DOUBLE_EQ(sink.events().front().time, static_cast<double>(sink.dropped()));
}

}  // namespace
