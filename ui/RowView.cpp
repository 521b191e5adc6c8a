/*
 * Computes a clamped progress fraction, looks up reward icons, and switches a row between its
 * claim button and its claimed mark, skipping whichever of the two is null.
 */
#include "ui/RowView.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "progression/DataManager.h"

namespace Quelvane {

float RowView::Fraction(int progress, int require) {
    if (require <= 0) return 1.0f;
    // The casts avoid integer division: 3 of 4 gives 0.75, while 7 of 4 is clamped to 1.
    return std::clamp(static_cast<float>(progress) / static_cast<float>(require), 0.0f, 1.0f);
}

std::string RowView::GiftSprite(zephra::sdk::RES_type type) {
    if (const DataManager* dm = DataManager::instance) return dm->GetSprite(type);
    engine::log::warning("RowView: no DataManager; reward icon left empty");
    return {};
}

void RowView::ShowClaimButton(engine::ui::Button* btn, engine::GameObject* done,
                              const std::array<std::string, 2>& pictures, bool claimable) {
    if (btn) {
        // Both claim states set the button and the mark explicitly, so a row can be redrawn from
        // either state to the other.
        btn->gameObject().SetActive(true);
        btn->interactable = claimable;
        if (auto* img = btn->gameObject().GetComponent<engine::ui::Image>())
            img->sprite = pictures[claimable ? 1 : 0];
    }
    if (done) done->SetActive(false);
}

void RowView::ShowClaimed(engine::ui::Button* btn, engine::GameObject* done) {
    if (btn) btn->gameObject().SetActive(false);
    if (done) done->SetActive(true);
}

}  // namespace Quelvane
