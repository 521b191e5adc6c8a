#pragma once
// The settings panel of the top bar: the music and sound switches. Each switch shows its state
// (green "On" with the knob at its place in the layout, red "Off" with the knob mirrored) and
// stores it at once: music in "BgMusicSetting" (0 off, other values on), sound in "SoundSetting"
// (1 on). The music follows its switch at once; sound effects read their setting when played.
//
// The first time the panel is active it reads both settings, records the knobs' places and shows
// the switches as stored (re-storing them in their canonical form: music 0 or 1, sound 0 or 1).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quelvane {

class TopUISetting final : public engine::Component {
public:
    // Background of a switch that is on.
    static constexpr engine::Color kOnBackground{0.0f, 150.0f / 255.0f, 0.0f, 1.0f};
    // Background of a switch that is off.
    static constexpr engine::Color kOffBackground{150.0f / 255.0f, 0.0f, 0.0f, 1.0f};
    // Knob of a switch that is on.
    static constexpr engine::Color kOnDot{0.0f, 1.0f, 0.0f, 1.0f};
    // Knob of a switch that is off.
    static constexpr engine::Color kOffDot{1.0f, 0.0f, 0.0f, 1.0f};

    // The music switch.
    engine::Handle<engine::ui::Button> btnMusicToggle;
    // The sound switch.
    engine::Handle<engine::ui::Button> btnSoundToggle;
    // The music switch's background.
    engine::Handle<engine::ui::Image> imgMusicToggleBackground;
    // The sound switch's background.
    engine::Handle<engine::ui::Image> imgSoundToggleBackground;
    // The music switch's knob.
    engine::Handle<engine::ui::Image> imgMusicToggleDot;
    // The sound switch's knob.
    engine::Handle<engine::ui::Image> imgSoundToggleDot;
    // "On" or "Off" beside the music switch.
    engine::Handle<engine::ui::Text> txtMusicToggle;
    // "On" or "Off" beside the sound switch.
    engine::Handle<engine::ui::Text> txtSoundToggle;
    // The music knob's rectangle.
    engine::Handle<engine::ui::RectTransform> rectTransformMusicDot;
    // The sound knob's rectangle.
    engine::Handle<engine::ui::RectTransform> rectTransformSoundDot;
    // The music knob's place in the layout (its switched-on place), recorded at start-up.
    engine::Vec3 musicDotOriginPosition{};
    // The sound knob's place in the layout (its switched-on place), recorded at start-up.
    engine::Vec3 soundDotOriginPosition{};
    // True when the next press switches the music on.
    bool isEnableMusic = false;
    // True when the next press switches sound effects on.
    bool isEnableSound = false;
    // A rate button inside the panel; it has no action of its own.
    engine::Handle<engine::ui::Button> btnRateUs;

    // Start-up: reads the settings, records the knobs, binds the switches, shows both as stored.
    void Start() override;
    // The music switch: on (stores 1, starts the menu or run music) or off (stores 0, stops it).
    void DisableOrEnableMusic();
    // The sound switch: on (stores 1) or off (stores 0).
    void DisableOrEnableSound();
    // The panel's own rate button: no effect.
    void RateUs() {}
    // Whether the start-up has run.
    bool started() const { return started_; }

    bool wants_update() const override { return false; }

private:
    // Shows a switch on (green, knob at `origin`) or off (red, knob mirrored).
    static void showSwitch(bool on, engine::ui::Image* background, engine::ui::Image* dot,
                           engine::ui::Text* label, engine::ui::RectTransform* knob, engine::Vec3 origin);
    // The music look and stored value without any music call.
    void setMusicLook(bool on);

    bool started_ = false;
};

}  // namespace Quelvane
