// The audio manager: music and effects by clip name, the two settings read at every call, and the
// clips every caller of the game asks for.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "game/AudioManager.h"
#include "progression/PlayerPrefsUtil.h"
#include "scene/EffectTemplates.h"
#include "tests/game/SessionFixture.h"

namespace {

using engine::AudioEventKind;
using Quelvane::AudioManager;
using zephra::sdk::PlayerPrefsUtil;

// The tests drive the manager through its public calls and then look in two places: the state of
// musicSource, and the log of the recording sink. The helpers look everything up again on each
// call, through the static Instance and the fixture's scene, so they may be used only while that
// scene exists.
class Audio : public qvtest::SessionFixture {
protected:
    AudioManager& audio() { return *AudioManager::Instance; }
    engine::RecordingSink& rec() { return engine::AudioSystem::of(*scene).recording(); }
    // A borrowed pointer, null while the source holds no clip, so a test checks it before reading
    // the name unless it has just played a known clip.
    const engine::AudioClip* musicClip() { return audio().musicSource->clip().get(); }
};

TEST_F(Audio, EveryClipTheGameAsksForIsInItsList) {
    ASSERT_NE(AudioManager::Instance, nullptr);
    for (const char* name : {"Menu", "InGames"}) {
        EXPECT_NE(AudioManager::FindClip(audio().musics, name), nullptr) << name;
    }
    // Most names are literals that must be kept in step by hand with the callers; the last two
    // come from the constants in the effect templates and follow a change there.
    const std::string_view effects[] = {"button_click",
                                        "ConnectAllies",
                                        "etfx_shoot_lightning2",
                                        "Tower_Destroyed",
                                        "Gain_Gold",
                                        "Pushback",
                                        "money_pickup_1",
                                        "ComboCue_2",
                                        "SpaceGun",
                                        "etfx_explosion_nuke",
                                        Quelvane::fx::kLightBurstSound,
                                        Quelvane::fx::kMeteoBurstSound};
    for (std::string_view name : effects) {
        EXPECT_NE(AudioManager::FindClip(audio().soundsFX, name), nullptr) << name;
    }
    EXPECT_EQ(AudioManager::FindClip(audio().soundsFX, "button_CLICK"), nullptr) << "names compare exactly";
}

TEST_F(Audio, MusicPlaysFromTheStartWithItsLoopAndVolume) {
    audio().PlayMusic("InGames", 0.5f, true);
    ASSERT_NE(musicClip(), nullptr);
    EXPECT_EQ(musicClip()->name(), "InGames");
    EXPECT_TRUE(audio().musicSource->loop());
    EXPECT_FLOAT_EQ(audio().musicSource->volume(), 0.5f);
    EXPECT_TRUE(audio().musicSource->isPlaying());
    // Counted after the first request, so plays + 1 shows that asking for the clip already playing
    // is not ignored. The loop flag checked below must come from the second request.
    const int plays = rec().count(AudioEventKind::Play, "InGames");
    audio().PlayMusic("InGames", 1.0f, false);
    EXPECT_EQ(rec().count(AudioEventKind::Play, "InGames"), plays + 1) << "a new request starts it over";
    EXPECT_FALSE(audio().musicSource->loop());
}

TEST_F(Audio, AnUnknownMusicNameKeepsTheCurrentMusic) {
    audio().PlayMusic("Menu", 1.0f, true);
    // Comparing the total of all events, not just plays, also catches a stop or restart caused by
    // the unknown or the empty name.
    const size_t events = rec().events().size();
    audio().PlayMusic("NoSuchSong", 1.0f, true);
    audio().PlayMusic("", 1.0f, true);
    EXPECT_EQ(musicClip()->name(), "Menu");
    EXPECT_TRUE(audio().musicSource->isPlaying());
    EXPECT_EQ(rec().events().size(), events);
}

TEST_F(Audio, WithMusicOffARequestLeavesTheMusicSourceUnchanged) {
    audio().PlayMusic("Menu", 1.0f, true);
    // Stopping keeps the clip in the source, so "Menu" must still be there after the refused
    // request. The event count is taken after this call to leave its own event out.
    audio().Stop();
    PlayerPrefsUtil::BgMusicSetting(0.0f);
    const size_t events = rec().events().size();
    audio().PlayMusic("InGames", 0.5f, true);
    EXPECT_EQ(musicClip()->name(), "Menu");
    EXPECT_FALSE(audio().musicSource->isPlaying());
    EXPECT_EQ(rec().events().size(), events);
    // The setting is read at every call: switching it on again lets the next request play.
    PlayerPrefsUtil::BgMusicSetting(1.0f);
    audio().PlayMusic("InGames", 0.5f, true);
    EXPECT_EQ(musicClip()->name(), "InGames");
    EXPECT_TRUE(audio().musicSource->isPlaying());
}

TEST_F(Audio, OneShotsOverlapAndFollowTheSoundSetting) {
    // A baseline, because the scene may have logged one-shots before the test began.
    const int shots = rec().count(AudioEventKind::OneShot);
    audio().PlayOneShot("Gain_Gold", 1.0f);
    audio().PlayOneShot("Pushback", 0.5f);
    EXPECT_EQ(rec().count(AudioEventKind::OneShot), shots + 2) << "two in the same frame both sound";
    // An absolute zero, unlike the counts around it: it also requires that setting up the scene
    // logs no stop.
    EXPECT_EQ(rec().count(AudioEventKind::Stop), 0) << "nothing was cut off";
    const engine::AudioEvent* last = rec().last(AudioEventKind::OneShot);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->clip->name(), "Pushback");
    EXPECT_FLOAT_EQ(last->volume, 0.5f);

    audio().PlayOneShot("", 1.0f);
    audio().PlayOneShot("NoSuchSound", 1.0f);
    EXPECT_EQ(rec().count(AudioEventKind::OneShot), shots + 2);

    // The request made while sound is off is dropped, not held back: after switching on again, one
    // new request brings the total to shots + 3, not shots + 4.
    PlayerPrefsUtil::SoundSetting(0);
    audio().PlayOneShot("Gain_Gold", 1.0f);
    EXPECT_EQ(rec().count(AudioEventKind::OneShot), shots + 2);
    PlayerPrefsUtil::SoundSetting(1);
    audio().PlayOneShot("Gain_Gold", 1.0f);
    EXPECT_EQ(rec().count(AudioEventKind::OneShot), shots + 3);
}

// Two separate levels: Pause and Resume act on the music source, while PauseAudio and ResumeAudio
// set the paused flag of the whole audio system.
TEST_F(Audio, PauseAndResumeTheMusicAndTheWholeOutput) {
    audio().PlayMusic("Menu", 1.0f, true);
    audio().Pause();
    EXPECT_FALSE(audio().musicSource->isPlaying());
    audio().Resume();
    EXPECT_TRUE(audio().musicSource->isPlaying());
    audio().PauseAudio();
    EXPECT_TRUE(engine::AudioSystem::of(*scene).paused());
    audio().ResumeAudio();
    EXPECT_FALSE(engine::AudioSystem::of(*scene).paused());
}

TEST_F(Audio, TheInstanceIsClearedWithItsScene) {
    ASSERT_NE(AudioManager::Instance, nullptr);
    // From here on audio() must not be called, since it dereferences the Instance that has just
    // become null.
    scene.reset();
    EXPECT_EQ(AudioManager::Instance, nullptr);
}

}  // namespace
