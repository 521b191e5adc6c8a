/*
 * Shows one pack and turns a press into a purchase through PackPurchase. Init fills `m_data`, the
 * press reads it, and the top bar is refreshed after a successful purchase.
 */
#include "ui/PackGold.h"

#include <string>

#include "progression/PackPurchase.h"
#include "ui/RowView.h"
#include "ui/TopUI.h"
#include "ui/UIManager.h"

namespace Quelvane {

void PackGold::Awake() {
    engine::Handle<PackGold> self(this);
    if (auto* b = btnPack.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->onClickPack();
        });
}

void PackGold::Init(const DataPackGold& data) {
    // The row keeps its own copy, so a later press buys the pack that was shown.
    m_data = data;
    if (auto* t = txtValue.get()) t->text = std::to_string(data.amount);
    if (auto* t = txtPrice.get()) t->text = std::to_string(data.price);
    if (auto* i = imgIcon.get()) i->sprite = data.icon;
    if (auto* i = imgIconPrice.get()) i->sprite = RowView::GiftSprite(data.typePrice);
}

void PackGold::onClickPack() {
    if (!m_data) return;
    // A refused purchase ends here with the counters untouched.
    if (!PackPurchase::BuyPackGold(&*m_data)) return;
    if (UIManager::Instance) {
        if (TopUI* top = UIManager::Instance->topUI.get()) top->UpdateCoinGem();
    }
}

}  // namespace Quelvane
