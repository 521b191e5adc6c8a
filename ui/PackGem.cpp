/*
 * Draws the row and passes presses on to `progress_`, which holds the pack and its ad count. Init
 * hands the pack over, and the row keeps no claim state of its own.
 */
#include "ui/PackGem.h"

#include <string>

#include "ui/ClickSound.h"
#include "ui/TopUI.h"
#include "ui/UIManager.h"

namespace Quelvane {

void PackGem::Awake() {
    engine::Handle<PackGem> self(this);
    if (auto* b = btnPack.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->onClickPack();
        });
}

void PackGem::Init(const DataPackGem& data) {
    progress_.Init(data);
    if (auto* i = imgIcon.get()) i->sprite = data.icon;
    if (auto* t = txtValue.get()) t->text = std::to_string(data.amount);
    redraw();
}

void PackGem::redraw() {
    if (auto* t = txtTotalWatchAdsOutOfRequire.get()) t->text = progress_.CounterText();
    const bool claimable = progress_.isClaimable();
    if (auto* i = imgBackground.get()) i->sprite = claimable ? claimableBackgrounds : background;
    if (auto* a = adsRequire.get()) a->SetActive(!claimable);
}

void PackGem::onClickPack() {
    PlayClick();
    engine::Handle<PackGem> self(this);
    // The returned value covers this press alone; the callback redraws the row when `progress_`
    // reports a change.
    const PackGemProgress::Press press = progress_.onClickPack([self] {
        if (auto* s = self.get()) s->redraw();
    });
    // Any result but Claimed leaves the balance counters alone.
    if (press != PackGemProgress::Press::Claimed) return;
    redraw();
    if (UIManager::Instance) {
        if (TopUI* top = UIManager::Instance->topUI.get()) top->UpdateCoinGem();
    }
}

}  // namespace Quelvane
