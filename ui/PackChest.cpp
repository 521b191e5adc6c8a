#include "ui/PackChest.h"

#include <string>

#include "progression/PackPurchase.h"
#include "ui/RowView.h"
#include "ui/TopUI.h"
#include "ui/UIManager.h"

namespace Quelvane {

void PackChest::Awake() {
    engine::Handle<PackChest> self(this);
    if (auto* b = btnBuy.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->onClickPack();
        });
}

void PackChest::Init(const DataPackChest& data) {
    m_data = data;
    if (auto* t = txtPrice.get()) t->text = std::to_string(data.price);
    if (auto* i = imgIcon.get()) i->sprite = data.icon;
    if (auto* t = txtName.get()) t->text = data.name;
    // Packs are priced in gold or gems: the price shows the icon of the one asked for.
    if (auto* i = imgIconPrice.get()) i->sprite = RowView::GiftSprite(data.typePrice);
}

void PackChest::onClickPack() {
    if (!m_data) return;
    if (!PackPurchase::BuyPackChest(&*m_data)) return;
    TopUI* top = UIManager::Instance ? UIManager::Instance->topUI.get() : nullptr;
    if (top) {
        top->UpdateAllText();
        // The price was paid in gold or gems: the counters show the balance just spent from.
        top->UpdateCoinGem();
    }
}

}  // namespace Quelvane
