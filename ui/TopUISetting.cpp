/*
 * Drives two on/off switches whose flags hold the outcome of the next press, not the current
 * state. Start reads the stored values, records where the knobs sit, binds the buttons and paints
 * both switches. A music press goes through setMusicLook, which paints, stores and sets the flag,
 * and then reaches the audio manager; a sound press does its painting and storing in
 * DisableOrEnableSound. Both rely on the knob origins that Start records.
 */
#include "ui/TopUISetting.h"

#include "game/AudioManager.h"
#include "game/GameController.h"
#include "game/GameEnum.h"
#include "progression/PlayerPrefsUtil.h"
#include "ui/ClickSound.h"

namespace Quelvane {

using zephra::sdk::PlayerPrefsUtil;

void TopUISetting::Start() {
    // A second run would bind every button twice and could record a knob that is already mirrored.
    if (started_) return;
    started_ = true;
    isEnableMusic = PlayerPrefsUtil::BgMusicSetting() == 1.0f;
    isEnableSound = PlayerPrefsUtil::SoundSetting() == 1;
    // Has to precede the first showSwitch: a knob at x = 20 painted off moves to -20, and
    // recording that would swap its on and off places.
    if (auto* k = rectTransformMusicDot.get())
        musicDotOriginPosition = engine::Vec3{k->anchoredPosition.x, k->anchoredPosition.y, 0.0f};
    if (auto* k = rectTransformSoundDot.get())
        soundDotOriginPosition = engine::Vec3{k->anchoredPosition.x, k->anchoredPosition.y, 0.0f};

    engine::Handle<TopUISetting> self(this);
    if (auto* b = btnMusicToggle.get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (auto* s = self.get()) s->DisableOrEnableMusic();
        });
    if (auto* b = btnSoundToggle.get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (auto* s = self.get()) s->DisableOrEnableSound();
        });
    if (auto* b = btnRateUs.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->RateUs();
        });

    if (PlayerPrefsUtil::BgMusicSetting() == 0.0f) {
        setMusicLook(false);
        // Whatever started the music meanwhile, the stored setting says off.
        if (auto* audio = AudioManager::Instance) audio->Stop();
    } else {
        setMusicLook(true);
    }
    // Doubles as the first paint, since the flag still equals the stored state here: a stored 1 is
    // painted On and the flag turns false, so the next press switches off.
    DisableOrEnableSound();
}

void TopUISetting::showSwitch(bool on, engine::ui::Image* background, engine::ui::Image* dot,
                              engine::ui::Text* label, engine::ui::RectTransform* knob, engine::Vec3 origin) {
    if (background) background->color = on ? kOnBackground : kOffBackground;
    if (dot) dot->color = on ? kOnDot : kOffDot;
    if (label) label->text = on ? "On" : "Off";
    if (knob) {
        const engine::Vec3 p = on ? origin : engine::Vec3{-origin.x, -origin.y, -origin.z};
        knob->anchoredPosition = engine::Vec2{p.x, p.y};
    }
}

void TopUISetting::setMusicLook(bool on) {
    showSwitch(on, imgMusicToggleBackground.get(), imgMusicToggleDot.get(), txtMusicToggle.get(),
               rectTransformMusicDot.get(), musicDotOriginPosition);
    PlayerPrefsUtil::BgMusicSetting(on ? 1.0f : 0.0f);
    // Set from `on`, not toggled, so repeated calls with the same value agree.
    isEnableMusic = !on;
}

void TopUISetting::DisableOrEnableMusic() {
    if (isEnableMusic) {
        setMusicLook(true);
        if (auto* audio = AudioManager::Instance) {
            const auto* gc = GameController::Instance;
            if (gc && gc->stateGame == GameEnum::GameState::Ingame) {
                audio->PlayMusic("InGames", 0.5f, true);
            } else {
                audio->PlayMusic("Menu", 1.0f, true);
            }
        }
    } else {
        setMusicLook(false);
        if (auto* audio = AudioManager::Instance) audio->Stop();
    }
}

void TopUISetting::DisableOrEnableSound() {
    const bool on = isEnableSound;
    showSwitch(on, imgSoundToggleBackground.get(), imgSoundToggleDot.get(), txtSoundToggle.get(),
               rectTransformSoundDot.get(), soundDotOriginPosition);
    PlayerPrefsUtil::SoundSetting(on ? 1 : 0);
    isEnableSound = !on;
}

}  // namespace Quelvane
