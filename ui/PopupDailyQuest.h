#pragma once
// The daily quest tab of the quest panel: one row per daily quest (claimable first, then
// unfinished, then claimed), the daily milestone bar with its chest, and the five-day bar with its
// chest. Every show redraws everything from storage and then counts today toward the five-day
// chest when all daily quests are complete (the bars show the counts from before that).
//
// Rows are copies of the template at the resource path `ObjPf`, made under `holdAll` the first
// time their slot is needed and kept.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "progression/MilestoneGift.h"
#include "ui/QuestObj.h"
#include "ui/UIBase.h"

namespace Quelvane {

class PopupDailyQuest final : public UIBase {
public:
    // "where" tag of the two chests.
    static constexpr const char* kWhereChest = "open_chest";
    // Days of complete daily quests the five-day chest asks for.
    static constexpr int kDaysForChest = 5;

    // Resource path of the row template.
    std::string ObjPf;
    // Parent of the rows.
    engine::Handle<engine::GameObject> holdAll;
    // Rows made so far, one slot per daily quest.
    std::vector<engine::Handle<QuestObj>> quests;
    // Complete daily quests over all ("2/5").
    engine::Handle<engine::ui::Text> txtMilestone;
    // Complete daily quests as a fraction.
    engine::Handle<engine::ui::Slider> fillMilestone;
    // Days counted toward the five-day chest, out of 5.
    engine::Handle<engine::ui::Text> txtMilestone5Day;
    // Days counted as a fraction of 5.
    engine::Handle<engine::ui::Slider> fillChest;
    // Claims the five-day chest.
    engine::Handle<engine::ui::Button> btnClaimChest;
    // Claims the daily milestone chest.
    engine::Handle<engine::ui::Button> btnClaimMilestone;
    // The daily milestone chest's rewards (read on each show).
    MilestoneGift milestoneDaily;
    // The five-day chest's rewards (read on each show).
    MilestoneGift milestone5Day;

    // Base set-up, then binds the two chest buttons.
    void SetUp() override;
    // Base show, Init, then the five-day count of today.
    void Show() override;
    // Redraws the rows, the bars and the chest buttons from storage.
    void Init();
    // Lets the two chest buttons respond exactly while their chests can be claimed (a quest
    // claimed in the open panel can make the daily milestone claimable).
    void RefreshChests();
    // The daily milestone chest: recorded as claimed, granted, then opened. Only while
    // today's milestone points reach it and it is unclaimed today (otherwise logged, nothing).
    void onClaimMilestone();
    // The five-day chest: the count back to 0, granted, then opened. Only with more than 4 days
    // counted (otherwise nothing).
    void onClaimChest();

private:
    // The row of slot `i`, made from the template when needed; null (logged) when it cannot be made.
    QuestObj* rowAt(size_t i);
};

}  // namespace Quelvane
