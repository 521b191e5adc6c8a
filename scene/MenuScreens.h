#pragma once
// The between-runs screens as widget trees, the way an editor would show them: the quest panel
// inside the main menu, the settings panel of the top bar, the shop, the permanent upgrade screen,
// the skills screen, the gift popup and the chest opening screen, with the row and tile templates
// the lists are filled from. BuildScreens (scene/Screens.h) places them under Canvas/Screens.
//
// Object paths (for tests, the bot and the renderer):
//   Canvas/Screens/MainUI/QuestUI                              quest panel (hidden with each menu show)
//     .../QuestUI/Panel/BtnClose                               closes the panel
//     .../QuestUI/Panel/Tabs/BtnDaily, .../Tabs/BtnAchivement  the two tabs (each with .../Noti)
//     .../QuestUI/Panel/PopupDailyQuest                        daily tab
//       .../PopupDailyQuest/Milestone/Fill (slider), .../Milestone/TxtMilestone,
//       .../Milestone/BtnClaimMilestone
//       .../PopupDailyQuest/Chest5Day/Fill (slider), .../Chest5Day/TxtMilestone5Day,
//       .../Chest5Day/BtnClaimChest
//       .../PopupDailyQuest/HoldAll/QuestObj                   one row per daily quest, in display order
//     .../QuestUI/Panel/PopupAchievements/HoldAll/AchievementObj   one row per achievement
//       row children: Icon, TxtDes, TxtProcess, Slider, IconGift, TxtGiftValue, BtnClaim, Done
//   Canvas/TopUI/BtnSetting                                    opens the settings panel
//   Canvas/TopUI/CoinFx, Canvas/TopUI/GemFx                    count-up bursts (animator state "Burst")
//   Canvas/TopUI/PopupSetting                                  settings panel (TopUISetting)
//     .../PopupSetting/Panel/BtnClose, .../Panel/BtnRateUs (top bar's rate button)
//     .../PopupSetting/Panel/Music/BtnToggle (.../Dot, .../TxtState), .../Panel/Sound/BtnToggle (same)
//     .../PopupSetting/Panel/BtnRate                           the panel's own rate button (no action)
//     .../PopupSetting/MoreGames                               promotion list below the panel (ListOtherGame;
//                                                              hides itself without games)
//     .../PopupSetting/MoreGames/Slots/Slot0 .. Slot2/PromoGame  its three slots (picture, button)
//   Canvas/Screens/MainUI/BtnOtherGame/PromoGame               single promotion button (WrapperBtOtherGame;
//                                                              shown while a promotion has a picture)
//   Canvas/Screens/ShopUI                                      shop (SHOP)
//     .../ShopUI/Chests/Hold/PackChest/BtnBuy (.../TxtPrice), .../PackChest/TxtName
//     .../ShopUI/Free/Hold/PackGem (button; .../TxtValue, .../TxtCount, .../AdsRequire)
//     .../ShopUI/Gold/Hold/PackGold (button; .../TxtValue, .../TxtPrice)
//   Canvas/Screens/UpgradeUI                                   permanent upgrades (UPGRADES)
//     .../UpgradeUI/Tabs/BtnGroup0 .. BtnGroup2, .../UpgradeUI/Group0 .. Group2
//     .../UpgradeUI/Group<g>/<Feature>/BtnBuy, .../TxtValue, .../TxtPrice  (groups as on the HUD)
//   Canvas/Screens/SkillsUI                                    skills (SKILLS)
//   Canvas/Screens/UIGiftPopup                                 gift popup (GIFTPOPUP)
//     .../UIGiftPopup/Panel/TxtName, .../Panel/Rewards/UIItem (tiles; .../Icon, .../TxtAmount),
//     .../Panel/BtnX2, .../Panel/BtnClose
//   Canvas/Screens/ChestOpenUI                                 chest opening (OPENCHEST); the root is the tap
//   area
//     .../ChestOpenUI/TxtItemName, .../TxtItemAmount, .../Rewards/UIItem, .../BtnContinue

#include "engine/core/Scene.h"

namespace Quelvane {

class MainUI;
class QuestUI;
class TopUI;

namespace screens {

// Resource paths of the menu screens.
inline constexpr const char* kPathShopUI = "UI/ShopUI";
inline constexpr const char* kPathUpgradeUI = "UI/UpgradeUI";
inline constexpr const char* kPathSkillsUI = "UI/SkillsUI";
inline constexpr const char* kPathGiftPopup = "UI/UIGiftPopup";
inline constexpr const char* kPathChestOpenUI = "UI/ChestOpenUI";
// Resource paths of the row and tile templates.
inline constexpr const char* kPathQuestObj = "UI/Rows/QuestObj";
inline constexpr const char* kPathAchievementObj = "UI/Rows/AchievementObj";
inline constexpr const char* kPathPackChest = "UI/Rows/PackChest";
inline constexpr const char* kPathPackGem = "UI/Rows/PackGem";
inline constexpr const char* kPathPackGold = "UI/Rows/PackGold";
inline constexpr const char* kPathUIItem = "UI/Rows/UIItem";
// The menu screens placed under Canvas/Screens, in draw order (popups last, drawn on top).
inline constexpr const char* kMenuScreenPaths[] = {kPathShopUI, kPathUpgradeUI, kPathSkillsUI, kPathGiftPopup,
                                                   kPathChestOpenUI};

// The default picture of a promotion slot (built in, drawn before a game's picture arrives).
inline constexpr const char* kDefaultGamePicture = "cache:@game_default";
// Seconds after the promotion list is shown before its row is laid out again.
inline constexpr float kPromoListRefreshDelay = 0.1f;

// Registers the menu screens and the row and tile templates with the scene's template registry.
void RegisterMenuTemplates(engine::Scene& scene);
// Builds the quest panel inside the main menu and wires it as its `uiQuest`.
QuestUI* BuildQuestPanel(engine::Scene& scene, MainUI& menu);
// Builds the top bar's settings button, rate button, bursts and settings panel (with the
// promotion list below it) and wires them.
void BuildTopBarSettings(engine::Scene& scene, TopUI& top);
// Builds the single promotion button on the main menu, beside the quest button.
void BuildPromoButton(engine::Scene& scene, MainUI& menu);
// Registers the built-in default picture of the promotion slots with the scene's picture store.
void RegisterPromoPictures(engine::Scene& scene);

}  // namespace screens
}  // namespace Quelvane
