#pragma once
// A list of reward tiles. The template tile `uiItem` stays inactive in the layout; tiles are
// copies of the template at the resource path `uiItemPath`, made under the template's parent when
// a list first needs them and kept for later lists (extra tiles are hidden, never removed).
// With the pop-in, each tile grows from nothing to the template's scale in 0.25 s (overshooting),
// tile i starting i x 0.2 s after the call.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "progression/GiftData.h"
#include "ui/UIItem.h"

namespace Quelvane {

class RewardListUI final : public engine::Component {
public:
    // Length of one tile's pop-in, in seconds.
    static constexpr float kTweenTime = 0.25f;
    // Delay between the starts of two tiles' pop-ins, in seconds.
    static constexpr float kTweenStep = 0.2f;

    // The template tile (kept inactive).
    engine::Handle<UIItem> uiItem;
    // Resource path the tiles are made from.
    std::string uiItemPath;
    // Tiles made so far.
    std::vector<engine::Handle<UIItem>> allItems;

    // Shows one tile per gift, in order, and hides the rest; `isTween` pops the tiles in.
    void Initialized(const std::vector<GiftData>& giftData, bool isTween);

    bool wants_update() const override { return false; }

private:
    // Tile `i`, made from the template when needed; null (logged) when it cannot be made.
    UIItem* tileAt(size_t i);
};

}  // namespace Quelvane
