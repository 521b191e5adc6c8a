// The settings panel of the top bar: how the switches show the stored settings the first time the
// panel opens, what each press stores, and how the music follows the switch.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "game/AudioManager.h"
#include "game/GameEnum.h"
#include "progression/PlayerPrefsUtil.h"
#include "tests/ui/MenuFixture.h"
#include "ui/TopUISetting.h"

namespace {

using zephra::sdk::PlayerPrefsUtil;

// Presses the top bar's buttons in a menu scene and compares the switch texts, the stored values
// and the recorded audio. Stored values are either written by the PrepareMenu hook or changed by a
// test before the panel has opened for the first time. Opening the panel brings switches, stored
// values and music into line, so the tests open it first and press its buttons afterwards. The
// game state then decides which track the music switch starts.
constexpr const char* kPanel = "Canvas/TopUI/PopupSetting/Panel";
constexpr const char* kMusic = "Canvas/TopUI/PopupSetting/Panel/Music/BtnToggle";
constexpr const char* kSound = "Canvas/TopUI/PopupSetting/Panel/Sound/BtnToggle";

class SettingsTest : public qvtest::MenuFixture {
protected:
    // An empty optional writes nothing, so tests that set neither member start with whatever the
    // settings return by themselves.
    void PrepareMenu() override {
        if (storedMusic) PlayerPrefsUtil::BgMusicSetting(*storedMusic);
        if (storedSound) PlayerPrefsUtil::SoundSetting(*storedSound);
    }

    // A failed ASSERT in here leaves only this helper, and the calling test carries on. The frame
    // stepped after the press lets the panel run once before its texts are read.
    void openPanel() {
        ASSERT_TRUE(press("Canvas/TopUI/BtnSetting"));
        step(1);
    }

    Quelvane::TopUISetting* setting() {
        return find("Canvas/TopUI/PopupSetting")->GetComponent<Quelvane::TopUISetting>();
    }
    // Looks at Play events only, so after the music is switched off this still returns the track
    // started last. Whether anything sounds now is the question for musicPlaying.
    const engine::AudioEvent* lastMusic() {
        return engine::AudioSystem::of(*scene).recording().last(engine::AudioEventKind::Play);
    }
    // A missing music source counts as silence.
    bool musicPlaying() {
        auto* m = Quelvane::AudioManager::Instance->musicSource.get();
        return m && m->isPlaying();
    }

    std::optional<float> storedMusic;
    std::optional<int> storedSound;
};

// The first two fields are stored beforehand; the texts and the two Restored values are what must
// be found once the panel has opened.
struct StoredCase {
    float music;
    int sound;
    const char* musicText;
    float musicRestored;
    const char* soundText;
    int soundRestored;
};
// Names the case in test listings.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << "music " << c.music << ", sound " << c.sound;
}

class SettingsStartTest : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {
protected:
    // The parameters must be in the optionals before the base hook runs, since that hook does the
    // writing.
    void PrepareMenu() override {
        storedMusic = GetParam().music;
        storedSound = GetParam().sound;
        SettingsTest::PrepareMenu();
    }
};

TEST_P(SettingsStartTest, FirstOpeningShowsAndRestoresTheStoredSettings) {
    const StoredCase& c = GetParam();
    openPanel();
    EXPECT_EQ(read(std::string(kPanel) + "/Music/TxtState"), c.musicText);
    EXPECT_EQ(read(std::string(kPanel) + "/Sound/TxtState"), c.soundText);
    // Opening the panel also rewrites the music value as fully on or off: a stored 0.5 shows "On"
    // and reads back as 1.
    EXPECT_EQ(PlayerPrefsUtil::BgMusicSetting(), c.musicRestored);
    EXPECT_EQ(PlayerPrefsUtil::SoundSetting(), c.soundRestored);

    // An "Off" switch shows its knob mirrored through the switch's centre, in red.
    auto* s = setting();
    auto* dot = s->rectTransformMusicDot.get();
    const float originX = s->musicDotOriginPosition.x;
    // A knob resting at 0 would equal its own mirror image, and the position check below could
    // then not tell on from off.
    EXPECT_NE(originX, 0.0f);
    EXPECT_EQ(dot->anchoredPosition.x, c.musicRestored == 1.0f ? originX : -originX);
    EXPECT_EQ(s->imgMusicToggleDot->color,
              c.musicRestored == 1.0f ? Quelvane::TopUISetting::kOnDot : Quelvane::TopUISetting::kOffDot);
}

