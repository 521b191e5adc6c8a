/*
 * Shows a gift list on tiles that are reused by index and created on demand. Initialized walks the
 * longer of the gift list and the tile list, gets each needed tile from tileAt, resets its scale
 * and tween, and hides the tiles beyond the gifts.
 */
#include "ui/RewardListUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateRegistry.h"
#include "engine/tween/TweenSystem.h"
#include "ui/RowView.h"

namespace Quelvane {

// Reuses slot i while its handle still resolves. A slot whose tile is gone is refilled in place,
// and an index past the end appends a new tile.
UIItem* RewardListUI::tileAt(size_t i) {
    if (i < allItems.size()) {
        if (UIItem* tile = allItems[i].get()) return tile;
    }
    UIItem* tmpl = uiItem.get();
    engine::Transform* parent = tmpl ? tmpl->transform().parent() : nullptr;
    if (!parent) parent = &transform();
    engine::GameObject* copy = engine::TemplateRegistry::of(scene()).instantiate(uiItemPath, parent);
    UIItem* tile = copy ? copy->GetComponent<UIItem>() : nullptr;
    if (!tile) {
        engine::log::error("RewardListUI: no reward tile from \"" + uiItemPath + "\"");
        // A copy without a UIItem is of no use as a tile, so it is removed instead of staying in
        // the layout.
        if (copy) scene().Destroy(copy);
        return nullptr;
    }
    if (i < allItems.size()) {
        allItems[i] = engine::Handle<UIItem>(tile);
    } else {
        allItems.emplace_back(tile);
    }
    return tile;
}

void RewardListUI::Initialized(const std::vector<GiftData>& giftData, bool isTween) {
    UIItem* tmpl = uiItem.get();
    if (tmpl) tmpl->gameObject().SetActive(false);
    const engine::Vec3 scale = tmpl ? tmpl->transform().localScale : engine::Vec3{1, 1, 1};
    auto& tweens = engine::TweenSystem::of(scene());

    // With 2 gifts and 5 existing tiles the loop runs 5 times: tiles 0 and 1 are filled, 2 to 4
    // hidden.
    const size_t count = std::max(giftData.size(), allItems.size());
    for (size_t i = 0; i < count; ++i) {
        if (i >= giftData.size()) {
            if (UIItem* tile = allItems[i].get()) tile->gameObject().SetActive(false);
            continue;
        }
        UIItem* tile = tileAt(i);
        if (!tile) continue;
        const GiftData& gift = giftData[i];
        tile->Initialized(gift.type, RowView::GiftSprite(gift.type), gift.amount);
        engine::GameObject& obj = tile->gameObject();
        // A pop-in left from the previous list would keep writing localScale, so it is ended
        // before the scale is reset.
        tweens.kill_all(obj);
        obj.transform().localScale = scale;
        obj.SetActive(true);
        if (isTween) {
            // Zero scale keeps the tile unseen during its delay; tile 3 waits 0.6 s.
            obj.transform().localScale = engine::Vec3{0, 0, 0};
            engine::Handle<engine::GameObject> h(&obj);
            tweens
                .value(
                    0.0f, 1.0f, kTweenTime,
                    [h, scale](float t) {
                        if (auto* g = h.get())
                            g->transform().localScale = engine::Vec3{scale.x * t, scale.y * t, scale.z * t};
                    },
                    &obj)
                .set_ease(engine::Ease::OutBack)
                .set_delay(static_cast<float>(i) * kTweenStep);
        }
    }
}

}  // namespace Quelvane
