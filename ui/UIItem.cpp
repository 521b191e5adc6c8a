/*
 * Copies one reward's kind, icon name and amount into a tile, skipping widgets that are not wired.
 */
#include "ui/UIItem.h"

namespace Quelvane {

void UIItem::Initialized(zephra::sdk::RES_type resType, const std::string& ic, int amount) {
    type = resType;
    if (auto* i = icon.get()) i->sprite = ic;
    if (auto* t = amountTxt.get()) t->text = std::to_string(amount);
}

}  // namespace Quelvane
