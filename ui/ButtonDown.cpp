/*
 * Switches a tab between its two looks, with the background chosen by the caller; a missing
 * background or label is skipped.
 */
#include "ui/ButtonDown.h"

namespace Quelvane {

void ButtonDown::setHighLightTab(const std::string& sprite) {
    if (auto* bg = background.get()) bg->sprite = sprite;
    if (auto* label = objText.get()) label->SetActive(true);
}

void ButtonDown::setDefaultTab(const std::string& sprite) {
    if (auto* bg = background.get()) bg->sprite = sprite;
    if (auto* label = objText.get()) label->SetActive(false);
}

}  // namespace Quelvane
