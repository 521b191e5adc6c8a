/*
 * Show redraws the tab through Init, which reads the quests from QuestManager, fills the rows by
 * position and sets both bars and chest buttons. The two claim handlers check their condition
 * again, record the claim, open the chest and run Init once more, so the panel follows storage
 * instead of patching itself. Button state is kept in RefreshChests alone so that it can also be
 * updated without redrawing the rows.
 */
#include "ui/PopupDailyQuest.h"

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateRegistry.h"
#include "progression/DataManager.h"
#include "progression/QuestManager.h"
#include "ui/ClickSound.h"
#include "ui/RowView.h"

namespace Quelvane {

void PopupDailyQuest::SetUp() {
    UIBase::SetUp();
    engine::Handle<PopupDailyQuest> self(this);
    if (auto* b = btnClaimChest.get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (auto* s = self.get()) s->onClaimChest();
        });
    if (auto* b = btnClaimMilestone.get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (auto* s = self.get()) s->onClaimMilestone();
        });
}

void PopupDailyQuest::Show() {
    UIBase::Show();
    Init();
    // This runs after Init, so a day counted here reaches the five-day bar at the next Init.
    if (QuestManager* q = QuestManager::instance) q->OnCompleteDailyQuest();
}

QuestObj* PopupDailyQuest::rowAt(size_t i) {
    if (i < quests.size()) {
        if (QuestObj* row = quests[i].get()) return row;
    } else {
        // An empty slot left by a failed attempt is filled by a later call, since a null handle
        // falls through to the creation below.
        quests.resize(i + 1);
    }
    engine::GameObject* parent = holdAll.get();
    engine::GameObject* copy =
        parent ? engine::TemplateRegistry::of(scene()).instantiate(ObjPf, &parent->transform()) : nullptr;
    QuestObj* row = copy ? copy->GetComponent<QuestObj>() : nullptr;
    if (!row) {
        engine::log::error("PopupDailyQuest: no quest row from \"" + ObjPf + "\"; quest " +
                           std::to_string(i) + " not shown");
        // Without this, a template lacking QuestObj would leave a stray copy on every attempt.
        if (copy) scene().Destroy(copy);
        return nullptr;
    }
    quests[i] = engine::Handle<QuestObj>(row);
    return row;
}

void PopupDailyQuest::Init() {
    const QuestManager* q = QuestManager::instance;
    if (!q) {
        engine::log::warning("PopupDailyQuest: no QuestManager; the daily quests show nothing");
        return;
    }
    milestoneDaily = q->dailyMilestoneGift.empty() ? MilestoneGift{} : q->dailyMilestoneGift.front();
    milestone5Day = q->day5MilestoneGift;

    const std::vector<DailyQuestData> sorted = q->GetDailySortData();
    if (quests.size() < sorted.size()) quests.reserve(sorted.size());
    int complete = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Counted before the row is fetched, so a quest whose row cannot be made still counts
        // toward the bar.
        if (sorted[i].IsComplete()) ++complete;
        QuestObj* row = rowAt(i);
        if (!row) continue;
        row->gameObject().SetActive(true);
        row->Init(sorted[i]);
    }

    const int days = QuestManager::countDayCompleteDailyQuest();
    RefreshChests();

    const int total = static_cast<int>(sorted.size());
    // With no quests the bar is set to 0 directly, which keeps a zero total out of the fraction.
    if (auto* s = fillMilestone.get()) s->setValue(total == 0 ? 0.0f : RowView::Fraction(complete, total));
    if (auto* t = txtMilestone.get()) t->text = std::to_string(complete) + "/" + std::to_string(total);

    // The stored count can pass the goal: 7 days are shown as "5/5", while 3 days read "3/5".
    const int d = std::clamp(days, 0, kDaysForChest);
    if (auto* s = fillChest.get()) s->setValue(RowView::Fraction(d, kDaysForChest));
    if (auto* t = txtMilestone5Day.get()) t->text = std::to_string(d) + "/" + std::to_string(kDaysForChest);
}

void PopupDailyQuest::RefreshChests() {
    const QuestManager* q = QuestManager::instance;
    if (auto* b = btnClaimChest.get())
        b->interactable = QuestManager::countDayCompleteDailyQuest() > kDaysForChest - 1;
    if (auto* b = btnClaimMilestone.get()) b->interactable = q && q->CanClaimMilestone(0);
}

void PopupDailyQuest::onClaimMilestone() {
    const QuestManager* q = QuestManager::instance;
    if (!q || !q->CanClaimMilestone(0)) {
        // Without this gate the chest could be taken again with every press.
        engine::log::warning("PopupDailyQuest: the daily milestone chest is not available now");
        if (auto* b = btnClaimMilestone.get()) b->interactable = false;
        return;
    }
    // The rewards are copied out before the claim state changes, so the chest opens with the list
    // as it stood at the check.
    const std::vector<GiftData> rewards = q->dailyMilestoneGift.front().rewards;
    // The claim is recorded before the chest opens, so the gate above already sees it if a second
    // press follows.
    QuestManager::SetDailyMilestoneClaimState(0);
    DataManager::OpenChest(false, kWhereChest, rewards);
    Init();
}

void PopupDailyQuest::onClaimChest() {
    if (!QuestManager::canClaimDailyMilestone()) {
        engine::log::warning("PopupDailyQuest: the five-day chest is not available now");
        return;
    }
    const QuestManager* q = QuestManager::instance;
    // Without a manager, the rewards kept by the last Init are used.
    const std::vector<GiftData> rewards = q ? q->day5MilestoneGift.rewards : milestone5Day.rewards;
    // Called with an argument this stores the count, and without one it reads it. The reset takes
    // the whole count, so 7 days also go back to 0.
    QuestManager::countDayCompleteDailyQuest(0);
    DataManager::OpenChest(false, kWhereChest, rewards);
    Init();
}

}  // namespace Quelvane
