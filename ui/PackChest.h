#pragma once
// One chest pack row of the shop: name, picture and price; the buy button pays the price at once
// and adds the chest to its balance ("buy_chest"). A pack the balance cannot pay does nothing.
//
// Scene builders create the row inactive and wire it; the shop activates it, which binds the button.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/DataPackChest.h"

namespace Quelvane {

class PackChest final : public engine::Component {
public:
    // The pack's name.
    engine::Handle<engine::ui::Text> txtName;
    // The pack's picture.
    engine::Handle<engine::ui::Image> imgIcon;
    // Icon of the resource paid.
    engine::Handle<engine::ui::Image> imgIconPrice;
    // Layout only.
    engine::Handle<engine::ui::Button> btnWatchAds;
    // Buys the pack.
    engine::Handle<engine::ui::Button> btnBuy;
    // The price.
    engine::Handle<engine::ui::Text> txtPrice;
    // The row's pack, or none before Init.
    std::optional<DataPackChest> m_data;

    // Keeps and shows `data`.
    void Init(const DataPackChest& data);
    // Buys the pack when it can be paid, then refreshes the top bar's counters.
    void onClickPack();

    // Binds the buy button.
    void Awake() override;
    bool wants_update() const override { return false; }
};

}  // namespace Quelvane
