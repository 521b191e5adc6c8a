#pragma once
// The quest panel over the main menu, with two tabs: the daily quests and the achievements. Each
// show opens on the daily tab; the selected tab's button shows its background, the other's is hidden.

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "ui/PopupAchievements.h"
#include "ui/PopupDailyQuest.h"
#include "ui/UIBase.h"

namespace Quelvane {

class QuestUI final : public UIBase {
public:
    // The daily quests tab.
    engine::Handle<engine::ui::Button> btnDaily;
    // The achievements tab.
    engine::Handle<engine::ui::Button> btnAchivement;
    // Mark on the daily tab: some daily quest can be claimed.
    engine::Handle<engine::GameObject> notiDaily;
    // Mark on the achievements tab: some achievement can be claimed.
    engine::Handle<engine::GameObject> notiAchievements;
    // The achievements list.
    engine::Handle<PopupAchievements> popupAchievements;
    // The daily quests list.
    engine::Handle<PopupDailyQuest> popupDailyQuest;

    // Base set-up, then binds the two tabs.
    void SetUp() override;
    // Base show, then the daily tab.
    void Show() override;
    // Daily tab selected: the daily list shown, the achievements hidden.
    void onClickDailyQuest();
    // Achievements tab selected: the achievements shown, the daily list hidden.
    void onClickAchivement();
    // Shows each tab's mark when something on it can be claimed (nothing calls it in this build).
    void GetNoti();
};

}  // namespace Quelvane
