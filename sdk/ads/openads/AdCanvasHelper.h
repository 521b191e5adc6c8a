#pragma once
// The in-game ad canvas: the one subscriber of the consent relay. It keeps that the consent form
// was shown and the consent string, for in-game ad placements (which this game never asks for).

#include <string>

#include "engine/core/Component.h"

namespace zephra::sdk {

class AdCanvasHelper final : public engine::Component {
public:
    // The canvas of the running scene; the first one created.
    static AdCanvasHelper* Instance;

    // Subscribes to the consent relay.
    void Awake() override;
    // Unsubscribes.
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // One consent report: stage 0 form shown ("mem_show_CMP" = 1), stage 1 the consent string
    // (stored under "mem_iab_tcv2" when at least 6 characters); other stages are ignored.
    void onRequestGDPR(int stage, const std::string& text);

private:
    int subscription_ = 0;
};

}  // namespace zephra::sdk
