#pragma once
// One resource pack row of the shop: amount, price and picture; a press pays the price at once and
// adds the amount ("buy_gold"). A pack the balance cannot pay does nothing.
//
// Scene builders create the row inactive and wire it; the shop activates it, which binds the button.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/DataPackGold.h"

namespace Quelvane {

class PackGold final : public engine::Component {
public:
    // Buys the pack.
    engine::Handle<engine::ui::Button> btnPack;
    // The amount received.
    engine::Handle<engine::ui::Text> txtValue;
    // The price.
    engine::Handle<engine::ui::Text> txtPrice;
    // The pack's picture.
    engine::Handle<engine::ui::Image> imgIcon;
    // The icon beside the price: the resource the pack is paid with (gold or gems).
    engine::Handle<engine::ui::Image> imgIconPrice;
    // The row's pack, or none before Init.
    std::optional<DataPackGold> m_data;

    // Keeps and shows `data`.
    void Init(const DataPackGold& data);
    // Buys the pack when it can be paid, then refreshes the top bar's counters.
    void onClickPack();

    // Binds the pack button.
    void Awake() override;
    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
