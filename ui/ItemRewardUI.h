#pragma once
// A screen showing one reward's picture, name and amount; it adds nothing to the screen base.

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

namespace Quelvane {

class ItemRewardUI final : public UIBase {
public:
    // The reward's picture.
    engine::Handle<engine::ui::Image> itemImage;
    // The reward's name.
    engine::Handle<engine::ui::Text> itemNameText;
    // The reward's amount.
    engine::Handle<engine::ui::Text> itemAmountText;
};

}  // namespace Quelvane
