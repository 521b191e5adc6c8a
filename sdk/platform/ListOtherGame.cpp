/*
 * Lays out the promotion slots once in Awake and refills them from CrossPromo each time the object
 * is enabled.
 */
#include "sdk/platform/ListOtherGame.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/PromoGame.h"

namespace zephra::sdk {

void ListOtherGame::Awake() {
    for (PromoGame* slot : slots) {
        if (!slot) continue;
        if (auto* rt = slot->gameObject().GetComponent<engine::ui::RectTransform>()) {
            // The anchors alone give the slot its size, as the offset and the size delta are zero:
            // 0.9312501 - 0.06875 is about 86% of the parent's width.
            rt->anchorMin = {0.06875f, 0.09375001f};
            rt->anchorMax = {0.9312501f, 0.9312501f};
            rt->anchoredPosition = {0, 0};
            rt->sizeDelta = {0, 0};
        }
        if (slot->img) slot->img->sprite = spGameDef;
    }
}

void ListOtherGame::OnEnable() {
    const std::vector<CrossPromo::GamePtr> games = CrossPromo::getListGamePromo(kSlots);
    if (games.empty()) {
        gameObject().SetActive(false);
        return;
    }
    // Games go to slots by index: with two games and three slots the third is hidden. A null slot
    // still uses up its index, so the game at that place is not shown.
    for (size_t i = 0; i < slots.size(); ++i) {
        PromoGame* slot = slots[i];
        if (!slot) continue;
        if (i < games.size()) {
            slot->intitGame(games[i]);
            slot->gameObject().SetActive(true);
            slot->show(nullptr);
        } else {
            slot->gameObject().SetActive(false);
        }
    }
}

}  // namespace zephra::sdk
