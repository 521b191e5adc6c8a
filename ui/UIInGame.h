#pragma once
// The HUD of a run: tower health, the run's coins and stars, the in-run level with its level-up
// banner, the combo gauge with three combo buttons, the sliding upgrade panel with three groups of
// upgrade rows and the pause button. It holds no game state of its own: the controller and the
// archer push every value into it, and its buttons call back into them.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

namespace Quelvane {

class ItemUpgrade;

class UIInGame final : public UIBase {
public:
    // Anchored vertical position of the upgrade panel when closed.
    static constexpr float kBottomClosedY = -550.0f;
    // Anchored vertical position of the upgrade panel when open.
    static constexpr float kBottomOpenY = -50.0f;
    // Seconds the upgrade panel takes to slide.
    static constexpr float kSlideTime = 0.1f;

    // Health bar, fill 0..1.
    engine::Handle<engine::ui::Image> fillHealth;
    // Combo gauge, fill 0..1; its fill is the gauge's only store.
    engine::Handle<engine::ui::Image> fillCombo;
    // Health text, "current/maximum".
    engine::Handle<engine::ui::Text> healthTxt;
    // Coins of the run.
    engine::Handle<engine::ui::Text> coinTxt;
    // Stars of the run.
    engine::Handle<engine::ui::Text> starTxt;
    // Current in-run level (number only).
    engine::Handle<engine::ui::Text> levelTxt;
    // Level-up banner, "Level <n>".
    engine::Handle<engine::ui::Text> levelUpTxt;
    // Pause button.
    engine::Handle<engine::ui::Button> stopBtn;
    // The three group buttons of the upgrade panel.
    std::array<engine::Handle<engine::ui::Button>, 3> upgradeBtns;
    // One upgrade group panel per group button, same index.
    std::array<engine::Handle<engine::GameObject>, 3> popupUpgrade;
    // The sliding upgrade panel.
    engine::Handle<engine::ui::RectTransform> bottom;
    // The pause panel (carries StopPopup).
    engine::Handle<engine::GameObject> stopPopup;
    // Selected upgrade group, -1 for none.
    int currBtnSelect = -1;
    // The upgrade panel's current slide.
    engine::Tween tween;
    // Every upgrade row of the three groups.
    std::vector<engine::Handle<ItemUpgrade>> itemsUpgrade;
    // The three combo buttons; each carries an Animator (its glow) and a ComboBtn.
    std::array<engine::Handle<engine::ui::Button>, 3> comboBtns;

    // Resets the HUD for a run: coins, stars, full health, combo, then every row's Init and CheckActive.
    void Init();
    // Shows the run's coin total.
    void UpdateCoin(int _coin);
    // Shows the run's star total and refreshes which rows can be bought.
    void UpdateStar(int _star);
    // Shows the health text and fill.
    void UpdateHealthBar(std::string_view _text, float _value);
    // Starts the level banner routine for `_level`.
    void UpdateLevel(int _level);
    // Adds to the combo gauge, then the combo button rules.
    void UpdateFillCombo(float _value);
    // Empties the gauge; every combo button off.
    void ResetCombo();
    // Turns combo buttons on by level when the gauge is full.
    void CheckComboActive(int _levelInGame);
    // Closes the upgrade panel (the tower has fallen).
    void HideBottom();
    // Opens, switches or closes an upgrade group (0..2).
    void ShowPopupUpgrade(int id);
    // Pauses the game and opens the pause panel.
    void ShowStopPopup();

    // Base show; the panel closed at once, groups and pause panel hidden.
    void Show() override;
    void Awake() override;

private:
    engine::Routine IE_UpdateLevel(int _level);
    // Closes every group panel and puts every group button at scale 1.
    void resetGroups();
    // Starts a linear slide of the panel to `y`, stopping the running one.
    void slideBottom(float y);
    // Sets a combo button's interactable flag and its glow animator.
    void setComboButton(int index, bool on);
};

}  // namespace Quelvane
