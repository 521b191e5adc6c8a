/*
 * Draws one achievement group from its stored tier index and lets the player claim that tier. Init
 * copies the group and picks either the complete look or the current tier. A claim works from that
 * copy, grants the gifts, stores the next index and calls Init again, so drawing happens in one
 * place.
 */
#include "ui/AchievementObj.h"

#include <string>

#include "engine/log/Log.h"
#include "progression/DataManager.h"
#include "ui/ClickSound.h"
#include "ui/RowView.h"

namespace Quelvane {

void AchievementObj::Awake() {
    // The listener holds a handle and checks it after the click sound, so a press does nothing
    // more once the row is gone.
    engine::Handle<AchievementObj> self(this);
    if (auto* b = btnClaim.get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (auto* s = self.get()) s->onClickClaim();
        });
}

void AchievementObj::showGift(const AchievementData* tier) {
    // Only the first gift is drawn, although a claim grants the tier's whole list.
    const GiftData* gift = tier && !tier->giftData.empty() ? &tier->giftData.front() : nullptr;
    if (auto* i = iconGift.get()) i->sprite = gift ? RowView::GiftSprite(gift->type) : std::string();
    if (auto* t = txtGiftValue.get()) t->text = gift ? std::to_string(gift->amount) : std::string();
}

void AchievementObj::Init(const AchievementDataGroup& data) {
    m_data = data;
    if (auto* t = txtDes.get()) t->text = data.description;
    if (auto* i = icon.get()) i->sprite = data.icon;

    const int tiers = static_cast<int>(data.achievementData.size());
    const int idx = data.idxAchievement();
    // With three tiers, index 3 means all are claimed; the last tier's gift stays on show.
    if (idx >= tiers) {
        showGift(tiers > 0 ? &data.achievementData.back() : nullptr);
        if (auto* t = txtProcess.get()) t->text = "Complete";
        if (auto* s = sliderProcess.get()) s->setValue(1.0f);
        RowView::ShowClaimed(btnClaim.get(), doneObj.get());
        return;
    }
    // A stored index below 0 is not a tier; the group shows its first one.
    const AchievementData& tier = data.achievementData[static_cast<size_t>(idx < 0 ? 0 : idx)];
    showGift(&tier);
    const int process = data.process();
    if (auto* t = txtProcess.get()) t->text = std::to_string(process) + "/" + std::to_string(tier.require);
    if (auto* s = sliderProcess.get()) s->setValue(RowView::Fraction(process, tier.require));
    RowView::ShowClaimButton(btnClaim.get(), doneObj.get(), imgCanClaim, data.canClaim());
}

void AchievementObj::onClickClaim() {
    if (!m_data) return;
    // A local copy, because Init assigns m_data while it is still reading its argument.
    const AchievementDataGroup data = *m_data;
    const int idx = data.idxAchievement();
    if (!data.canClaim() || idx < 0 || idx >= static_cast<int>(data.achievementData.size())) {
        engine::log::warning("AchievementObj: achievement \"" + data.description +
                             "\" cannot be claimed now");
        Init(data);
        return;
    }
    DataManager::ReceiveGift(true, false, kWhere, {},
                             data.achievementData[static_cast<size_t>(idx)].giftData);
    // Stored before the redraw, since Init reads the index back to choose the tier.
    data.idxAchievement(idx + 1);
    Init(data);
}

}  // namespace Quelvane
