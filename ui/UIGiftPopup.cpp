/*
 * Fills the popup's title, reward list and double-reward button from the gifts passed in, without
 * activating the popup itself; an empty list is also titled "Reward".
 */
#include "ui/UIGiftPopup.h"

#include <utility>

namespace Quelvane {

void UIGiftPopup::ShowGift(std::function<void()> cb, bool isShowX2, const std::vector<GiftData>& giftData) {
    hideCb = std::move(cb);
    if (auto* t = nameItem.get()) t->text = giftData.size() == 1 ? giftData.front().name : "Reward";
    if (auto* list = rewardList.get()) {
        list->Initialized(giftData, false);
        list->gameObject().SetActive(true);
    }
    if (auto* b = x2Button.get()) b->gameObject().SetActive(isShowX2);
}

}  // namespace Quelvane
