/*
 * Switches the quest panel between its daily and achievement tabs and sets their notification
 * marks. A tab press highlights its button, shows its own popup and hides the other, and the
 * popup's Show redraws its content. The marks are separate from this: they change when GetNoti is
 * called, not on a tab switch.
 */
#include "ui/QuestUI.h"

#include "engine/ui/Image.h"
#include "progression/QuestManager.h"

namespace Quelvane {

namespace {

// Shows or hides the background image on a tab button's own object.
void showTabImage(const engine::Handle<engine::ui::Button>& tab, bool shown) {
    auto* b = tab.get();
    if (!b) return;
    // A tab button without an Image on its object is left as it is.
    if (auto* img = b->gameObject().GetComponent<engine::ui::Image>()) img->set_enabled(shown);
}

}  // namespace

void QuestUI::SetUp() {
    UIBase::SetUp();
    engine::Handle<QuestUI> self(this);
    if (auto* b = btnDaily.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->onClickDailyQuest();
        });
    if (auto* b = btnAchivement.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->onClickAchivement();
        });
}

void QuestUI::Show() {
    UIBase::Show();
    // Every opening starts on the daily tab, whichever tab was open before.
    onClickDailyQuest();
}

void QuestUI::onClickDailyQuest() {
    showTabImage(btnDaily, true);
    showTabImage(btnAchivement, false);
    if (auto* p = popupAchievements.get()) p->Hide(false);
    if (auto* p = popupDailyQuest.get()) p->Show();
}

void QuestUI::onClickAchivement() {
    showTabImage(btnAchivement, true);
    showTabImage(btnDaily, false);
    if (auto* p = popupAchievements.get()) p->Show();
    if (auto* p = popupDailyQuest.get()) p->Hide(false);
}

// Each mark lights when at least one entry can be claimed. Without a QuestManager both are turned
// off.
void QuestUI::GetNoti() {
    const QuestManager* q = QuestManager::instance;
    bool daily = false;
    bool achievements = false;
    if (q) {
        // IsClaim means still unclaimed here, so a quest that is complete and already claimed does
        // not light the mark. Once one match is found, the remaining quests are not evaluated.
        for (const DailyQuestData& d : q->dailyQuestData) daily = daily || (d.IsComplete() && d.IsClaim());
        for (const AchievementDataGroup& g : q->achievementDataGroup)
            achievements = achievements || g.canClaim();
    }
    if (auto* n = notiDaily.get()) n->SetActive(daily);
    if (auto* n = notiAchievements.get()) n->SetActive(achievements);
}

}  // namespace Quelvane