INSTANTIATE_TEST_SUITE_P(Stored, SettingsStartTest,
                         ::testing::Values(StoredCase{1.0f, 1, "On", 1.0f, "On", 1},
                                           StoredCase{0.5f, 1, "On", 1.0f, "On", 1},
                                           StoredCase{0.0f, 0, "Off", 0.0f, "Off", 0},
                                           StoredCase{1.0f, 0, "On", 1.0f, "Off", 0}),
                         [](const ::testing::TestParamInfo<StoredCase>& info) {
                             // Test names may not contain a decimal point, so the music value is
                             // written in tenths: 0.5 with sound 1 becomes MusicTenths5Sound1. The
                             // names must also differ, which the sound number ensures for the two
                             // cases with music 1.
                             const StoredCase& c = info.param;
                             return "MusicTenths" + std::to_string(static_cast<int>(c.music * 10.0f)) +
                                    "Sound" + std::to_string(c.sound);
                         });

TEST_F(SettingsTest, MusicStoredOffIsStoppedWhenThePanelFirstOpens) {
    // The music plays, and then the stored setting says off (the panel has never been opened).
    Quelvane::AudioManager::Instance->PlayMusic("Menu", 1.0f, true);
    // Without this check the test would also pass if the music had never started. The switch is
    // not pressed afterwards; only the stored value changes before the panel opens.
    ASSERT_TRUE(musicPlaying());
    PlayerPrefsUtil::BgMusicSetting(0.0f);
    openPanel();
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(read(std::string(kPanel) + "/Music/TxtState"), "Off");
}

TEST_F(SettingsTest, MusicSwitchFollowsTheGameState) {
    openPanel();
    ASSERT_TRUE(press(kMusic));  // off
    EXPECT_EQ(PlayerPrefsUtil::BgMusicSetting(), 0.0f);
    EXPECT_FALSE(musicPlaying());
    ASSERT_TRUE(press(kMusic));  // on, in the menu
    EXPECT_EQ(PlayerPrefsUtil::BgMusicSetting(), 1.0f);
    ASSERT_NE(lastMusic(), nullptr);
    EXPECT_EQ(lastMusic()->clip->name(), "Menu");
    EXPECT_FLOAT_EQ(Quelvane::AudioManager::Instance->musicSource->volume(), 1.0f);
    EXPECT_TRUE(lastMusic()->loop);

    // The state is written directly, without starting a run. Switching off and on again makes the
    // switch choose anew: InGames at volume 0.5, where the menu gave Menu at 1.
    gc->stateGame = Quelvane::GameEnum::GameState::Ingame;
    ASSERT_TRUE(press(kMusic));  // off
    ASSERT_TRUE(press(kMusic));  // on, during a run
    EXPECT_EQ(lastMusic()->clip->name(), "InGames");
    EXPECT_FLOAT_EQ(Quelvane::AudioManager::Instance->musicSource->volume(), 0.5f);
    EXPECT_TRUE(lastMusic()->loop);
}

TEST_F(SettingsTest, SoundSwitchIsStoredAndSilencesClicks) {
    openPanel();
    ASSERT_TRUE(press(kSound));
    EXPECT_EQ(PlayerPrefsUtil::SoundSetting(), 0);
    EXPECT_EQ(read(std::string(kPanel) + "/Sound/TxtState"), "Off");
    // Taken after the sound went off, so the press on the switch itself is outside the count and
    // the closing press has to add nothing.
    const int before = clicks();
    ASSERT_TRUE(press("Canvas/TopUI/PopupSetting/Panel/BtnClose"));
    EXPECT_EQ(clicks(), before);
    EXPECT_FALSE(shown("Canvas/TopUI/PopupSetting"));

    // The setting survives closing and reopening; switching back stores 1 and clicks again.
    openPanel();
    EXPECT_EQ(read(std::string(kPanel) + "/Sound/TxtState"), "Off");
    ASSERT_TRUE(press(kSound));
    EXPECT_EQ(PlayerPrefsUtil::SoundSetting(), 1);
    ASSERT_TRUE(press("Canvas/TopUI/PopupSetting/Panel/BtnClose"));
    // Four presses have followed the count: close, reopen, switch on, close. Together they may add
    // one click, so a second one for switching the sound on would fail here.
    EXPECT_EQ(clicks(), before + 1);
}

TEST_F(SettingsTest, RateButtonClosesThePanelAndThePanelsOwnRateButtonDoesNothing) {
    openPanel();
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnRate"));
    EXPECT_TRUE(shown("Canvas/TopUI/PopupSetting"));
    // Counting starts after the BtnRate press, which leaves the panel open. The single click
    // expected below therefore belongs to BtnRateUs, the button that closes the panel.
    const int before = clicks();
    ASSERT_TRUE(press(std::string(kPanel) + "/BtnRateUs"));
    EXPECT_FALSE(shown("Canvas/TopUI/PopupSetting"));
    EXPECT_EQ(clicks(), before + 1);
}

}  // namespace
