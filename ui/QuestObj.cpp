/*
 * Init copies a quest into the row and draws it, choosing between the claimed mark and the claim
 * button. A press checks the quest again, grants the gift, records the claim and then tells the
 * daily panel above it, if there is one. Awake has to run before Init, because it hides the
 * claimed mark that Init may show.
 */
#include "ui/QuestObj.h"

#include <string>

#include "engine/log/Log.h"
#include "progression/DataManager.h"
#include "ui/ClickSound.h"
#include "ui/PopupDailyQuest.h"
#include "ui/RowView.h"

namespace Quelvane {

void QuestObj::Awake() {
    if (auto* d = doneObj.get()) d->SetActive(false);
    engine::Handle<QuestObj> self(this);
    if (auto* b = btnClaim.get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (auto* s = self.get()) s->onClickClaim();
        });
}

void QuestObj::Init(const DailyQuestData& data) {
    m_data = data;
    if (auto* t = txtDes.get()) t->text = data.description;
    if (auto* i = icon.get()) i->sprite = data.icon;
    if (auto* i = iconGift.get()) i->sprite = RowView::GiftSprite(data.giftData.type);
    if (auto* t = txtGiftValue.get()) t->text = std::to_string(data.giftData.amount);

    const int progress = data.Progress();
    if (auto* t = txtProcess.get()) t->text = std::to_string(progress) + "/" + std::to_string(data.require);
    if (auto* s = sliderProcess.get()) s->setValue(RowView::Fraction(progress, data.require));

    const bool complete = data.IsComplete();
    // IsClaim is true while the reward is still waiting to be claimed, so a claimed quest is one
    // that is complete with this false.
    const bool unclaimed = data.IsClaim();
    if (complete && !unclaimed) {
        RowView::ShowClaimed(btnClaim.get(), doneObj.get());
    } else {
        RowView::ShowClaimButton(btnClaim.get(), doneObj.get(), imgCanClaim, complete);
    }
}

void QuestObj::onClickClaim() {
    if (!m_data) return;
    // A local copy, because the refusal path hands it to Init, which assigns `m_data` again.
    const DailyQuestData data = *m_data;
    if (!data.IsComplete() || !data.IsClaim()) {
        // A stale row (the day changed, or the claim was already taken): nothing is granted twice.
        engine::log::warning("QuestObj: daily quest \"" + data.description + "\" cannot be claimed now");
        Init(data);
        return;
    }
    DataManager::ReceiveGift(true, false, kWhere, {}, {data.giftData});
    // From here IsClaim is expected to be false, which is what makes a second press end in the
    // refusal above.
    data.Claim();
    RowView::ShowClaimed(btnClaim.get(), doneObj.get());
    // The claim adds milestone points: the daily panel's chest buttons follow at once.
    for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* panel = t->gameObject().GetComponent<PopupDailyQuest>()) {
            panel->RefreshChests();
            // Stops at the nearest daily panel; a row placed outside one simply reaches the root.
            break;
        }
    }
}

}  // namespace Quelvane
