#pragma once
// The game's screens as widget trees on one portrait Canvas (reference 1080 x 1920), the way an
// editor would show them. Every screen is registered as a template by resource path
// ("UI/UIInGame", ...) and placed in the scene from that template by BuildScreens, which also
// creates the screen manager and lists the screens it registers on its first frame.
//
// Stable object paths (for tests, the bot and the renderer):
//   Canvas                                     root canvas (UIManager lives here)
//   Canvas/Screens                             parent of the screens (UIManager::rootOb)
//   Canvas/Screens/MainUI                      main menu (MAIN)
//     .../MainUI/TxtLevel, .../MainUI/BtnPlay, .../MainUI/BtnQuest
//   Canvas/Screens/UIInGame                    HUD (GAMEPLAY)
//     .../UIInGame/Top/HealthBar/Fill          health fill;  .../Top/HealthBar/TxtHealth
//     .../UIInGame/Top/TxtCoin, .../Top/TxtStar, .../Top/TxtLevel
//     .../UIInGame/TxtLevelUp                  level-up banner
//     .../UIInGame/BtnPause
//     .../UIInGame/Combo/Gauge/Fill            combo gauge fill
//     .../UIInGame/Combo/BtnCombo1 .. BtnCombo3   combo skills 1, 2, 3
//     .../UIInGame/Bottom                      sliding upgrade panel (-550 closed, -50 open)
//     .../UIInGame/Bottom/Tabs/BtnGroup0 .. BtnGroup2
//     .../UIInGame/Bottom/Group0 .. Group2     group panels
//     .../UIInGame/Bottom/Group<g>/<Feature>/BtnBuy, .../TxtValue, .../TxtPrice   (one row per feature)
//         Group0 "Attack": DamagePlayer, AttackSpeed, RangeAttack, DamageMetters
//         Group1 "Critical": CriticalChance, CriticalMultiplier, ExperiencePerEnemy
//         Group2 "Defense": HealthPlayer, HealthRegen, ExperiencePerLevel
//     .../UIInGame/JoystickRoot/Joystick       movement stick of the ground phase (root shown by the archer)
//     .../UIInGame/BottomCover                 covers the menu tab bar during a run
//     .../UIInGame/StopPopup                   pause panel
//     .../UIInGame/StopPopup/Panel/BtnResume, .../StopPopup/Panel/BtnHome
//   Canvas/Screens/ResultUI                    result screen (LOSE)
//     .../ResultUI/Panel/TxtPassedWaves, .../Panel/TxtLootedMoney, .../Panel/TxtChapterName,
//     .../Panel/TxtBonusMultiply, .../Panel/BtnClaimBonus, .../Panel/BtnContinue
//   Canvas/TopUI                               top bar: TopUI/TxtCoin, TopUI/TxtGem, TopUI/BtnPlusCoin,
//                                              TopUI/BtnPlusGem (settings: see scene/MenuScreens.h)
//   Canvas/BottomUI                            tab bar: BottomUI/TabShop, TabSkill, TabMain, TabUpgrade,
//                                              TabHero (each with .../Btn, .../Label)
//   Canvas/Screens/ShopUI, UpgradeUI, SkillsUI, UIGiftPopup, ChestOpenUI, MainUI/QuestUI
//                                              the menu screens and popups: see scene/MenuScreens.h

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine::ui {
class Joystick;
}

namespace Quelvane {

class UIManager;
class UIInGame;
class MainUI;
class ResultUI;
class TopUI;
class BottomUI;

namespace screens {

// What BuildScreens made, for the scene builder's wiring.
struct BuiltScreens {
    // The screen manager (on the Canvas object).
    UIManager* manager = nullptr;
    // The root canvas object.
    engine::GameObject* canvas = nullptr;
    // The HUD (GAMEPLAY).
    UIInGame* hud = nullptr;
    // The main menu (MAIN).
    MainUI* mainUI = nullptr;
    // The result screen (LOSE).
    ResultUI* resultUI = nullptr;
    // The top bar.
    TopUI* topUI = nullptr;
    // The bottom tab bar.
    BottomUI* bottomUI = nullptr;
    // The HUD's movement stick, for Player::m_Joystick.
    engine::ui::Joystick* joystick = nullptr;
};

// Resource paths of the screen templates.
inline constexpr const char* kPathMainUI = "UI/MainUI";
inline constexpr const char* kPathUIInGame = "UI/UIInGame";
inline constexpr const char* kPathResultUI = "UI/ResultUI";

// Registers the screen templates (main menu, HUD, result screen and the menu screens of
// scene/MenuScreens.h) with the scene's template registry.
void RegisterScreenTemplates(engine::Scene& scene);
// Builds the Canvas with the screen manager, the top and bottom bars and the screens placed from
// their templates (inactive until shown): main menu, HUD, result, then the menu screens and popups.
// Registers the templates first when needed.
BuiltScreens BuildScreens(engine::Scene& scene);

}  // namespace screens
}  // namespace Quelvane
