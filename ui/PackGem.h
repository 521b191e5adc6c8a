#pragma once
// One ad-gated pack row of the shop: earned by watching rewarded ads (the counter reads
// "watched/required" and survives restarts), then claimed with one more press. A press plays the
// click and either claims the pack or asks the ad orchestrator for a rewarded ad; only a paid
// reward counts, and an ad that is not available changes nothing.
//
// Scene builders create the row inactive and wire it; the shop activates it, which binds the button.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/DataPackGem.h"
#include "progression/PackGemProgress.h"

namespace Quelvane {

class PackGem final : public engine::Component {
public:
    // Claims the pack or asks for an ad.
    engine::Handle<engine::ui::Button> btnPack;
    // The amount received.
    engine::Handle<engine::ui::Text> txtValue;
    // The row's background picture.
    engine::Handle<engine::ui::Image> imgBackground;
    // The pack's picture.
    engine::Handle<engine::ui::Image> imgIcon;
    // The ad counter ("2/5").
    engine::Handle<engine::ui::Text> txtTotalWatchAdsOutOfRequire;
    // The marker that asks for ads (hidden while claimable).
    engine::Handle<engine::GameObject> adsRequire;
    // Background while counting.
    std::string background = "panel_pack";
    // Background while claimable.
    std::string claimableBackgrounds = "panel_pack_ready";

    // Keeps `data`, reads its stored ad count and shows the row.
    void Init(const DataPackGem& data);
    // Click, then claim or ask for a rewarded ad.
    void onClickPack();

    // The row's pack, or none before Init.
    const std::optional<DataPackGem>& m_data() const { return progress_.data(); }
    // Rewarded ads needed.
    int requireAds() const { return progress_.requireAds(); }
    // Rewarded ads counted since the last claim.
    int watchedAds() const { return progress_.watchedAds(); }
    // Whether the pack can be claimed now.
    bool isClaimable() const { return progress_.isClaimable(); }

    // Binds the pack button.
    void Awake() override;
    bool wants_update() const override { return false; }

private:
    // Redraws the counter, background and ad marker from the pack's state.
    void redraw();

    PackGemProgress progress_;
};

}  // namespace Quelvane
