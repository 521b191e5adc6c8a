/*
 * Stores what the consent relay reports in the preferences, from the subscription made in Awake
 * until OnDestroy removes it.
 */
#include "sdk/ads/openads/AdCanvasHelper.h"

#include "engine/core/Handle.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/openads/GameAdsHelperBridge.h"

namespace zephra::sdk {

AdCanvasHelper* AdCanvasHelper::Instance = nullptr;

void AdCanvasHelper::Awake() {
    if (!Instance) Instance = this;
    // The relay outlives this component, so the callback goes through a handle and drops a report
    // whose target is gone.
    engine::Handle<AdCanvasHelper> self(this);
    subscription_ = GameAdsHelperBridge::CBRequestGDPR.add([self](int stage, const std::string& text) {
        if (AdCanvasHelper* h = self.get()) h->onRequestGDPR(stage, text);
    });
}

void AdCanvasHelper::OnDestroy() {
    GameAdsHelperBridge::CBRequestGDPR.remove(subscription_);
    if (Instance == this) Instance = nullptr;
}

void AdCanvasHelper::onRequestGDPR(int stage, const std::string& text) {
    if (stage == 0) {
        engine::prefs().SetInt("mem_show_CMP", 1);
    } else if (stage == 1 && text.size() >= 6) {
        // Shorter text is skipped, so an earlier stored string stays.
        engine::prefs().SetString("mem_iab_tcv2", text);
    }
}

}  // namespace zephra::sdk
